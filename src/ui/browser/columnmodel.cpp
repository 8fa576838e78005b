// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/columnmodel.h"

#include "model/licensestatus.h"
#include "ui/kit/rowtexts.h"
#include "platform/systemfiles.h"
#include "state/appstate.h"

#include <QMimeData>
#include <QSet>
#include <QUrl>

namespace {


} // namespace

ColumnModel::ColumnModel(AppState& state, QObject* parent)
    : QAbstractListModel(parent)
    , m_state(state)
{
    connect(&m_state, &AppState::activatedFontsChanged, this,
            [this] { allRowsChanged({ActivationStateRole, Qt::AccessibleTextRole}); });
    // An applied refresh (which ends by clearing isIndexing) may have changed the fonts
    // below a folder that keeps its row, and forgets the tags read so far, which another
    // program may have changed.
    connect(&m_state, &AppState::isIndexingChanged, this,
            [this] { allRowsChanged({ActivationStateRole, LicenseStatusRole, Qt::AccessibleTextRole}); });
    connect(&m_state, &AppState::licenseStatusChanged, this, [this](const QList<QString>& paths) {
        const QSet<QString> changed(paths.cbegin(), paths.cend());
        for (int row = 0; row < m_nodes.size(); ++row) {
            if (m_nodes.at(row).isDirectory() && changed.contains(m_nodes.at(row).id()))
                rowChanged(row, {LicenseStatusRole});
        }
    });
}

ColumnModel::~ColumnModel() = default;

void ColumnModel::setNodes(const QList<FontNode>& nodes)
{
    // The scanner hands out the same shared list for a folder until the next refresh,
    // so this is usually a pointer comparison.
    if (nodes == m_nodes)
        return;
    beginResetModel();
    m_nodes = nodes;
    m_selectedRowHint = -1;
    endResetModel();
}

void ColumnModel::setSelectedId(const QString& id)
{
    if (id == m_selectedId)
        return;
    const int before = selectedRow();
    m_selectedId = id;
    m_selectedRowHint = -1;
    rowChanged(before, {IsSelectedRole, Qt::AccessibleTextRole});
    rowChanged(selectedRow(), {IsSelectedRole, Qt::AccessibleTextRole});
}

int ColumnModel::selectedRow() const
{
    if (m_selectedId.isEmpty())
        return -1;
    if (m_selectedRowHint >= 0 && m_selectedRowHint < m_nodes.size()
        && m_nodes.at(m_selectedRowHint).id() == m_selectedId)
        return m_selectedRowHint;
    for (int row = 0; row < m_nodes.size(); ++row) {
        if (m_nodes.at(row).id() == m_selectedId) {
            m_selectedRowHint = row;
            return row;
        }
    }
    return -1;
}

void ColumnModel::setInActiveColumn(bool active)
{
    if (active == m_isInActiveColumn)
        return;
    m_isInActiveColumn = active;
    // Only the selected row looks different in the active column.
    rowChanged(selectedRow(), {IsInActiveColumnRole});
}

FontNode ColumnModel::nodeAt(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_nodes.at(index.row());
}

int ColumnModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_nodes.size());
}

QVariant ColumnModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FontNode& node = m_nodes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return SystemFiles::displayPath(node.nameView());
    case Qt::AccessibleTextRole:
        // The state's current node is said in its row's text; the rows selected besides
        // it are the list's own selection, which screen readers read from the list.
        return RowTexts::nodeText(SystemFiles::displayPath(node.nameView()), node.isDirectory(),
                                  m_state.activationState(node), !m_selectedId.isEmpty() && node.id() == m_selectedId);
    case NodeRole:
        return QVariant::fromValue(node);
    case IsDirectoryRole:
        return node.isDirectory();
    case ActivationStateRole:
        return QVariant::fromValue(m_state.activationState(node));
    case LicenseStatusRole:
        return QVariant::fromValue(node.isDirectory() ? m_state.licenseStatus(node.id()) : LicenseStatus::none);
    case IsSelectedRole:
        return !m_selectedId.isEmpty() && node.id() == m_selectedId;
    case IsInActiveColumnRole:
        return m_isInActiveColumn;
    default:
        return {};
    }
}

Qt::ItemFlags ColumnModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Selectable for the column's own selection of several rows; the current node lives
    // in the application state.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList ColumnModel::mimeTypes() const
{
    return {QStringLiteral("text/plain"), QStringLiteral("text/uri-list")};
}

QMimeData* ColumnModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList paths;
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes) {
        const FontNode node = nodeAt(index);
        if (node.isNull())
            continue;
        paths << node.id();
        urls << node.url();
    }
    if (paths.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // File managers take the URLs; the sidebar and other programs take the paths.
    data->setUrls(urls);
    data->setText(paths.join(u'\n'));
    return data;
}

Qt::DropActions ColumnModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

void ColumnModel::allRowsChanged(const QList<int>& roles)
{
    if (!m_nodes.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_nodes.size()) - 1), roles);
}

void ColumnModel::rowChanged(int row, const QList<int>& roles)
{
    if (row < 0 || row >= m_nodes.size())
        return;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
}
