// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/sidebaritem.h"
#include "ui/kit/panerowdelegate.h"

// Paints the rows of a HealthModel: group headers as a band with the group's name and
// summary; file rows as the kit's pane rows (the activation button for files Quillery
// manages, the path elided in the middle over its facts) with, at the trailing end, the
// "Show in File Manager" and "Keep This One Active" buttons of a duplicate file, or the
// badge of a version or conflict row. Clicks on those buttons are reported as requests.
class HealthRowDelegate final : public PaneRowDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HealthRowDelegate)

public:
    enum class Action { reveal = 0, keepActive = 1 };

    explicit HealthRowDelegate(SidebarItem::Kind kind, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The labels of a row's trailing buttons, in their order (Action); none for rows
    // without buttons.
    QStringList actionLabels(const QModelIndex& index) const;
    // Where the row's buttons are, as actionLabels() orders them.
    QList<QRect> actionRects(const QRect& row, const QModelIndex& index) const;

Q_SIGNALS:
    void actionRequested(const QModelIndex& index, HealthRowDelegate::Action action);

protected:
    QSize trailingSize(const QModelIndex& index) const override;
    bool trailingIsButton() const override;
    bool activationEnabled(const QModelIndex& index) const override;
    QString trailingToolTip(const QModelIndex& index) const override;

private:
    SidebarItem::Kind m_kind;
    RowButtonClicks m_actionClicks;
};
