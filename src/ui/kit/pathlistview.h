// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QPersistentModelIndex>

class PaneRowDelegate;
class QMimeData;

// A list of rows that each stand for a file or folder path (collection members, search
// hits): no selection, a hover band, a click anywhere outside the row's buttons reports
// rowClicked(), and dragging a row offers its path as plain text (and as a file URL, for
// file managers), for copying only. The model gives the path in pathRole (or, for a row
// that stands for several files, their list).
//
// Keyboard: Up and Down move the current row, Return or Enter counts as a click on it,
// Space as a click on its activation button (of the selection it is part of).
//
// A list may select several rows (selectSeveralRows()): Ctrl+click adds or removes a
// row, Shift+click and Shift with the arrow keys select a range, Ctrl+A all rows (the
// model's rows must be selectable). Clicks with Ctrl or Shift then only select; a press
// on a row of the selection keeps it for a drag, which carries every selected path.
class PathListView : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PathListView)

public:
    PathListView(PaneRowDelegate* delegate, int pathRole, QWidget* parent);

    // What a drag of the row carries: its path as plain text and as a file URL; for a row
    // of a selection of several, every selected row's, one per line, in row order.
    QMimeData* mimeDataFor(const QModelIndex& index) const;
    // The rows an action on the row's buttons or menu is for: the row itself, or the
    // whole selection, in row order, when the row is part of a selection of several.
    QModelIndexList rowsActedOn(const QModelIndex& index) const;

Q_SIGNALS:
    void rowClicked(const QModelIndex& index);

protected:
    // Tells the delegate whether the current row was reached with the keyboard.
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

    PaneRowDelegate* rowDelegate() const { return m_delegate; }
    void selectSeveralRows();

private:
    void startPathDrag(const QModelIndex& index);

    PaneRowDelegate* m_delegate;
    int m_pathRole;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
    bool m_pressOnButton = false;
    bool m_keyboardCurrent = false;
    bool m_selectsSeveral = false;
    // Set from a press on a row of a selection of several until its release.
    bool m_keepsSelection = false;
};
