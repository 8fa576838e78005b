// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/searchresultmodel.h"

#include "state/appstate.h"
#include "ui/kit/counttext.h"
#include "ui/kit/licensecolors.h"

SearchResultModel::SearchResultModel(AppState& state, QObject* parent)
    : StateListModel(state, {ActivationRole}, {DetailRole, ActivationRole, LicenseColorRole, Qt::AccessibleTextRole},
                     LicenseColorRole, parent)
    , m_results(state.searchResults())
{
    connect(&state, &AppState::searchResultsChanged, this, &SearchResultModel::reload);
}

void SearchResultModel::reload()
{
    beginResetModel();
    m_results = m_state.searchResults();
    endResetModel();
}

QString SearchResultModel::licensePath(int row) const
{
    return m_results.at(row).folder.id();
}

int SearchResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const FolderSearchResult& result = m_results.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return result.folder.name();
    case Qt::ToolTipRole:
    case PathRole:
        return result.folder.id();
    case IdRole:
        return result.id();
    case DetailRole:
        return countText(m_state.fontCount(result.folder.id()), QStringLiteral("font"));
    case Qt::AccessibleTextRole:
        return result.folder.name() + QStringLiteral(", ")
            + countText(m_state.fontCount(result.folder.id()), QStringLiteral("font"))
            + QStringLiteral(", in ") + result.source.name;
    case ActivationRole:
        return int(m_state.activationState(result.folder));
    case LicenseColorRole:
        return LicenseColors::color(m_state.licenseStatus(result.folder.id()));
    case SourceNameRole:
        return result.source.name;
    default:
        return {};
    }
}

Qt::ItemFlags SearchResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}
