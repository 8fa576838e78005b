// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontnode.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class ColumnModel;
class ColumnSelection;
class FontNodeRowDelegate;
class MenuActionHandler;
class QMimeData;

// One column of the browser: a list of the folder and font rows of one folder, 240
// wide, scrolling vertically. Rows are painted by FontNodeRowDelegate over a
// ColumnModel; no widget is made per row, so a folder of 100,000 fonts costs one list.
//
// The view turns input into state calls: a left press on a row selects it
// (selectNode with the column's index), a click on its activation button toggles the
// node, a drag carries its path, a secondary click opens the node menu. It never takes
// the keyboard itself (its focus goes to the browser, its focus proxy); the browser
// handles the keys for all columns and calls the keyboard functions below.
//
// Several rows can be selected at once: Ctrl+click adds or removes a row, Shift+click
// (and Shift with the keys, through extendSelection()) selects the rows from the
// anchor, the row last clicked without Shift, to the clicked one, selectAllRows() all of
// them. Every click still moves the state's current node to the clicked row, so the path,
// the breadcrumbs and the preview follow the row last clicked; the selection beyond it
// is this view's own, kept in its selection model, and handed to the state as a list of
// nodes when the user acts on it. The row button, the context menu and a drag of a row
// that is part of a selection of several act on all of them; of any other row, on the
// row alone. A change of the current node from elsewhere (the arrow keys, a navigation)
// selects that row alone. While several rows are selected, or the current row is not,
// the active column marks the current row for the keyboard (the list's current index).
//
// Its identity (see identityOf()) is fixed for its life: the browser replaces a column
// whose identity changes and keeps one whose identity stays, with its scroll position
// and its hovered row.
//
// Vertical scrolling: a column made while the state asks to scroll to the selection
// centres its selected row once it is shown, a turn of the event loop later, and
// clears the request. When its selection changes to a node, it centres that row,
// except in the active column outside a programmatic navigation, where it only scrolls
// as far as needed to keep the row in view.
class SingleColumnView final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleColumnView)

public:
    static constexpr int columnWidth = 240;

    SingleColumnView(AppState& state, MenuActionHandler& menus, int columnIndex, const QList<FontNode>& nodes,
                     QWidget* parent = nullptr);
    ~SingleColumnView() override;

    // "<index>-<id of the first node>", or "<index>-empty" for an empty column.
    static QString identityOf(int columnIndex, const QList<FontNode>& nodes);
    const QString& identity() const { return m_identity; }
    int columnIndex() const { return m_columnIndex; }
    ColumnModel* columnModel() const { return m_model; }
    FontNodeRowDelegate* rowDelegate() const { return m_delegate; }

    // A list with the same identity (a refresh may have added or removed rows further
    // down); the scroll position is kept.
    void setNodes(const QList<FontNode>& nodes);
    // The id of the node selected in this column; empty for none.
    void setSelectedNodeId(const QString& id);
    void setActiveColumn(bool active);

    // For the keyboard: opens the menu of the selected nodes (see selectedNodes()) under
    // the current row, or toggles their activation as one batch. Nothing happens when
    // there is neither a selection nor a current row.
    void showSelectionMenu();
    void toggleSelection();
    // The selected nodes in row order; the current one alone when nothing is selected.
    QList<FontNode> selectedNodes() const;
    // Selects every row of the column; the current node stays.
    void selectAllRows();
    // Runs move, a state call that moves this column's current node (an arrow key), and
    // then selects the rows from the anchor to the new current row, added to the
    // selection with Ctrl.
    void extendSelection(Qt::KeyboardModifiers modifiers, const std::function<void()>& move);
    // What a drag from the row carries (see ColumnModel): the row's node, or every
    // selected node in row order when the row is part of a selection of several.
    QMimeData* dragData(const QModelIndex& index) const;
    // Home, End, Page Up and Page Down select the first, the last, or the row a page
    // away from the selection; any other key does nothing.
    void selectForKey(int key);
    // Selects the next row whose name begins with what was typed within the keyboard
    // input interval, ignoring case; the same letter typed again steps to the next one.
    void keyboardSearch(const QString& search) override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Fonts and folders from a file manager are copied into the column's folder (moved
    // with Shift held).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void updateGeometries() override;
    // The selection is set by this view alone, never by the list's own mouse handling.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    // Repaints the rows of the current mark, without the list's scrolling to it.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Sends a mouse event to the delegate with the geometry of the row at its position.
    bool sendToDelegate(QMouseEvent* event, const QModelIndex& index);
    void toggle(const FontNode& node);
    // The row's node, or the whole selection when the row is part of one of several rows.
    QList<FontNode> nodesFor(int row) const;
    void showMenu(const QList<FontNode>& nodes, const QPoint& globalPosition);
    // A click with these modifiers on the row: the state's current node moves to it, the
    // selection changes as the modifiers say.
    void clickRow(int row, Qt::KeyboardModifiers modifiers);
    // Takes the state's current node and active column for this column at once, without
    // waiting for the browser's next drawing of the path.
    void takeCurrentFromState();
    void updateCurrentMark();
    void selectRow(int row);
    void updateBackground();
    void startDrag(const QModelIndex& index);
    void scrollToSelection(ScrollHint hint);

    AppState& m_state;
    MenuActionHandler& m_menus;
    ColumnModel* m_model;
    FontNodeRowDelegate* m_delegate;
    const int m_columnIndex;
    const QString m_identity;
    // Whether the state asked for a scroll to the selection when this column was made;
    // it is shown a turn of the event loop later, when the request may be gone.
    const bool m_scrollWhenShown;
    bool m_hasBeenShown = false;
    QPersistentModelIndex m_dragIndex;
    // A plain press on a row of a selection of several: the selection stays for a drag,
    // and the click is made on release, if no drag started.
    QPersistentModelIndex m_deferredClick;
    std::unique_ptr<ColumnSelection> m_selection;
    QPoint m_dragStart;
    QString m_typedPrefix;
    QElapsedTimer m_typingTimer;
    // A scroll position to restore once the layout of a replaced list allows it.
    int m_pendingScrollValue = -1;
    // A scroll to the selection asked for before the batched layout reached its row.
    std::optional<ScrollHint> m_pendingSelectionScroll;
};
