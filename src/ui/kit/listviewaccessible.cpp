// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/listviewaccessible.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace {

// Presents a QListView to accessibility clients as a list that doubles as a table of one column.
// ListViewAccessible makes a row object when child() is first asked for that row number, registers
// it with QAccessible and keeps its id in m_rows; cellAt(), selectedCells(), childAt() and
// focusChild() get their rows through child() and so share that cache. A row stores just the view
// and its number and reads the model on each query. While widgets sit on the rows, the viewport is
// one more child after the last row. modelChange() and the destructor delete the registered rows.
class RowAccessible final : public QAccessibleInterface,
                            public QAccessibleActionInterface,
                            public QAccessibleTableCellInterface
{
public:
    RowAccessible(QListView* view, int row)
        : m_view(view)
        , m_row(row)
    {
    }

    // A row object can outlive both its view and its row: the QPointer turns null with the view,
    // and a model that shrinks to 5 rows makes row 5 invalid, since 5 < 5 fails. Methods that use
    // index() check this first.
    bool isValid() const override { return m_view && m_view->model() && m_row < m_view->model()->rowCount(m_view->rootIndex()); }
    // Rows are not QObjects, so clients get null here and identify a row by its registered id
    // instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_view ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QModelIndex at = index();
        switch (t) {
        case QAccessible::Name: {
            // Only a missing value falls back to the displayed text. A model that returns an empty
            // string for this role gives the row an empty name.
            const QVariant accessible = at.data(Qt::AccessibleTextRole);
            return accessible.isValid() ? accessible.toString() : at.data(Qt::DisplayRole).toString();
        }
        case QAccessible::Description:
            return at.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect() is in viewport coordinates, so the viewport, not the view, must map it to
        // the screen; the view's origin differs by its frame and margins.
        const QRect r = m_view->visualRect(index());
        return {m_view->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A row that is gone reports nothing but invalid, because the lines below would
        // dereference a view or model that may no longer exist.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QModelIndex at = index();
        const Qt::ItemFlags flags = at.flags();
        s.disabled = !(flags & Qt::ItemIsEnabled);
        s.selectable = bool(flags & Qt::ItemIsSelectable);
        s.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(at);
        s.focusable = true;
        // Focus needs the view to have the keyboard as well, while active below needs only the
        // current index. A current row therefore stays active when the focus moves to another
        // widget.
        s.focused = m_view->hasFocus() && m_view->currentIndex() == at;
        s.active = m_view->currentIndex() == at;
        // A row that is partly scrolled out still intersects the viewport and counts as visible;
        // only one wholly outside is marked.
        if (!m_view->viewport()->rect().intersects(m_view->visualRect(at))) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as void*, so the pointer must be cast to the requested base first.
        // With several base classes their addresses differ, and a plain this would be read back as
        // the wrong type.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return isValid() && state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& name) override
    {
        // Action names other than the two offered are ignored, as is a request to a row that no
        // longer exists.
        if (!isValid() || (name != pressAction() && name != setFocusAction()))
            return;
        // Both actions make the row current, which also selects it unless the view's selection
        // mode is NoSelection. Only the focus action then moves the keyboard focus to the view.
        m_view->setCurrentIndex(index());
        if (name == setFocusAction())
            m_view->setFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Dereferences the view and its model unchecked, so call it only after isValid() has returned
    // true.
    QModelIndex index() const { return m_view->model()->index(m_row, m_view->modelColumn(), m_view->rootIndex()); }

    QPointer<QListView> m_view;
    int m_row;
};

} // namespace

ListViewAccessible::ListViewAccessible(QListView* view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

ListViewAccessible::~ListViewAccessible()
{
    // QAccessible owns the registered rows and m_rows holds only their ids. Dropping the hash
    // alone would leave the row objects registered.
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

QListView* ListViewAccessible::view() const
{
    return static_cast<QListView*>(widget());
}

void* ListViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int ListViewAccessible::rowCount() const
{
    // Counts the rows under the view's root index, which need not be the top level of the model;
    // without a model the list is empty.
    return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
}

bool ListViewAccessible::showsWidgets() const
{
    const QList<QWidget*> widgets = view()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // isHidden() is true only for widgets hidden themselves, so one whose list is not on screen
    // yet still counts. Separate windows parented to the viewport are left out.
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget* w) { return !w->isHidden() && !w->isWindow(); });
}

int ListViewAccessible::childCount() const
{
    return rowCount() + (showsWidgets() ? 1 : 0);
}

QAccessibleInterface* ListViewAccessible::child(int index) const
{
    const int rows = rowCount();
    // Has to come before the range check, which would reject this index. With 12 rows, 0 to 11 are
    // rows and 12 is the viewport, or null when no widget is shown.
    if (index == rows && showsWidgets())
        return QAccessible::queryAccessibleInterface(view()->viewport());
    if (index < 0 || index >= rows)
        return nullptr;
    // Handing back the registered object keeps a row's identity stable between calls, which
    // indexOfChild() relies on when it compares ids.
    if (const auto found = m_rows.constFind(index); found != m_rows.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* row = new RowAccessible(view(), index);
    // Registering passes ownership of the row to QAccessible. The cache is mutable because this
    // const method fills it on demand.
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ListViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object() == view()->viewport())
        return showsWidgets() ? rowCount() : -1;
    // A row of ours knows its number; the cache says whether it is ours.
    auto* asked = const_cast<QAccessibleInterface*>(child);
    // This call and uniqueId() take a non-const interface, hence the cast above. Children without
    // a cell interface cannot be rows.
    const QAccessibleTableCellInterface* cell = asked->tableCellInterface();
    if (!cell)
        return -1;
    const int row = cell->rowIndex();
    const auto found = m_rows.constFind(row);
    // A cell of another list may carry the same row number, so the number alone proves nothing:
    // its id must equal the one cached under that number.
    if (found == m_rows.constEnd() || *found != QAccessible::uniqueId(asked))
        return -1;
    // A cached row can lie past the end until modelChange() removes it; until then it has no
    // index.
    return row < rowCount() ? row : -1;
}

QAccessibleInterface* ListViewAccessible::childAt(int x, int y) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    // Points over the scroll bars or the frame are outside the viewport and belong to no row.
    if (!view()->viewport()->rect().contains(local))
        return nullptr;
    // Widgets lie on top of the rows, so they are tested first; otherwise a point on an open
    // editor would report the row beneath it.
    if (view()->viewport()->childAt(local))
        return QAccessible::queryAccessibleInterface(view()->viewport());
    const QModelIndex at = view()->indexAt(local);
    return at.isValid() ? child(at.row()) : nullptr;
}

QAccessibleInterface* ListViewAccessible::focusChild() const
{
    // An editor or a row's widget with the focus is what the keyboard is in, not the row.
    QWidget* focused = QApplication::focusWidget();
    // isAncestorOf() covers any depth, so a field nested inside a row's widget is returned itself
    // rather than the viewport.
    if (focused && focused != view() && view()->viewport()->isAncestorOf(focused))
        return QAccessible::queryAccessibleInterface(focused);
    if (view()->hasFocus() && view()->currentIndex().isValid())
        return child(view()->currentIndex().row());
    return nullptr;
}

QAccessibleInterface* ListViewAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

QList<int> ListViewAccessible::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = view()->selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes()) {
            // A selection can cover other columns or other parents. Keeping one column under the
            // root index lists a row at most once.
            if (index.column() == view()->modelColumn() && index.parent() == view()->rootIndex())
                rows.append(index.row());
        }
    }
    // Selected indexes come in the order of the selection's ranges, so rows picked as 7 and then 2
    // are returned as 2, 7.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<QAccessibleInterface*> ListViewAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows())
        cells.append(child(row));
    return cells;
}

