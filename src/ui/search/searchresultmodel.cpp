// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/searchresultmodel.h"

#include "platform/systemfiles.h"
#include "state/appstate.h"
#include "ui/kit/counttext.h"
#include "ui/kit/licensecolors.h"

// Presents the folder search's hits as a flat list, one row per hit in the state's order.
// takeResults() copies the hits and the set of shared names, at construction and on each reload().
// data() combines this copy with counts, activation and licence status read from the state at the
// time of the call.
SearchResultModel::SearchResultModel(AppState& state, QObject* parent)
    : StateListModel(state, {ActivationRole}, {DetailRole, ActivationRole, LicenseColorRole, Qt::AccessibleTextRole},
                     LicenseColorRole, parent)
{
    connect(&state, &AppState::searchResultsChanged, this, &SearchResultModel::reload);
    takeResults();
}

void SearchResultModel::reload()
{
    // Both copies are replaced inside the reset, so a view does not read new hits against old
    // shared names.
    beginResetModel();
    takeResults();
    endResetModel();
}

QString SearchResultModel::licensePath(int row) const
{
    // The folder's id is its path, the same value LicenseColorRole looks up. The row must be in
    // range.
    return m_results.at(row).folder.id();
}

void SearchResultModel::takeResults()
{
    m_results = m_state.searchResults();
    m_sharedNames = m_state.searchResultsSharedNames();
}

QString SearchResultModel::parentPathOf(const FolderSearchResult& result) const
{
    if (!m_sharedNames.contains(result.folder.name()))
        return {};
    const QString path = result.folder.id();
    // "/a/fonts" gives "/a". For "/fonts" the last slash is at 0, and the minimum of 1 keeps "/"
    // instead of an empty string, which would mean that no parent is shown.
    return path.left(qMax(1, int(path.lastIndexOf(u'/'))));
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
        return SystemFiles::displayPath(result.folder.nameView());
    case Qt::ToolTipRole:
    case PathRole:
        return result.folder.id();
    case IdRole:
        return result.id();
    case DetailRole:
        return CountText::fonts(m_state.fontCount(result.folder.id()));
    // Speaks the parent path just for rows that share their name, where the name alone would not
    // tell two folders apart.
    case Qt::AccessibleTextRole: {
        const QString count = CountText::fonts(m_state.fontCount(result.folder.id()));
        const QString name = SystemFiles::displayPath(result.folder.nameView());
        const QString parent = parentPathOf(result);
        if (parent.isEmpty())
            return tr("%1, %2, in %3").arg(name, count, result.source.name);
        return tr("%1, %2, in %3, %4").arg(name, count, result.source.name, parent);
    }
    case ParentPathRole:
        return parentPathOf(result);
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
    // Unlike the font rows, these are not selectable: a row can be current and can be dragged, but
    // does not join a selection.
    return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}
