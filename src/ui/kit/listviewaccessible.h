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
// Rows report selected / focused / off screen and have the press and set-focus actions,
// which make the row current; as in Qt's own interface, the list is a table of one
// column whose rows can be selected through it, so a screen reader can say "3 of 12".
class ListViewAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ListViewAccessible(QListView* view);
    ~ListViewAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The table of one column.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return 1; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    QListView* view() const;
    bool showsWidgets() const;

    // One interface per row number, made when first asked for; they read the row's data
    // when asked, so a row keeps its identity while its contents change.
    mutable QHash<int, QAccessible::Id> m_rows;
};
