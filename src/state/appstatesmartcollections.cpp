// SPDX-License-Identifier: GPL-3.0-or-later
// Smart collections: stored face queries, their members found on the index's worker,
// and their activation as a whole.
#include "state/appstate.h"

#include "index/faceindex.h"
#include "persistence/persistenceservice.h"
#include "state/unusedname.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>

namespace {

// Folds the bursts of changes (an update's end and the activation after it, a licence
// menu applied to many folders) into one pass.
constexpr int smartPauseMs = 150;

// The result points into the list passed in, or is null when the id is absent. It dangles once
// that list is changed or replaced, so take what you need from it before calling
// setSmartCollections() or awaiting.
const SmartCollection* findIn(const QList<SmartCollection>& collections, const QUuid& id)
{
    const auto it = std::find_if(collections.cbegin(), collections.cend(),
                                 [&](const SmartCollection& c) { return c.id == id; });
    return it == collections.cend() ? nullptr : &*it;
}

} // namespace

// Ties each kind of change to the queries whose answer it can alter, so a licence edit does not
// re-run a query that ignores licences. Meant to run once: a second call would connect every
// lambda again.
void AppState::initSmartCollections()
{
    m_smartPause.setSingleShot(true);
    m_smartPause.setInterval(smartPauseMs);
    connect(&m_smartPause, &QTimer::timeout, this, &AppState::startSmartMembersPass);
    const auto all = [](const FaceQuery&) { return true; };
    connect(this, &AppState::faceIndexChanged, this, [this, all] { markSmartCollectionsStale(all); });
    connect(this, &AppState::activatedFontsChanged, this, [this] {
        // The counts depend on the active set for every collection, so all are dropped at once.
        // The member lists change only where the query itself filters on activation.
        m_smartActiveCounts.clear();
        markSmartCollectionsStale([](const FaceQuery& query) { return query.active.has_value(); });
    });
    connect(this, &AppState::licenseStatusChanged, this, [this] {
        markSmartCollectionsStale([](const FaceQuery& query) { return !query.licenseStatuses.isEmpty(); });
    });
    connect(this, &AppState::sourcesChanged, this, [this] {
        markSmartCollectionsStale([](const FaceQuery& query) { return !query.sources.isEmpty(); });
    });
}

std::optional<SmartCollection> AppState::smartCollection(const QUuid& id) const
{
    const SmartCollection* found = findIn(m_smartCollections, id);
    return found ? std::optional<SmartCollection>(*found) : std::nullopt;
}

std::optional<SmartCollection> AppState::selectedSmartCollection() const
{
    if (!m_sidebarSelection || !m_sidebarSelection->isSmartCollection())
        return std::nullopt;
    return smartCollection(m_sidebarSelection->id);
}

// Every change to the list, including undo and redo, goes through here. It sorts by name, keeps
// the members that are still valid and schedules a pass for new or altered queries. Saving is left
// to the caller.
void AppState::setSmartCollections(QList<SmartCollection> collections)
{
    std::stable_sort(collections.begin(), collections.end(), [this](const SmartCollection& a, const SmartCollection& b) {
        return m_collator.compare(a.name, b.name) < 0;
    });
    QSet<QUuid> added;
    for (const SmartCollection& collection : std::as_const(collections)) {
        // Compared with the old list, so this must come before the move below. A rename leaves the
        // query equal, and the collection keeps its members without a new pass.
        const SmartCollection* before = findIn(m_smartCollections, collection.id);
        if (!before || before->query != collection.query)
            added.insert(collection.id);
    }
    m_smartCollections = std::move(collections);
    // Members of a removed collection or of an old query go at once; until the pass answers, such
    // a collection counts as having no known members.
    for (auto it = m_smartMembers.begin(); it != m_smartMembers.end();) {
        if (!findIn(m_smartCollections, it.key()) || added.contains(it.key()))
            it = m_smartMembers.erase(it);
        else
            ++it;
    }
    m_smartActiveCounts.clear();
    Q_EMIT smartCollectionsChanged();
    Q_EMIT changed();
    if (!added.isEmpty()) {
        m_smartStale |= added;
        m_smartPause.start();
    }
}

void AppState::markSmartCollectionsStale(const std::function<bool(const FaceQuery&)>& affected)
{
    for (const SmartCollection& collection : std::as_const(m_smartCollections)) {
        if (affected(collection.query))
            m_smartStale.insert(collection.id);
    }
    // Starting a running timer restarts it: signals at 0 ms and 100 ms give one pass at 250 ms,
    // not two.
    if (!m_smartStale.isEmpty())
        m_smartPause.start();
}

