// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/collections/rowbuttonclicks.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

struct SidebarRowLayout;

// Paints the sidebar rows from the roles of SidebarModel and reports clicks on a row's
// activation button. Header rows are painted by the section header widgets the view
// places over them; the delegate only gives them their height. Collection names are
// edited in a RenameField.
class SidebarDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarDelegate)

public:
    explicit SidebarDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The row a drag is over, drawn with a drop outline; an invalid index for none.
    void setDropTarget(const QModelIndex& index) { m_dropTarget = index; }

    static SidebarRowLayout layoutFor(const QRect& row);

Q_SIGNALS:
    void activationRequested(const QModelIndex& index);

private:
    QPersistentModelIndex m_dropTarget;
    RowButtonClicks m_clicks;
};
