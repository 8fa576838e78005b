// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/panerowdelegate.h"

// Paints a collection member row from CollectionMemberModel's roles: the activation
// button (inert for a missing member), the member's icon (a warning for a missing one,
// a folder in its licence colour, or a type glyph), its name and second line, and the
// remove button. A row that is being removed is drawn fading and shrinking.
class CollectionMemberDelegate final : public PaneRowDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectionMemberDelegate)

public:
    explicit CollectionMemberDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row of this path is leaving; progress runs from 0 (whole) to 1 (gone). It
    // fades, and also shrinks when collapse is set.
    void setLeaving(const QString& path, qreal progress, bool collapse);
    void clearLeaving();

protected:
    QSize trailingSize(const QModelIndex& index) const override;
    bool trailingIsButton() const override { return true; }
    QString trailingToolTip(const QModelIndex& index) const override;
    QString iconToolTip(const QModelIndex& index) const override;
    bool activationEnabled(const QModelIndex& index) const override;

private:
    qreal leavingProgress(const QModelIndex& index) const;

    QString m_leavingPath;
    qreal m_leavingProgress = 0;
    bool m_collapsing = false;
};
