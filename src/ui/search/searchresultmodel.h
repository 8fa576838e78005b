// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/foldersearchresult.h"

#include "ui/kit/statelistmodel.h"

#include <QList>
#include <QSet>

// The hits of the last finished folder search, in their order. Keeps a copy of the list
// and resets when the state assigns a new one; counts, states and tag colours are read
// from the state on every data() call and announced when activation changes or a
// library refresh is applied.
class SearchResultModel final : public StateListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchResultModel)

public:
    enum Role {
        PathRole = Qt::UserRole + 1, // the folder's path
        IdRole,                      // the hit's id
        DetailRole,                  // "12 fonts"
        ActivationRole,              // ActivationState as int
        LicenseColorRole,
        SourceNameRole,              // the badge text
        ParentPathRole,              // the folder's parent path when another hit has its name; else empty
    };

    explicit SearchResultModel(AppState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const FolderSearchResult& resultAt(int row) const { return m_results.at(row); }

private:
    void reload();
    void takeResults();
    QString parentPathOf(const FolderSearchResult& result) const;
    QString licensePath(int row) const override;

    QList<FolderSearchResult> m_results;
    // Names that more than one hit has: those rows also show where they are.
    QSet<QString> m_sharedNames;
};
