// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QListView;

// A list view as screen readers see it: one child per row, named by its
// Qt::AccessibleTextRole (else its text) and described by Qt::AccessibleDescriptionRole,
// and after the rows, while any widget sits on the rows (an open editor, a row's own
// widget), the view's viewport holding those widgets. Qt's own list interface names the
// rows only, so an editor that has the keyboard focus is missing from the tree and the
// list says its current row has the focus.
//
// Rows are selectable, report selected / focused / off screen, and have the press and
// set-focus actions, which make the row current. What it does not offer is Qt's table
// interface (row and column headers, selecting cells through it).
class ListViewAccessible final : public QAccessibleWidget
{
public:
    explicit ListViewAccessible(QListView* view);
    ~ListViewAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    QListView* view() const;
    int rowCount() const;
    bool showsWidgets() const;

    // One interface per row number, made when first asked for; they read the row's data
    // when asked, so a row keeps its identity while its contents change.
    mutable QHash<int, QAccessible::Id> m_rows;
};
