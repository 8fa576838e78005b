// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/smartmembermodel.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/kit/rowtexts.h"

// Keeps the paths of one smart collection as rows and answers each role from a path. The state's
// two signals and a new collection id all end in reload(), which fetches the list again and resets
// the model only if it differs. Names and types are derived from the stored path, while the
// activation state is asked of the state on each request.
SmartMemberModel::SmartMemberModel(AppState& state, QObject* parent)
    : StateListModel(state, {ActivationRole, Qt::AccessibleTextRole}, {ActivationRole, Qt::AccessibleTextRole}, -1,
                     parent)
{
    connect(&state, &AppState::smartCollectionsChanged, this, &SmartMemberModel::reload);
    connect(&state, &AppState::smartCollectionMembersChanged, this, &SmartMemberModel::membersChanged);
}

void SmartMemberModel::setCollectionId(const QUuid& id)
{
    if (id == m_collectionId)
        return;
    m_collectionId = id;
    reload();
}

// The signal names the collection that changed; other collections' changes are ignored here.
void SmartMemberModel::membersChanged(const QUuid& id)
{
    if (id == m_collectionId)
        reload();
}

void SmartMemberModel::reload()
{
    // An id the state does not know, such as that of a deleted collection, gives an empty list.
    const QList<QString> paths = m_state.smartCollection(m_collectionId) ? m_state.smartCollectionMembers(m_collectionId)
                                                                          : QList<QString>();
    // A reset makes views drop their current row and persistent indexes, so an unchanged list
    // skips it.
    if (paths == m_paths)
        return;
    beginResetModel();
    m_paths = paths;
    endResetModel();
}

QString SmartMemberModel::licensePath(int) const
{
    return {};
}

int SmartMemberModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant SmartMemberModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const QString& path = m_paths.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return FileUrl::lastComponent(path);
    case Qt::ToolTipRole:
    case PathRole:
        return path;
    case DetailRole:
        return FileUrl::extension(path).toUpper();
    case ActivationRole:
        return int(m_state.activationState(FontNode::fromPath(path, false)));
    case Qt::AccessibleTextRole:
        return RowTexts::nodeText(FileUrl::lastComponent(path), false,
                                  m_state.activationState(FontNode::fromPath(path, false)));
    default:
        return {};
    }
}

Qt::ItemFlags SmartMemberModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    // Rows can be dragged but not selected, since ItemIsSelectable is left out.
    return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}
