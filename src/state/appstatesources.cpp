// SPDX-License-Identifier: GPL-3.0-or-later
// Sources and the library refresh: a fresh scanner fills on a background thread, and
// only the newest request's result is swapped in.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "scanning/filesystemservice.h"
#include "services/findertagservice.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

#include <algorithm>
#include <chrono>

struct AppState::LibraryScan
{
    std::shared_ptr<FileSystemService> scanner;
    QList<FolderSearchResult> index;
};

void AppState::addSource(const QUrl& url)
{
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
    if (!m_sidebarSelection)
        setSidebarSelection(SidebarItem::source(source.id));
    m_persistenceService->saveSources(m_sources);
}

void AppState::removeSource(FolderSource source)
{
    if (m_isProcessing || m_isIndexing)
        return;
    QList<FontNode> active;
    for (const FontNode& font : fontsUnder(FileUrl::normalized(source.path))) {
        if (m_activatedFonts.contains(font.id()))
            active.append(font);
    }
    setIsProcessing(true);

    // The rest runs as a task of its own; the caller does not wait for it.
    [](QPointer<AppState> self, FolderSource source, QList<FontNode> active) -> QCoro::Task<> {
        const QString label = QStringLiteral("Deactivating");
        co_await self->batchProcess(active, false, label);
        if (!self)
            co_return;
        QList<FolderSource> sources = self->m_sources;
        sources.removeIf([&](const FolderSource& s) { return s.id == source.id; });
        self->setSources(sources);
        if (self->m_sidebarSelection == SidebarItem::source(source.id)) {
            if (self->m_sources.isEmpty())
                self->setSidebarSelection(std::nullopt);
            else
                self->setSidebarSelection(SidebarItem::source(self->m_sources.first().id));
            self->setNavigationPath({});
            self->setCachedColumns(self->buildColumns());
        }
        self->m_persistenceService->saveSources(self->m_sources);
        self->m_persistenceService->saveActivatedFonts(self->m_activatedFonts);
        self->refreshFileSystem();
        self->setIsProcessing(false);
    }(QPointer<AppState>(this), std::move(source), std::move(active));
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
    runLibraryRefresh(m_sources, std::move(members), generation, token);
}

QCoro::Task<> AppState::runLibraryRefresh(QList<FolderSource> sources, QList<CollectionMember> members,
                                          int generation, CancellationToken token)
{
    QPointer<AppState> self(this);
    // A burst of requests (several folders added in a row) folds into one scan: each
    // request cancels the one still sleeping here.
    QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(50));
    co_await pause;
    if (!self || token.isCancelled())
        co_return;

    QFuture<LibraryScan> scanned = QtConcurrent::run(&AppState::scanLibrary, sources, members, token);
    LibraryScan scan = co_await scanned;
    if (!self || token.isCancelled() || generation != self->m_libraryGeneration)
        co_return;

    m_fileSystemService = std::move(scan.scanner);
    m_searchIndex = std::move(scan.index);
    m_activationStateCache.clear();
    m_collectionFontsCache.clear();
    m_collectionStateCache.clear();
    m_finderTagService->clearCache();
    m_iconCache.clear();
    m_missingIcons.clear();
    setCachedColumns(buildColumns());
    scheduleSearch();
    setIsIndexing(false);
}

AppState::LibraryScan AppState::scanLibrary(const QList<FolderSource>& sources,
                                            const QList<CollectionMember>& members,
                                            const CancellationToken& token)
{
    auto scanner = std::make_shared<FileSystemService>([token] { return token.isCancelled(); });
    for (const FolderSource& source : sources) {
        if (token.isCancelled())
            break;
        scanner->preScan(FileUrl::fromPath(source.path));
    }
    for (const CollectionMember& member : members) {
        if (token.isCancelled())
            break;
        const QUrl url = FileUrl::fromPath(member.path);
        scanner->recordExistence(url);
        if (member.isDirectory)
            scanner->preScan(url);
    }

    QList<FolderSearchResult> index;
    for (const FolderSource& source : sources) {
        if (token.isCancelled())
            break;
        const QUrl root = FileUrl::fromPath(source.path);
        for (const FontNode& folder : scanner->allFolders(root)) {
            index.append({FolderSearchResult::makeId(source, folder.id()), folder, source,
                          buildNavigationPath(root, folder.url())});
        }
    }
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(index.begin(), index.end(), [&](const FolderSearchResult& a, const FolderSearchResult& b) {
        return collator.compare(a.folder.name(), b.folder.name()) < 0;
    });
    scanner->freeze();
    return {std::move(scanner), std::move(index)};
}
