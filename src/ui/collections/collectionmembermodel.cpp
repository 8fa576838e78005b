// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/collectionmembermodel.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/kit/counttext.h"
#include "ui/kit/licensecolors.h"
#include "ui/kit/rowtexts.h"

// Offers the members of one collection to the list view, storing only their sorted list and asking
// AppState for the rest whenever a role is read. A new id or a change of the collections runs
// reload, which swaps the whole list within a model reset. The role lists passed to StateListModel
// name the data that can change while the rows stay the same. Stored paths identify rows, while
// normalized ones are used for names and font nodes.
CollectionMemberModel::CollectionMemberModel(AppState& state, QObject* parent)
    : StateListModel(state, {ActivationRole, Qt::AccessibleTextRole},
                     {ExistsRole, DetailRole, ActivationRole, LicenseColorRole, Qt::AccessibleTextRole},
                     LicenseColorRole, parent)
{
    connect(&state, &AppState::collectionsChanged, this, &CollectionMemberModel::reload);
}

void CollectionMemberModel::setCollectionId(const QUuid& id)
{
    // A reset makes views drop their selection, so setting the same id again leaves the rows
    // alone.
    if (id == m_collectionId)
        return;
    m_collectionId = id;
    reload();
}

void CollectionMemberModel::reload()
{
    QList<CollectionMember> members;
    for (const FontCollection& collection : m_state.collections()) {
        // The null check keeps an unset id from matching a collection; the list is then empty.
        if (collection.id == m_collectionId && !m_collectionId.isNull()) {
            members = m_state.sortedMembers(collection);
            break;
        }
    }
    // The new list is complete before the reset begins, so only the swap happens between the two
    // calls.
    beginResetModel();
    m_members = members;
    endResetModel();
}

QString CollectionMemberModel::licensePath(int row) const
{
    return FileUrl::normalized(m_members.at(row).path);
}

int CollectionMemberModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_members.size());
}

// Compares paths exactly as stored, without normalizing. Test for -1 before passing the result to
// memberAt, which needs a row in range.
int CollectionMemberModel::rowOf(const QString& path) const
{
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i).path == path)
            return int(i);
    }
    return -1;
}

QVariant CollectionMemberModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also turns away an index of another model or with a row beyond the end, which
    // at() must not get.
    if (!index.isValid() || !checkIndex(index))
        return {};
    const CollectionMember& member = m_members.at(index.row());
    // A lambda, so that only the roles that need a node build one.
    const auto node = [&] { return FontNode::fromPath(FileUrl::normalized(member.path), member.isDirectory); };
    switch (role) {
    case Qt::DisplayRole:
        return FileUrl::lastComponent(FileUrl::normalized(member.path));
    case PathRole:
        return member.path;
    case IsDirectoryRole:
        return member.isDirectory;
    case ExistsRole:
        return m_state.pathExists(member.path);
    case DetailRole:
        // The type comes from the path alone, so a missing file still shows it. A folder's count
        // needs the folder, so a missing one gets an empty text rather than a count of zero.
        if (!member.isDirectory)
            return FileUrl::extension(FileUrl::normalized(member.path)).toUpper();
        if (!m_state.pathExists(member.path))
            return QString();
        return CountText::fonts(m_state.fontCount(member.path));
    case ActivationRole:
        // A missing member is reported inactive without asking the state for its activation.
        if (!m_state.pathExists(member.path))
            return int(ActivationState::inactive);
        return int(m_state.activationState(node()));
    case LicenseColorRole:
        return LicenseColors::color(m_state.licenseStatus(member.path));
    case Qt::ToolTipRole:
        return member.path;
    case Qt::AccessibleTextRole: {
        // Named as the browser names its rows: the kind and the state too.
        const QString name = FileUrl::lastComponent(FileUrl::normalized(member.path));
        if (!m_state.pathExists(member.path))
            return RowTexts::missingNodeText(name, member.isDirectory);
        return RowTexts::nodeText(name, member.isDirectory, m_state.activationState(node()));
    }
    default:
        return {};
    }
}

Qt::ItemFlags CollectionMemberModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    // The flags don't depend on existence: a missing member can still be selected, and so removed.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}