bool ListViewAccessible::isRowSelected(int row) const
{
    return selectedRows().contains(row);
}

bool ListViewAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount() || !view()->selectionModel()
        || view()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    const QModelIndex index = view()->model()->index(row, view()->modelColumn(), view()->rootIndex());
    // Checked here because the selection model itself would accept an index whose flags forbid
    // selection.
    if (!(index.flags() & Qt::ItemIsSelectable))
        return false;
    const bool single = view()->selectionMode() == QAbstractItemView::SingleSelection;
    // Goes through the selection model so that the command can be chosen here. With row 1
    // selected, selecting row 4 leaves only 4 in single selection mode but 1 and 4 in the other
    // modes. The row becomes current either way.
    view()->selectionModel()->setCurrentIndex(index, single ? QItemSelectionModel::ClearAndSelect
                                                            : QItemSelectionModel::Select);
    return true;
}

bool ListViewAccessible::unselectRow(int row)
{
    if (row < 0 || row >= rowCount() || !view()->selectionModel())
        return false;
    const QModelIndex index = view()->model()->index(row, view()->modelColumn(), view()->rootIndex());
    // Only the selection changes; the current index stays. The result is true even if the row was
    // not selected.
    view()->selectionModel()->select(index, QItemSelectionModel::Deselect);
    return true;
}

void ListViewAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // The rows read their data when asked; only the interfaces of rows that are gone go.
    const int rows = rowCount();
    // If rows 0 to 9 are cached and 6 remain, the interfaces of 6 to 9 are deleted. erase()
    // returns the next entry, so the iterator advances only in the other branch.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it.key() >= rows) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
}
