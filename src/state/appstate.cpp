// SPDX-License-Identifier: GPL-3.0-or-later
// The state object itself: construction, the published fields and their change hooks,
// and the derived values.
#include "state/appstate.h"

#include "index/faceindex.h"
#include "model/namecollator.h"
#include "persistence/persistenceservice.h"
#include "scanning/filesystemservice.h"
#include "services/findertagservice.h"
#include "services/folderwatchservice.h"
#include "services/fontactivating.h"
#include "services/fontpreviewservice.h"
#include "services/fontregistry.h"

namespace {

std::shared_ptr<const FileSystemService> emptyScanner()
{
    auto scanner = std::make_shared<FileSystemService>();
    scanner->freeze();
    return scanner;
}

} // namespace

AppState::AppState(std::shared_ptr<FontActivating> fontActivationService,
                   std::shared_ptr<PersistenceService> persistenceService,
                   std::shared_ptr<FinderTagService> finderTagService, std::shared_ptr<FontRegistry> fontRegistry,
                   std::shared_ptr<FontPreviewService> previewService, std::shared_ptr<FaceIndex> faceIndex,
                   QObject* parent)
    : QObject(parent)
    , m_previewText(PersistenceService::defaultPreviewText())
    , m_previewSize(PersistenceService::defaultPreviewSize)
    , m_collator(makeNameCollator())
    , m_fileSystemService(emptyScanner())
    , m_fontActivationService(std::move(fontActivationService))
    , m_persistenceService(std::move(persistenceService))
    , m_finderTagService(std::move(finderTagService))
    , m_fontRegistry(std::move(fontRegistry))
    , m_previewService(std::move(previewService))
    , m_faceIndex(faceIndex ? std::move(faceIndex) : std::make_shared<FaceIndex>(FaceIndex::defaultPath()))
{
    Q_ASSERT(m_fontActivationService && m_persistenceService && m_finderTagService && m_fontRegistry && m_previewService);
    Q_ASSERT(&m_previewService->registry() == m_fontRegistry.get());
    // A burst of refresh requests (several folders added in a row) folds into one scan:
    // each request restarts the pause. The pause is the state's own timer rather than a
    // suspended coroutine, so a request still pausing when the state goes leaves nothing
    // behind.
    m_refreshPause.setSingleShot(true);
    m_refreshPause.setInterval(50);
    connect(&m_refreshPause, &QTimer::timeout, this, &AppState::startPendingRefresh);
    initLibraryHealth();
    connect(this, &AppState::faceIndexChanged, this, [this] {
        m_fontSearch.vocabularyStale = true;
        scheduleFontSearch();
    });
    connect(this, &AppState::activatedFontsChanged, this, [this] {
        if (m_fontSearch.filters.active)
            scheduleFontSearch();
    });
    initSmartCollections();
}

AppState::~AppState()
{
    // A running update of the face index stops at its next batch.
    if (m_faceIndexTask)
        m_faceIndexTask->cancel();
    if (m_healthTask)
        m_healthTask->cancel();
    if (m_fontSearch.task)
        m_fontSearch.task->cancel();
    if (m_smartTask)
        m_smartTask->cancel();
}

// Every published setter assigns, then emits the field's signal and changed(), also when
// the value is unchanged: observers are told of assignments, not of differences. The
// plain fields go through publish(); the setters that do more (empty caches, save the
// preference, start a search) emit the same two signals themselves.
template<typename T>
void AppState::publish(T& field, const T& value, void (AppState::*signal)())
{
    field = value;
    Q_EMIT(this->*signal)();
    Q_EMIT changed();
}

void AppState::setSources(const QList<FolderSource>& sources)
{
    publish(m_sources, sources, &AppState::sourcesChanged);
}

void AppState::setCollections(const QList<FontCollection>& collections)
{
    m_collections = collections;
    m_collectionFontsCache.clear();
    m_sortedMembersCache.clear();
    Q_EMIT collectionsChanged();
    Q_EMIT changed();
}

void AppState::setSidebarSelection(const std::optional<SidebarItem>& selection)
{
    publish(m_sidebarSelection, selection, &AppState::sidebarSelectionChanged);
}

void AppState::setNavigationPath(const QList<FontNode>& path)
{
    publish(m_navigationPath, path, &AppState::navigationPathChanged);
}

