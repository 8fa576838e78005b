// SPDX-License-Identifier: GPL-3.0-or-later
// Sources and the library refresh: a fresh scanner fills on a background thread, and
// only the newest request's result is swapped in.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "services/fontactivating.h"
#include "scanning/filesystemservice.h"
#include "scanning/libraryscan.h"
#include "services/findertagservice.h"

#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

#include <chrono>
#include <utility>

namespace {

// Tearing down a scan frees one allocation per path of the library; that happens on a
// pool thread so the window does not stall at every refresh.
void releaseInBackground(LibraryScan scan)
{
    QThreadPool::globalInstance()->start([scan = std::move(scan)]() mutable { scan = {}; });
}

} // namespace

void AppState::applyLibraryScan(LibraryScan scan, bool keepExistingPath)
{
    LibraryScan previous{std::const_pointer_cast<FileSystemService>(std::exchange(m_fileSystemService, scan.scanner)),
                         std::exchange(m_searchIndex, std::move(scan.index)), std::exchange(m_foldersByDepth, std::move(scan.foldersByDepth))};
    releaseInBackground(std::move(previous));
    m_collectionFontsCache.clear();
    recountActivation();
    m_finderTagService->clearCache();
    m_iconCache.clear();
    m_missingIcons.clear();
    if (keepExistingPath) {
        // The path ends before the first folder or font that is no longer shown where it
        // was; the rest of the path, and the rows of every column, stay as they are.
        if (const std::optional<FolderSource> source = selectedSource()) {
            QString parent = FileUrl::normalized(source->path);
            qsizetype kept = 0;
            for (const FontNode& node : std::as_const(m_navigationPath)) {
                const std::optional<QList<FontNode>> children = m_fileSystemService->childrenCache(parent);
                if (!children || !children->contains(node))
                    break;
                parent = node.id();
                ++kept;
            }
            if (kept < m_navigationPath.size()) {
                setNavigationPath(m_navigationPath.first(kept));
                if (m_activeColumnIndex > 0 && m_activeColumnIndex >= kept)
                    setActiveColumnIndex(int(qMax<qsizetype>(0, kept - 1)));
            }
        }
    }
    setCachedColumns(buildColumns());
    scheduleSearch();
    updateWatches();
    // Fonts deleted or replaced since the last look are brought up to date for other
    // applications too; nothing here waits for it.
    (void)QtConcurrent::run([service = m_fontActivationService] { service->revalidate(); });
}

void AppState::addSource(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    const QString path = FileUrl::pathOf(url);
    for (const FolderSource& source : m_sources) {
        if (source.path == path)
            return;
    }
    const FolderSource source{QUuid::createUuid(), path, FileUrl::lastComponent(path)};
    QList<FolderSource> sources = m_sources;
    sources.append(source);
    setSources(sources);
    refreshFileSystem();
    const bool select = !m_sidebarSelection;
    if (select)
        setSidebarSelection(SidebarItem::source(source.id));
    m_persistenceService->saveSources(m_sources);
    recordSource({source, m_sources.size() - 1, select, {}, 0}, {}, true);
}

void AppState::removeSource(FolderSource source)
{
    if (m_isProcessing || m_isIndexing)
        return;
    setIsProcessing(true);
    // The rest runs as a task of its own; the caller does not wait for it, and it never
    // finishes inside this call (the caller may be walking the list of sources).
    withdrawSource(std::move(source), true);
}

QCoro::Task<> AppState::withdrawSource(FolderSource source, bool record)
{
    QPointer<AppState> self(this);
    QCoro::Task<> yield = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await yield;
    if (!self)
        co_return;
    SourcePlace place;
    place.index = std::find_if(m_sources.cbegin(), m_sources.cend(), [&](const FolderSource& s) { return s.id == source.id; })
                  - m_sources.cbegin();
    if (place.index == m_sources.size()) {
        setIsProcessing(false);
        co_return;
    }
    place.source = m_sources.at(place.index);
    place.selected = m_sidebarSelection == SidebarItem::source(source.id);
    if (place.selected) {
        place.path = m_navigationPath;
        place.column = m_activeColumnIndex;
    }
    const QList<FontNode> active = activeFontsUnder(FileUrl::normalized(source.path));
    const QString label = QStringLiteral("Deactivating");
    co_await batchProcess(active, false, label);
    if (!self)
        co_return;
    QList<QString> deactivated;
    for (const FontNode& font : active) {
        if (!m_activatedFonts.contains(font.id()))
            deactivated.append(font.id());
    }
    QList<FolderSource> sources = m_sources;
    sources.removeIf([&](const FolderSource& s) { return s.id == source.id; });
    setSources(sources);
    if (place.selected) {
        selectFirstSource();
        setNavigationPath({});
        setCachedColumns(buildColumns());
    }
    m_persistenceService->saveSources(m_sources);
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    refreshFileSystem();
    if (record)
        recordSource(place, deactivated, false);
    setIsProcessing(false);
}

void AppState::refreshFileSystem()
{
    if (m_libraryTask)
        m_libraryTask->cancel();
    const int generation = ++m_libraryGeneration;
    QList<CollectionMember> members;
    for (const FontCollection& collection : m_collections)
        members.append(collection.members);
    setIsIndexing(true);
    const CancellationToken token;
    m_libraryTask = token;
    m_pendingRefresh = PendingRefresh{m_sources, std::move(members), generation, token};
    m_refreshPause.start();
}

void AppState::startPendingRefresh()
{
    if (!m_pendingRefresh)
        return;
    PendingRefresh refresh = std::move(*m_pendingRefresh);
    m_pendingRefresh.reset();
    if (refresh.token.isCancelled())
        return;
    runLibraryRefresh(std::move(refresh.sources), std::move(refresh.members), refresh.generation, refresh.token);
}

QCoro::Task<> AppState::runLibraryRefresh(QList<FolderSource> sources, QList<CollectionMember> members,
                                          int generation, CancellationToken token)
{
    QPointer<AppState> self(this);
    QFuture<LibraryScan> scanned = QtConcurrent::run(&scanLibrary, sources, members, token);
    LibraryScan scan = co_await scanned;
    // The future holds a copy of the result; only scan may own it from here on.
    scanned = QFuture<LibraryScan>();
    if (!self || token.isCancelled() || generation != self->m_libraryGeneration) {
        releaseInBackground(std::move(scan));
        co_return;
    }

    applyLibraryScan(std::move(scan), false);
    setIsIndexing(false);
    updateFaceIndex();
    if (!m_changedFolders.isEmpty())
        runFolderRefresh();
}
