// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/rowbuttonclicks.h"

#include <QPersistentModelIndex>
#include <QPointer>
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
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Keeps the committed name until the editor has closed (see applyPendingEdit()).
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The row a drag is over, drawn with a drop outline; an invalid index for none.
    void setDropTarget(const QModelIndex& index) { m_dropTarget = index; }

    static SidebarRowLayout layoutFor(const QRect& row);

    // Hands a committed name to the model. The view calls this after it closed the
    // editor: the rename re-sorts the rows, which must not happen under an open editor.
    void applyPendingEdit();

Q_SIGNALS:
    void activationRequested(const QModelIndex& index);

private:
    QPersistentModelIndex m_dropTarget;
    RowButtonClicks m_clicks;
    // The open rename field and its row.
    mutable QPointer<QWidget> m_renameField;
    mutable QPersistentModelIndex m_renameIndex;
    mutable QPointer<QAbstractItemModel> m_pendingModel;
    mutable QPersistentModelIndex m_pendingIndex;
    mutable QString m_pendingName;
};