void AppState::setActiveColumnIndex(int index)
{
    publish(m_activeColumnIndex, qMax(0, index), &AppState::activeColumnIndexChanged);
}

void AppState::setCachedColumns(const QList<QList<FontNode>>& columns)
{
    publish(m_cachedColumns, columns, &AppState::cachedColumnsChanged);
}

void AppState::setActivatedFonts(const QSet<QString>& fonts)
{
    m_activatedFonts = fonts;
    recountActivation();
    activatedFontsDidChange();
}

void AppState::activatedFontsDidChange()
{
    Q_EMIT activatedFontsChanged();
    Q_EMIT changed();
}

void AppState::setIsProcessing(bool value)
{
    m_faceIndexPaused->store(value, std::memory_order_relaxed);
    publish(m_isProcessing, value, &AppState::isProcessingChanged);
}

// The progress of a batch changes with every chunk; only the progress display shows it,
// and telling every view through changed() would redraw them all each time.
void AppState::setProcessingProgress(double value)
{
    m_processingProgress = value;
    Q_EMIT processingProgressChanged();
}

void AppState::setProcessingMessage(const QString& message)
{
    m_processingMessage = message;
    Q_EMIT processingMessageChanged();
}

void AppState::setPreviewText(const QString& text)
{
    m_previewText = text;
    m_persistenceService->savePreviewText(text);
    Q_EMIT previewTextChanged();
    Q_EMIT changed();
}

void AppState::setPreviewSize(double size)
{
    m_previewSize = size;
    m_persistenceService->savePreviewSize(size);
    Q_EMIT previewSizeChanged();
    Q_EMIT changed();
}

void AppState::setShowsWaterfall(bool value)
{
    publish(m_showsWaterfall, value, &AppState::showsWaterfallChanged);
}

void AppState::setSearchQuery(const QString& query)
{
    const bool differs = query != m_searchQuery;
    m_searchQuery = query;
    Q_EMIT searchQueryChanged();
    Q_EMIT changed();
    if (differs) {
        scheduleSearch();
        scheduleFontSearch();
    }
}

void AppState::setSearchResults(const QList<FolderSearchResult>& results, const QSet<QString>& sharedNames)
{
    // Before the signal: the models read both when they take the new results.
    m_searchSharedNames = sharedNames;
    publish(m_searchResults, results, &AppState::searchResultsChanged);
}

void AppState::setIsSearchingFolders(bool value)
{
    publish(m_isSearchingFolders, value, &AppState::isSearchingFoldersChanged);
}

void AppState::setIsIndexing(bool value)
{
    publish(m_isIndexing, value, &AppState::isIndexingChanged);
}

void AppState::setShouldFocusBrowser(bool value)
{
    publish(m_shouldFocusBrowser, value, &AppState::shouldFocusBrowserChanged);
}

void AppState::setShouldFocusSidebar(bool value)
{
    publish(m_shouldFocusSidebar, value, &AppState::shouldFocusSidebarChanged);
}

void AppState::selectFirstSource()
{
    if (m_sources.isEmpty())
        setSidebarSelection(std::nullopt);
    else
        setSidebarSelection(SidebarItem::source(m_sources.first().id));
}

std::optional<FolderSource> AppState::selectedSource() const
{
    if (!m_sidebarSelection || !m_sidebarSelection->isSource())
        return std::nullopt;
    for (const FolderSource& source : m_sources) {
        if (source.id == m_sidebarSelection->id)
            return source;
    }
    return std::nullopt;
}

std::optional<FontCollection> AppState::selectedCollection() const
{
    if (!m_sidebarSelection || !m_sidebarSelection->isCollection())
        return std::nullopt;
    for (const FontCollection& collection : m_collections) {
        if (collection.id == m_sidebarSelection->id)
            return collection;
    }
    return std::nullopt;
}

std::optional<FontNode> AppState::selectedFont() const
{
    if (m_navigationPath.isEmpty() || !m_navigationPath.last().isFont())
        return std::nullopt;
    return m_navigationPath.last();
}

bool AppState::isSearching() const
{
    return !trimSpacesAndTabs(m_searchQuery).isEmpty() || m_fontSearch.open;
}
