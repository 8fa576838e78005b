// SPDX-License-Identifier: GPL-3.0-or-later
// Folder search: a debounced, cancellable filter of the folder index by name.
#include "state/appstate.h"

#include "state/foldersearchfilter.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

#include <chrono>

namespace {

struct SearchHits
{
    QList<FolderSearchResult> hits;
    QSet<QString> sharedNames;
};

// Both on the worker: the names held twice are one pass over the hits, which the view
// would otherwise make each time it is created.
SearchHits searchHits(const QList<FolderSearchResult>& index, const QString& query, const CancellationToken& token)
{
    SearchHits found{filterFolderIndex(index, query, token), {}};
    found.sharedNames = namesHeldMoreThanOnce(found.hits);
    return found;
}

} // namespace

// Turns the search text into matching folders without blocking the window. scheduleSearch()
// cancels the previous task, clears the results and starts runSearch(), which waits, filters a
// copy of the index on a pool thread and publishes the hits. The token kept in m_searchTask links
// the two: a run publishes only while its own token is uncancelled.
QString AppState::trimSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

void AppState::scheduleSearch()
{
    if (m_searchTask)
        m_searchTask->cancel();
    m_searchTask.reset();
    const QString query = trimSpacesAndTabs(m_searchQuery);
    setSearchResults({}, {});
    setIsSearchingFolders(!query.isEmpty());
    if (query.isEmpty())
        return;
    const CancellationToken token;
    m_searchTask = token;
    runSearch(m_searchIndex, query, token);
}

QCoro::Task<> AppState::runSearch(QList<FolderSearchResult> snapshot, QString query, CancellationToken token)
{
    QPointer<AppState> self(this);
    // Typing fast filters nothing: each keystroke cancels the search still waiting here.
    QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(200));
    co_await pause;
    if (!self || token.isCancelled())
        co_return;
    QFuture<SearchHits> filtered = QtConcurrent::run(&searchHits, snapshot, query, token);
    const SearchHits found = co_await filtered;
    if (!self || token.isCancelled())
        co_return;
    setSearchResults(found.hits, found.sharedNames);
    setIsSearchingFolders(false);
}

void AppState::navigateToSearchResult(const FolderSearchResult& result)
{
    showInBrowser(result.source.id, result.navigationPath, true);
}
