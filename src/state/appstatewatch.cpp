// SPDX-License-Identifier: GPL-3.0-or-later
// Folders that stay current: watches on the folders that matter, stamp checks for the
// rest, and a refresh of only the folders that changed.
#include "state/appstate.h"

#include "model/counttext.h"
#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "platform/console.h"
#include "scanning/filesystemservice.h"
#include "scanning/libraryscan.h"
#include "services/folderwatchservice.h"

#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

namespace {

// What a folder refresh hands back: the new scan and the active fonts whose files it
// no longer finds.
struct FolderRefresh
{
    LibraryScan scan;
    QList<QString> vanished;
};

FolderRefresh refreshFoldersOf(std::shared_ptr<const FileSystemService> previous, QList<FolderSearchResult> index,
                               QList<FolderSource> sources, QList<CollectionMember> members, QSet<QString> changed,
                               QSet<QString> active)
{
    FolderRefresh result{rescanLibrary(previous, index, sources, members, changed, CancellationToken()), {}};
    for (const QString& path : std::as_const(active)) {
        if (previous->existingPathsContains(path) && !result.scan.scanner->existingPathsContains(path))
            result.vanished.append(path);
    }
    std::sort(result.vanished.begin(), result.vanished.end());
    return result;
}

} // namespace

void AppState::setFolderWatchingEnabled(bool enabled, qsizetype watchBudget)
{
    if (enabled == isFolderWatchingEnabled())
        return;
    if (!enabled) {
        m_folderWatch.reset();
        return;
    }
    m_folderWatch = std::make_unique<FolderWatchService>(watchBudget);
    connect(m_folderWatch.get(), &FolderWatchService::foldersChanged, this, &AppState::refreshFolders);
    connect(m_folderWatch.get(), &FolderWatchService::stampCheckDue, this, &AppState::checkFolderStamps);
    connect(this, &AppState::navigationPathChanged, m_folderWatch.get(), [this] { m_folderWatch->watchFirst(shownFolders()); });
    updateWatches();
}

QList<QString> AppState::shownFolders() const
{
    QList<QString> folders;
    if (const std::optional<FolderSource> source = selectedSource())
        folders.append(FileUrl::normalized(source->path));
    for (const FontNode& node : m_navigationPath) {
        if (node.isDirectory())
            folders.append(node.id());
    }
    return folders;
}

void AppState::updateWatches()
{
    if (!m_folderWatch)
        return;
    QList<QString> first = shownFolders();
    for (const FolderSource& source : std::as_const(m_sources))
        first.append(FileUrl::normalized(source.path));
    m_folderWatch->setFolders(first, m_foldersByDepth);
}

void AppState::refreshFolders(const QSet<QString>& folders)
{
    m_changedFolders.unite(folders);
    runFolderRefresh();
}

QCoro::Task<> AppState::runFolderRefresh()
{
    // A full refresh that is under way sees the changes too, and starts this again
    // once it is applied, for what it may have listed before they happened.
    if (m_folderRefreshRunning || m_isIndexing || m_changedFolders.isEmpty())
        co_return;
    m_folderRefreshRunning = true;
    QPointer<AppState> self(this);
    const int generation = m_libraryGeneration;
    QSet<QString> changed = std::exchange(m_changedFolders, {});
    QList<CollectionMember> members;
    for (const FontCollection& collection : std::as_const(m_collections))
        members.append(collection.members);
    QFuture<FolderRefresh> running = QtConcurrent::run(&refreshFoldersOf, m_fileSystemService, m_searchIndex,
                                                       m_sources, members, changed, m_activatedFonts);
    FolderRefresh refresh = co_await running;
    running = QFuture<FolderRefresh>();
    if (!self)
        co_return;
    m_folderRefreshRunning = false;
    if (generation != m_libraryGeneration) {
        // A full refresh was asked for meanwhile; it replaces this one.
        m_changedFolders.unite(changed);
        QThreadPool::globalInstance()->start([scan = std::move(refresh.scan)]() mutable { scan = {}; });
        co_return;
    }
    applyLibraryScan(std::move(refresh.scan), true);
    withdrawVanishedFonts(refresh.vanished);
    updateFaceIndex();
    if (!m_changedFolders.isEmpty())
        runFolderRefresh();
}

void AppState::withdrawVanishedFonts(const QList<QString>& paths)
{
    if (paths.isEmpty() || !updateActivatedFonts(paths, false))
        return;
    // Their links went with the refresh's look at the active fonts; what the user sees
    // as active follows, and is said once.
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    constexpr qsizetype named = 3;
    QStringList shown = paths.first(qMin(named, paths.size()));
    QString line = CountText::withEnglishPlural(tr("Withdrew %n font(s) deleted from disk: ", nullptr, int(paths.size())),
                                                paths.size())
        + shown.join(QStringLiteral(", "));
    if (paths.size() > named)
        line += tr(" and %n more", nullptr, int(paths.size() - named));
    Console::printLine(line);
}

void AppState::checkFolderStamps()
{
    runStampCheck();
}

QCoro::Task<> AppState::runStampCheck()
{
    if (m_stampCheckRunning || !m_folderWatch)
        co_return;
    m_stampCheckRunning = true;
    QPointer<AppState> self(this);
    QFuture<QSet<QString>> checked = QtConcurrent::run([scanner = m_fileSystemService] {
        return foldersWithNewStamps(*scanner, {}, CancellationToken());
    });
    QSet<QString> changed = co_await checked;
    if (!self)
        co_return;
    m_stampCheckRunning = false;
    if (!changed.isEmpty())
        refreshFolders(changed);
}