// Turns the stale ids into one worker pass. Ids whose collection has been deleted drop out here,
// because the loop walks the current list and not the set.
void AppState::startSmartMembersPass()
{
    // What a running pass has not answered yet is asked again if it is cancelled.
    const QSet<QUuid> wanted = m_smartStale | m_smartInFlight;
    QList<SmartCollection> runnable;
    QSet<QUuid> deferred;
    for (const SmartCollection& collection : std::as_const(m_smartCollections)) {
        if (!wanted.contains(collection.id))
            continue;
        // A batch changes the active set with every chunk: a query on it waits for the
        // batch's end (the start-up restore can take minutes); the others need not.
        if (m_isProcessing && collection.query.active)
            deferred.insert(collection.id);
        else
            runnable.append(collection);
    }
    // Deferred ids stay stale and the timer is started again, so they are looked at every 150 ms
    // until m_isProcessing is false.
    m_smartStale = deferred;
    if (!deferred.isEmpty())
        m_smartPause.start();
    // Only deferred ones: a running pass goes on undisturbed.
    if (runnable.isEmpty())
        return;
    if (m_smartTask)
        m_smartTask->cancel();
    // Nothing is lost by clearing: the old in-flight ids are part of wanted, so each one is now in
    // runnable, in deferred, or no longer has a collection.
    m_smartInFlight.clear();
    for (const SmartCollection& collection : std::as_const(runnable))
        m_smartInFlight.insert(collection.id);
    const CancellationToken token;
    m_smartTask = token;
    runSmartMembers(std::move(runnable), token);
}

QCoro::Task<> AppState::runSmartMembers(QList<SmartCollection> collections, CancellationToken token)
{
    // This object can be destroyed during the await, so self is tested before any member is
    // touched. The shared pointer keeps the index alive for the worker in the same case.
    QPointer<AppState> self(this);
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    for (const SmartCollection& collection : std::as_const(collections)) {
        // The scope is worked out now, against the state of this moment; only the paths
        // come back, however many faces match.
        const FaceQuery query = collection.query;
        const FaceScope scope = faceScopeFor(query);
        QFuture<std::optional<QStringList>> asked = QtConcurrent::run([index, query, scope, token] {
            return index->matchingFiles(query, scope, token);
        });
        const std::optional<QStringList> files = co_await asked;
        // Ids not answered yet stay in m_smartInFlight, which is how the next pass knows to ask
        // for them again.
        if (!self || token.isCancelled() || !files)
            co_return;
        // Removed one by one, so a pass that cancels this one does not repeat the collections
        // already answered.
        m_smartInFlight.remove(collection.id);
        // The collection may have gone, or its query changed, while the worker ran.
        const SmartCollection* current = findIn(m_smartCollections, collection.id);
        // A changed query was marked stale by setSmartCollections(), so its own pass brings the
        // right members; this answer belongs to the old query.
        if (!current || current->query != collection.query)
            continue;
        // A first answer is stored even when it is empty, which lets hasSmartCollectionMembers()
        // tell "no matches" from "not known yet". A repeated identical list emits nothing.
        const auto known = m_smartMembers.constFind(collection.id);
        if (known != m_smartMembers.cend() && *known == *files)
            continue;
        m_smartMembers.insert(collection.id, *files);
        // The count was taken over the old list. It goes before the signal, since a directly
        // connected slot may ask for the activation state straight away.
        m_smartActiveCounts.remove(collection.id);
        Q_EMIT smartCollectionMembersChanged(collection.id);
    }
}

QList<QString> AppState::smartCollectionMembers(const QUuid& id) const
{
    return m_smartMembers.value(id);
}

// Returns 0 both for an empty collection and for one whose members are not known yet;
// hasSmartCollectionMembers() tells them apart.
qsizetype AppState::smartCollectionCount(const QUuid& id) const
{
    const auto it = m_smartMembers.constFind(id);
    return it == m_smartMembers.cend() ? 0 : it->size();
}

bool AppState::hasSmartCollectionMembers(const QUuid& id) const
{
    return m_smartMembers.contains(id);
}

// Counts the active members on the first request and reuses the number afterwards. The cached
// count holds only while both the member list and m_activatedFonts are unchanged, so code that
// changes either must drop it.
ActivationState AppState::smartCollectionActivationState(const QUuid& id) const
{
    const auto members = m_smartMembers.constFind(id);
    if (members == m_smartMembers.cend())
        return ActivationState::inactive;
    auto active = m_smartActiveCounts.constFind(id);
    if (active == m_smartActiveCounts.cend()) {
        // With 40 members of which 12 are in m_activatedFonts, 12 is stored and later calls skip
        // the walk.
        const qsizetype count = std::count_if(members->cbegin(), members->cend(),
                                              [this](const QString& path) { return m_activatedFonts.contains(path); });
        active = m_smartActiveCounts.insert(id, count);
    }
    return activationStateOf(*active, members->size());
}

