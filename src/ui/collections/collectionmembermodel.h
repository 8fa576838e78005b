// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontcollection.h"

#include "ui/kit/statelistmodel.h"

#include <QList>
#include <QUuid>

// The members of one collection in display order (folders first, then files, each by
// name). Keeps a copy of that list and resets when the collections are assigned;
// existence, counts, states and tag colours are read from the state on every data() call
// and announced when activation changes or a library refresh is applied.
//
// A member counts as existing when the last scan saw its path; a missing member shows
// as inactive and its activation is refused.
class CollectionMemberModel final : public StateListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectionMemberModel)

public:
    enum Role {
        PathRole = Qt::UserRole + 1, // the member's path as stored
        IsDirectoryRole,
        ExistsRole,
        DetailRole,                  // "OTF", "12 fonts", or empty for a missing folder
        ActivationRole,              // ActivationState as int
        LicenseColorRole,            // the folder's licence colour (existing folders)
    };

    explicit CollectionMemberModel(AppState& state, QObject* parent = nullptr);

    // Shows the members of the collection with this id; none for a null id or an id
    // that matches no collection.
    void setCollectionId(const QUuid& id);
    QUuid collectionId() const { return m_collectionId; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    CollectionMember memberAt(int row) const { return m_members.at(row); }
    int rowOf(const QString& path) const;

private:
    void reload();
    QString licensePath(int row) const override;

    QUuid m_collectionId;
    QList<CollectionMember> m_members;
};
