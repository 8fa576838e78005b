// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/panerowdelegate.h"

// Paints a smart collection's member row from SmartMemberModel's roles: the activation
// button, the font file glyph, the file name and its type. There is no remove button:
// the members follow the collection's search.
class SmartMemberDelegate final : public PaneRowDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmartMemberDelegate)

public:
    explicit SmartMemberDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QSize trailingSize(const QModelIndex&) const override { return {0, 0}; }
    bool trailingIsButton() const override { return false; }
};
