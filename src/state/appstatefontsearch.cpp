// SPDX-License-Identifier: GPL-3.0-or-later
// Font search: the face index asked by name, language, style and characters, on a
// worker, cancelled by the next change of the text or the filters.
#include "state/appstate.h"

#include "index/faceindex.h"
#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "scanning/filesystemservice.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

// Filter and open changes go through one scheduler, which cancels the running pass, resets the
// counts and starts a coroutine with a fresh token. The coroutine publishes the found families
// first and the counts per filter after a second worker job. After each wait it checks that the
// state still exists and that its token is still live. Scopes are worked out before each job
// starts, because they read the state's members, and the workers get copies. The vocabulary has a
// token of its own, so a new search does not cancel its refresh.
struct CountStep
{
    FontFilter filter;
    FaceQuery query;
    FaceScope scope;
};

struct Counts
{
    // -1 means not counted, as for a filter that is not set; 0 is a real count.
    QList<qint64> byFilter = QList<qint64>(fontFilterKinds, -1);
    qint64 total = -1;
};

} // namespace

void AppState::setFontSearchFilters(const FontSearchFilters& filters)
{
    if (filters == m_fontSearch.filters)
        return;
    m_fontSearch.filters = filters;
    Q_EMIT fontSearchFiltersChanged();
    scheduleFontSearch();
}

void AppState::setFontSearchOpen(bool open)
{
    if (open == m_fontSearch.open)
        return;
    m_fontSearch.open = open;
    Q_EMIT fontSearchOpenChanged();
    Q_EMIT changed();
    scheduleFontSearch();
}

FaceQuery AppState::currentFontQuery() const
{
    return FamilySearch::faceQuery(trimSpacesAndTabs(m_searchQuery).trimmed(), m_fontSearch.filters, 0);
}

void AppState::scheduleFontSearch()
{
    // The running pass and its worker hold copies of this token, so cancelling it makes them drop
    // what they find.
    if (m_fontSearch.task)
        m_fontSearch.task->cancel();
    m_fontSearch.task.reset();
    // Both are read before anything changes, so that the signals below go out only on a real
    // transition.
    const bool wasSearching = m_fontSearch.searching;
    const bool hadResults = !m_fontSearch.results.families.isEmpty();
    m_fontSearch.counts = QList<qint64>(fontFilterKinds, -1);
    m_fontSearch.total = -1;
    if (!isSearching()) {
        m_fontSearch.results = {};
        m_fontSearch.searching = false;
        if (hadResults)
            Q_EMIT fontSearchResultsChanged();
        if (wasSearching)
            Q_EMIT isSearchingFontsChanged();
        Q_EMIT fontFilterCountsChanged();
        return;
    }
    // The old results stay until the new ones replace them: a list that empties and
    // fills again on every keystroke flickers.
    m_fontSearch.searching = true;
    if (!wasSearching)
        Q_EMIT isSearchingFontsChanged();
    Q_EMIT fontFilterCountsChanged();
    const CancellationToken token;
    m_fontSearch.task = token;
    // The vocabulary is read again only when a search needs it; until then the stale flag just
    // stays set.
    if (m_fontSearch.vocabularyStale)
        refreshFontSearchVocabulary();
    runFontSearch(trimSpacesAndTabs(m_searchQuery), m_fontSearch.filters, token);
}

