// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/columnselection.h"

#include "ui/browser/columnmodel.h"

#include <QItemSelectionModel>

#include <algorithm>

// Keeps the selection as row ranges in the list's selection model and expands them to rows, ids or
// nodes only when asked. The view takes ranges() before it lets the state move the current node,
// since that step can shrink the selection to one row, then passes them back to selectRange() or
// toggle(). Around a replaced list it calls ids() first and restore() afterwards, because a model
// reset clears the selection. The anchor is stored as a node id, so it can be found again in the
// new list.
ColumnSelection::ColumnSelection(QItemSelectionModel& selection, const ColumnModel& model)
    : m_selection(selection)
    , m_model(model)
{
}

qsizetype ColumnSelection::count(qsizetype enough) const
{
    qsizetype rows = 0;
    for (const QItemSelectionRange& range : m_selection.selection()) {
        // Whole ranges are added, so the result can exceed enough: with ranges of 5 and 3 rows,
        // count(2) returns 5. It suits a test such as count(2) > 1, not a total.
        rows += range.height();
        if (rows >= enough)
            break;
    }
    return rows;
}

bool ColumnSelection::isSelected(int row) const
{
    return row >= 0 && m_selection.isSelected(m_model.index(row));
}

bool ColumnSelection::isSelectedWithOthers(int row) const
{
    return isSelected(row) && count(2) > 1;
}

QModelIndexList ColumnSelection::indexes() const
{
    QModelIndexList rows = m_selection.selectedIndexes();
    // The selection model lists indexes range by range, not by row; sorting makes dragged paths
    // follow the column.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}

QList<FontNode> ColumnSelection::nodes() const
{
    QList<int> rows;
    for (const QItemSelectionRange& range : m_selection.selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    QList<FontNode> nodes;
    nodes.reserve(rows.size());
    for (const int row : std::as_const(rows))
        nodes.append(m_model.nodes().at(row));
    return nodes;
}

QItemSelection ColumnSelection::ranges() const
{
    return m_selection.selection();
}

void ColumnSelection::selectOnly(int row)
{
    if (row < 0 || row >= m_model.rowCount()) {
        m_selection.clearSelection();
        m_anchorId.clear();
        return;
    }
    m_selection.select(m_model.index(row), QItemSelectionModel::ClearAndSelect);
    setAnchorRow(row);
}

void ColumnSelection::selectAll()
{
    const int rows = m_model.rowCount();
    if (rows == 0)
        return;
    // One range, however long the column: never a row at a time.
    m_selection.select(QItemSelection(m_model.index(0), m_model.index(rows - 1)), QItemSelectionModel::ClearAndSelect);
}

void ColumnSelection::selectRange(int from, int to, bool add, const QItemSelection& before)
{
    // The range needs its top row first: from 7 to 4 becomes 4 to 7. Both rows must exist, as
    // neither is checked here.
    QItemSelection range(m_model.index(qMin(from, to)), m_model.index(qMax(from, to)));
    if (add)
        range.merge(before, QItemSelectionModel::Select);
    m_selection.select(range, QItemSelectionModel::ClearAndSelect);
}

void ColumnSelection::toggle(int row, const QItemSelection& before)
{
    // The click has already left only its row selected, so toggling without this step would just
    // deselect it. With rows 2 and 5 in before, toggling 5 leaves 2, and toggling 3 gives 2, 3 and
    // 5.
    m_selection.select(before, QItemSelectionModel::ClearAndSelect);
    m_selection.select(m_model.index(row), QItemSelectionModel::Toggle);
}

int ColumnSelection::anchorRow(int fallback) const
{
    if (!m_anchorId.isEmpty()) {
        const QList<FontNode>& nodes = m_model.nodes();
        for (int row = 0; row < nodes.size(); ++row) {
            if (nodes.at(row).id() == m_anchorId)
                return row;
        }
    }
    return fallback;
}

void ColumnSelection::setAnchorRow(int row)
{
    m_anchorId = row >= 0 && row < m_model.rowCount() ? m_model.nodes().at(row).id() : QString();
}

QSet<QString> ColumnSelection::ids() const
{
    QSet<QString> selected;
    for (const QItemSelectionRange& range : m_selection.selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected.insert(m_model.nodes().at(row).id());
    }
    return selected;
}

void ColumnSelection::restore(const QSet<QString>& ids)
{
    if (ids.isEmpty())
        return;
    // Runs of kept rows become one range each.
    QItemSelection kept;
    const QList<FontNode>& nodes = m_model.nodes();
    int first = -1;
    // Runs one step past the last row, so that a run reaching the end is closed too: in five rows
    // with 1, 2 and 4 kept, 1 to 2 closes at row 3 and 4 to 4 at row 5.
    for (int row = 0; row <= nodes.size(); ++row) {
        const bool selected = row < nodes.size() && ids.contains(nodes.at(row).id());
        if (selected && first < 0) {
            first = row;
        } else if (!selected && first >= 0) {
            kept.append(QItemSelectionRange(m_model.index(first), m_model.index(row - 1)));
            first = -1;
        }
    }
    if (!kept.isEmpty())
        m_selection.select(kept, QItemSelectionModel::ClearAndSelect);
}
