// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontnode.h"

#include <QItemSelection>
#include <QList>
#include <QSet>
#include <QString>

class ColumnModel;
class QItemSelectionModel;

// The rows selected in one browser column, kept in the list's selection model over its
// ColumnModel, and the anchor that Shift ranges start from. A selection is a few row
// ranges however many rows it holds, so selecting a whole column costs the same for ten
// rows as for a hundred thousand. Rows are counted, listed and compared in row order.
//
// The current node of the column is not kept here: it lives in the application state
// (ColumnModel::selectedId()); the view makes the two agree.
class ColumnSelection final
{
public:
    ColumnSelection(QItemSelectionModel& selection, const ColumnModel& model);

    // How many rows are selected, counting no further than enough.
    qsizetype count(qsizetype enough) const;
    bool isSelected(int row) const;
    // Whether the row is selected together with at least one other.
    bool isSelectedWithOthers(int row) const;
    // The selected rows' indexes and nodes, in row order.
    QModelIndexList indexes() const;
    QList<FontNode> nodes() const;
    QItemSelection ranges() const;

    // Selects this row alone (none for -1), which also becomes the anchor.
    void selectOnly(int row);
    void selectAll();
    // Selects the rows from one row to another, added to before when add is set.
    void selectRange(int from, int to, bool add, const QItemSelection& before);
    // Restores before with the row's membership flipped.
    void toggle(int row, const QItemSelection& before);

    // The anchor's row; fallback when it has none or its node is gone.
    int anchorRow(int fallback) const;
    void setAnchorRow(int row);

    // The ids of the selected nodes, and the selection of those of them that are rows
    // of the model again, once the model's list was replaced.
    QSet<QString> ids() const;
    void restore(const QSet<QString>& ids);

private:
    QItemSelectionModel& m_selection;
    const ColumnModel& m_model;
    QString m_anchorId;
};