QCoro::Task<> AppState::runFontSearch(QString text, FontSearchFilters filters, CancellationToken token)
{
    QPointer<AppState> self(this);
    // The worker's share keeps the index alive even if the state is destroyed during the wait.
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    const FaceScope scope = faceScopeFor(FamilySearch::faceQuery(text, filters));
    QFuture<FamilySearchResult> searched = QtConcurrent::run([index, text, filters, scope, token] {
        return FamilySearch::run(*index, text, filters, scope, token);
    });
    FamilySearchResult result = co_await searched;
    // A cancelled pass leaves the searching flag alone: the call that cancelled it has already set
    // it for the new state.
    if (!self || token.isCancelled() || result.cancelled)
        co_return;
    m_fontSearch.results = std::move(result);
    m_fontSearch.searching = false;
    Q_EMIT fontSearchResultsChanged();
    Q_EMIT isSearchingFontsChanged();

    // Each set filter counts what it leaves together with those before it, so the
    // bar reads as a funnel from left to right.
    QList<CountStep> steps;
    for (int f = 0; f < fontFilterKinds; ++f) {
        if (!filters.isSet(FontFilter(f)))
            continue;
        // With kinds 1 and 3 set there are two steps: 1 alone, then 1 and 3 together. Kinds 0 and
        // 2 get no step and keep -1.
        FaceQuery query = FamilySearch::faceQuery(text, filters.upTo(FontFilter(f)), 0);
        steps.append({FontFilter(f), query, faceScopeFor(query)});
    }
    const FaceQuery whole = FamilySearch::faceQuery(text, filters, 0);
    const FaceScope wholeScope = faceScopeFor(whole);
    QFuture<Counts> counting = QtConcurrent::run([index, steps, whole, wholeScope, token] {
        Counts counts;
        for (const CountStep& step : steps) {
            if (token.isCancelled())
                break;
            counts.byFilter[int(step.filter)] = index->count(step.query, step.scope, token);
        }
        // The last step already applies every set filter, so its count is the total; only a search
        // without filters needs a query of its own.
        counts.total = steps.isEmpty() ? index->count(whole, wholeScope, token) : counts.byFilter[int(steps.last().filter)];
        return counts;
    });
    const Counts counts = co_await counting;
    if (!self || token.isCancelled())
        co_return;
    m_fontSearch.counts = counts.byFilter;
    m_fontSearch.total = counts.total;
    Q_EMIT fontFilterCountsChanged();
}

void AppState::refreshFontSearchVocabulary()
{
    if (m_fontSearch.vocabularyTask)
        m_fontSearch.vocabularyTask->cancel();
    const CancellationToken token;
    m_fontSearch.vocabularyTask = token;
    // Cleared before the answer arrives, so that searches started meanwhile do not each begin
    // another refresh.
    m_fontSearch.vocabularyStale = false;
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    QFuture<FaceVocabulary> words = QtConcurrent::run([index, token] { return index->vocabulary(token); });
    QPointer<AppState> self(this);
    // With this as context, the continuation runs on the state's thread, where it may change
    // members and emit.
    words.then(this, [self, token](const FaceVocabulary& vocabulary) {
        if (!self || token.isCancelled() || vocabulary == self->m_fontSearch.vocabulary)
            return;
        self->m_fontSearch.vocabulary = vocabulary;
        Q_EMIT self->fontSearchVocabularyChanged();
    });
}

void AppState::navigateToFace(const QString& path)
{
    const std::optional<FolderSource> owner = sourceHolding(path);
    if (!owner || !m_fileSystemService->existingPathsContains(path))
        return;
    QList<FontNode> navigation = buildNavigationPath(FileUrl::fromPath(owner->path),
                                                     FileUrl::fromPath(FileUrl::deletingLastComponent(path)));
    navigation.append(FontNode::fromPath(path, false));
    setFontSearchOpen(false);
    showInBrowser(owner->id, navigation, true);
}

QCoro::Task<> AppState::switchFonts(QList<FontNode> fonts, bool activate, QString name)
{
    QPointer<AppState> self(this);
    // A copy, because the batch changes the active set; the undo step is recorded from the
    // difference.
    const QSet<QString> before = m_activatedFonts;
    const QString label = activate ? QStringLiteral("Activating") : QStringLiteral("Deactivating");
    co_await batchProcess(fonts, activate, label);
    if (!self)
        co_return;
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    recordActivationSince(tr("Activate %1").arg(name), tr("Deactivate %1").arg(name), before);
}
