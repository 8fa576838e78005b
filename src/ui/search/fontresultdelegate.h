// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/panerowdelegate.h"

class FamilyNameOutlines;

// Paints a font search row from FontResultModel's roles. A family: the activation
// button for all of its files, a disclosure chevron, its name in its own face (see
// FontResultPainter) over its styles and file count. A face: the activation button, a
// font symbol, the style over the file name, and the source badge. Selected rows lie on
// a faint accent band.
class FontResultDelegate final : public PaneRowDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontResultDelegate)

public:
    // outlines may be null: names are then always drawn in the interface font.
    explicit FontResultDelegate(FamilyNameOutlines* outlines, QObject* parent = nullptr);

    void setOutlines(FamilyNameOutlines* outlines) { m_outlines = outlines; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QSize trailingSize(const QModelIndex& index) const override;
    bool trailingIsButton() const override { return false; }
    QString iconToolTip(const QModelIndex& index) const override;

private:
    FamilyNameOutlines* m_outlines;
};