QUuid AppState::createSmartCollection(const QString& name, FaceQuery query)
{
    const QList<SmartCollection> before = m_smartCollections;
    // A name is one line: line breaks and runs of spaces become one space.
    QString base = name.simplified();
    if (base.isEmpty())
        base = tr("Smart Collection");
    query.limit = 0;
    const SmartCollection collection{QUuid::createUuid(), unusedName(base, m_smartCollections), std::move(query)};
    QList<SmartCollection> collections = m_smartCollections;
    collections.append(collection);
    // The collection has to be in the list before it is selected, or selectedSmartCollection()
    // would find nothing for the new selection.
    setSmartCollections(collections);
    setSidebarSelection(SidebarItem::smartCollection(collection.id));
    // Saves the member, not the local list, because setSmartCollections() has sorted its own copy.
    m_persistenceService->saveSmartCollections(m_smartCollections);
    recordSmartCollections(tr("New Smart Collection"), before);
    return collection.id;
}

// An unknown id, a blank name or an unchanged one returns early and leaves no undo step. "  My
// Serifs " becomes "My Serifs" before the comparison.
void AppState::renameSmartCollection(const QUuid& id, const QString& to)
{
    const QString name = to.simplified();
    const SmartCollection* found = findIn(m_smartCollections, id);
    if (!found || name.isEmpty() || found->name == name)
        return;
    const QList<SmartCollection> before = m_smartCollections;
    QList<SmartCollection> collections = m_smartCollections;
    for (SmartCollection& collection : collections) {
        if (collection.id == id)
            collection.name = name;
    }
    setSmartCollections(collections);
    m_persistenceService->saveSmartCollections(m_smartCollections);
    recordSmartCollections(tr("Rename Smart Collection"), before);
}

void AppState::deleteSmartCollection(const QUuid& id)
{
    if (!findIn(m_smartCollections, id))
        return;
    const QList<SmartCollection> before = m_smartCollections;
    QList<SmartCollection> collections = m_smartCollections;
    collections.removeIf([&](const SmartCollection& c) { return c.id == id; });
    setSmartCollections(collections);
    // The selection would otherwise name an id that no longer resolves.
    if (m_sidebarSelection == SidebarItem::smartCollection(id))
        selectFirstSource();
    m_persistenceService->saveSmartCollections(m_smartCollections);
    recordSmartCollections(tr("Delete Smart Collection"), before);
}

// Call this after the change: the state to redo is read from m_smartCollections here, while the
// caller must have copied the state to undo beforehand. Both are whole lists, so one restore step
// serves create, rename and delete.
void AppState::recordSmartCollections(const QString& text, const QList<SmartCollection>& before)
{
    const QList<SmartCollection> after = m_smartCollections;
    const auto restore = [this](const QList<SmartCollection>& collections) {
        setSmartCollections(collections);
        // Undoing a creation or redoing a deletion can take away the selected collection.
        if (m_sidebarSelection && m_sidebarSelection->isSmartCollection() && !selectedSmartCollection())
            selectFirstSource();
        m_persistenceService->saveSmartCollections(m_smartCollections);
    };
    record(text, [restore, before] { restore(before); }, [restore, after] { restore(after); });
}

// Does nothing while a batch or a scan runs, or while the members are empty or unknown.
QCoro::Task<> AppState::toggleSmartCollectionActivation(QUuid id)
{
    const SmartCollection* collection = findIn(m_smartCollections, id);
    if (m_isProcessing || m_isIndexing || !collection)
        co_return;
    const QList<QString> members = smartCollectionMembers(id);
    if (members.isEmpty())
        co_return;
    QList<FontNode> fonts;
    fonts.reserve(members.size());
    for (const QString& path : members)
        fonts.append(FontNode::fromPath(path, false));
    // Only a fully active state switches off; inactive or anything between switches on.
    const bool activate = smartCollectionActivationState(id) != ActivationState::active;
    // Copied before the await, because collection points into a list that may be replaced
    // meanwhile.
    const QString name = collection->name;
    co_await switchFonts(fonts, activate, name);
}

void AppState::requestSidebarRename(const SidebarItem& item)
{
    Q_EMIT sidebarRenameRequested(item);
}
