// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/statelistmodel.h"

#include <QList>
#include <QUuid>

// The member files of one smart collection, in the state's order (by family and style).
// Keeps a copy of the list and resets when the state says that collection's members
// changed or the smart collections were assigned; activation states are read from the
// state on every data() call and announced when activation changes. Members are found,
// not added: the rows cannot be edited or removed.
class SmartMemberModel final : public StateListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmartMemberModel)

public:
    enum Role {
        PathRole = Qt::UserRole + 1, // the font file's path
        DetailRole,                  // "OTF", the file's extension in capitals
        ActivationRole,              // ActivationState as int
    };

    explicit SmartMemberModel(AppState& state, QObject* parent = nullptr);

    // Shows the members of the smart collection with this id; none for an unknown id.
    void setCollectionId(const QUuid& id);
    QUuid collectionId() const { return m_collectionId; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString pathAt(int row) const { return m_paths.at(row); }

private:
    void reload();
    void membersChanged(const QUuid& id);
    QString licensePath(int row) const override;

    QUuid m_collectionId;
    QList<QString> m_paths;
};
