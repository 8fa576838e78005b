// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontnode.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

class AppState;

// The nodes of one browser column, for a QListView. It holds a copy of the column's
// list and of which node is selected in it; everything else (activation state, licence
// status) is asked of the application state when a row is drawn, and the state answers
// from its caches. A change of the activated fonts is passed on as a change of
// ActivationStateRole on every row (the view repaints only the rows it shows), a
// licence change as a change of LicenseStatusRole on the rows of those folders.
//
// Drags carry the nodes' paths as text/plain (one per line) and their file URLs as
// text/uri-list.
class ColumnModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnModel)

public:
    enum Role {
        NodeRole = Qt::UserRole + 1, // FontNode
        IsDirectoryRole,             // bool
        ActivationStateRole,         // ActivationState
        LicenseStatusRole,           // LicenseStatus (LicenseStatus::none for a file)
        IsSelectedRole,              // bool: the state's current node in this column
        IsInActiveColumnRole,        // bool
    };

    explicit ColumnModel(AppState& state, QObject* parent = nullptr);
    ~ColumnModel() override;

    // Replaces the list; a list equal to the current one (same nodes, same order)
    // changes nothing, so a column that is shown again keeps its rows.
    void setNodes(const QList<FontNode>& nodes);
    const QList<FontNode>& nodes() const { return m_nodes; }
    // The id of the node selected in this column; empty for none.
    void setSelectedId(const QString& id);
    const QString& selectedId() const { return m_selectedId; }
    // The row of the selected node, or -1.
    int selectedRow() const;
    void setInActiveColumn(bool active);
    bool isInActiveColumn() const { return m_isInActiveColumn; }

    FontNode nodeAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void rowChanged(int row, const QList<int>& roles);
    void allRowsChanged(const QList<int>& roles);

    AppState& m_state;
    QList<FontNode> m_nodes;
    QString m_selectedId;
    // Where the selected node was last found; checked before it is trusted.
    mutable int m_selectedRowHint = -1;
    bool m_isInActiveColumn = false;
};
