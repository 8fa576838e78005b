// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/activationstate.h"
#include "state/documentactivation.h"
#include "model/foldersearchresult.h"
#include "model/licensestatus.h"
#include "model/foldersource.h"
#include "model/fontcollection.h"
#include "model/fontnode.h"
#include "model/sidebaritem.h"
#include "model/cancellationtoken.h"
#include "index/facequery.h"
#include "index/libraryhealth.h"
#include "index/smartcollection.h"
#include "state/activefontcounts.h"
#include "state/fontsearchstate.h"

#include <QCollator>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <atomic>
#include <memory>
#include <optional>

struct DroppedItem;
class FaceIndex;
class FileSystemService;
class FinderTagService;
class FolderWatchService;
struct LibraryScan;
class FontActivating;
class FontPreviewService;
class FontRegistry;
class PersistenceService;

// The one observable model of the application. Views read its published properties,
// each with a change signal, and call its operations; besides, every published change
// but the progress of a batch (processingProgress and processingMessage, which change
// with every chunk) also emits changed(), so a view that draws many of them can listen
// to one signal.
//
// Everything here runs on the GUI thread. Long work (the library scan, activation
// chunks, the restore's existence check, the folder search) runs on background threads
// on copies of the data and hands its results back; stale results are dropped by a
// cancellation token and, for the library, a generation counter.
class AppState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppState)

    Q_PROPERTY(QList<FolderSource> sources READ sources NOTIFY sourcesChanged)
    Q_PROPERTY(QList<FontCollection> collections READ collections NOTIFY collectionsChanged)
    Q_PROPERTY(std::optional<SidebarItem> sidebarSelection READ sidebarSelection WRITE setSidebarSelection NOTIFY sidebarSelectionChanged)
    Q_PROPERTY(QList<FontNode> navigationPath READ navigationPath WRITE setNavigationPath NOTIFY navigationPathChanged)
    Q_PROPERTY(int activeColumnIndex READ activeColumnIndex WRITE setActiveColumnIndex NOTIFY activeColumnIndexChanged)
    Q_PROPERTY(QList<QList<FontNode>> cachedColumns READ cachedColumns WRITE setCachedColumns NOTIFY cachedColumnsChanged)
    Q_PROPERTY(QSet<QString> activatedFonts READ activatedFonts NOTIFY activatedFontsChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(double processingProgress READ processingProgress NOTIFY processingProgressChanged)
    Q_PROPERTY(QString processingMessage READ processingMessage NOTIFY processingMessageChanged)
    Q_PROPERTY(QString previewText READ previewText WRITE setPreviewText NOTIFY previewTextChanged)
    Q_PROPERTY(double previewSize READ previewSize WRITE setPreviewSize NOTIFY previewSizeChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QList<FolderSearchResult> searchResults READ searchResults NOTIFY searchResultsChanged)
    Q_PROPERTY(bool isSearchingFolders READ isSearchingFolders NOTIFY isSearchingFoldersChanged)
    Q_PROPERTY(bool isIndexing READ isIndexing NOTIFY isIndexingChanged)
    Q_PROPERTY(bool shouldFocusBrowser READ shouldFocusBrowser WRITE setShouldFocusBrowser NOTIFY shouldFocusBrowserChanged)
    Q_PROPERTY(FaceIndexProgress faceIndexProgress READ faceIndexProgress NOTIFY faceIndexProgressChanged)
    Q_PROPERTY(bool shouldFocusSidebar READ shouldFocusSidebar WRITE setShouldFocusSidebar NOTIFY shouldFocusSidebarChanged)

public:
    // Takes the services it works with, none of them null; the application shell makes
    // the real ones (Application::makeState()), tests may hand in their own. The preview
    // service must draw into fontRegistry. The face index is the user's
    // (FaceIndex::defaultPath()) unless one is handed in. Creates an empty frozen
    // scanner; reads no file and starts no task.
    AppState(std::shared_ptr<FontActivating> fontActivationService,
             std::shared_ptr<PersistenceService> persistenceService,
             std::shared_ptr<FinderTagService> finderTagService,
             std::shared_ptr<FontRegistry> fontRegistry,
             std::shared_ptr<FontPreviewService> previewService,
             std::shared_ptr<FaceIndex> faceIndex = nullptr,
             QObject* parent = nullptr);
    ~AppState() override;

    // Published fields.
    const QList<FolderSource>& sources() const { return m_sources; }
    const QList<FontCollection>& collections() const { return m_collections; }
    const std::optional<SidebarItem>& sidebarSelection() const { return m_sidebarSelection; }
    void setSidebarSelection(const std::optional<SidebarItem>& selection);
    const QList<FontNode>& navigationPath() const { return m_navigationPath; }
    void setNavigationPath(const QList<FontNode>& path);
    int activeColumnIndex() const { return m_activeColumnIndex; }
    void setActiveColumnIndex(int index);
    const QList<QList<FontNode>>& cachedColumns() const { return m_cachedColumns; }
    void setCachedColumns(const QList<QList<FontNode>>& columns);
    const QSet<QString>& activatedFonts() const { return m_activatedFonts; }
    bool isProcessing() const { return m_isProcessing; }
    double processingProgress() const { return m_processingProgress; }
    const QString& processingMessage() const { return m_processingMessage; }
    const QString& previewText() const { return m_previewText; }
    void setPreviewText(const QString& text);
    double previewSize() const { return m_previewSize; }
    void setPreviewSize(double size);
    // Whether the preview and the comparison show the sample at a row of sizes instead
    // of at the preview size. Shared by every pane for the session; not stored.
    bool showsWaterfall() const { return m_showsWaterfall; }
    void setShowsWaterfall(bool value);
    const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    const QList<FolderSearchResult>& searchResults() const { return m_searchResults; }
    // The folder names that more than one of searchResults() has.
    const QSet<QString>& searchResultsSharedNames() const { return m_searchSharedNames; }
    bool isSearchingFolders() const { return m_isSearchingFolders; }
    bool isIndexing() const { return m_isIndexing; }
    bool shouldFocusBrowser() const { return m_shouldFocusBrowser; }
    void setShouldFocusBrowser(bool value);
    bool shouldFocusSidebar() const { return m_shouldFocusSidebar; }
    void setShouldFocusSidebar(bool value);

    // Set when navigation code moved the selection; the column views scroll the
    // selected row into view and clear it.
    bool shouldScrollToSelection() const { return m_shouldScrollToSelection; }
    void setShouldScrollToSelection(bool value) { m_shouldScrollToSelection = value; }
    const std::optional<SidebarItem>& programmaticNavTarget() const { return m_programmaticNavTarget; }
    void setProgrammaticNavTarget(const std::optional<SidebarItem>& target) { m_programmaticNavTarget = target; }

    // Derived values, computed on every read.
    std::optional<FolderSource> selectedSource() const;
    std::optional<FontCollection> selectedCollection() const;
    std::optional<FontNode> selectedFont() const;
    bool isSearching() const;

    // The scanner of the last applied library refresh: an immutable snapshot of one
    // scan. Each applied refresh replaces it with a new one and never changes the old
    // one, so a holder keeps reading the scan it was given; the new one is in
    // place when cachedColumnsChanged() is emitted for it. Never null.
    std::shared_ptr<const FileSystemService> fileSystemService() const { return m_fileSystemService; }
    // The services the state was given. Views read and write licence tags through
    // licenseStatus() and setLicenseStatus(), never through the tag service.
    FinderTagService& finderTagService() const { return *m_finderTagService; }
    FontRegistry& fontRegistry() const { return *m_fontRegistry; }
    FontPreviewService& previewService() const { return *m_previewService; }
    PersistenceService& persistenceService() const { return *m_persistenceService; }

    // What the library knows about a path, for the views: the last applied scan and the
    // items' tags. Paths are normalised through a file URL first.
    // The number of fonts the scan found below the folder; 0 for a folder it does not know.
    int fontCount(const QString& folderPath) const;
    // Whether the scan found something at the path (or a collection member's check did).
    bool pathExists(const QString& path) const;
    // The licence status in the item's tags (LicenseStatus::none without one).
    LicenseStatus licenseStatus(const QString& path) const;
    // The state of the fonts below the folder, as activationState() of its node.
    ActivationState folderActivationState(const QString& folderPath) const;

    // Licence tags: replaces each item's licence tags with those of status, keeping its
    // other tags, then emits licenseStatusChanged() with the items' paths. A write that
    // fails is reported in one line by the tag service and leaves that item's tags as
    // they were; its path is still in the signal, so views read them again either way.
    void setLicenseStatus(const QList<QUrl>& urls, LicenseStatus status);

    // Start-up: reads the stored library, selects the first source, starts the first
    // refresh and the restore of the activated fonts. Only the first call does anything.
    void loadPersistedState();

    // Sources and library refresh.
    void addSource(const QUrl& url);
    void removeSource(FolderSource source);
    void refreshFileSystem();

    // Undo and redo of the library's changes: activation and deactivation (also of a
    // collection and "Deactivate All Fonts"), licence statuses, the collections'
    // creation, names, icons, deletion and members, the smart collections' creation,
    // names and deletion, adding and removing sources, and drops. Each command is named for its menu item ("Deactivate All Fonts"). Undoing a
    // batch runs as a batch, with its progress. What changed on disk since (a font file
    // that went, a folder whose tags another program changed, a dropped copy edited
    // since) is left alone and named in one line. Nothing happens while a batch, a
    // refresh or a drop runs (canUndoNow()).
    const QUndoStack& undoStack() const { return m_undoStack; }
    bool canUndoNow() const;
    void undo();
    void redo();

    // Folders that stay current. Off until switched on (the application does at start;
    // tests that want it too). While on, changes in the scanned folders reach the tree
    // by themselves: folders an inotify watch covers at once, the others at the next
    // stamp check (checkFolderStamps(), which the window calls when it gains focus, and
    // every few minutes). A change is applied as a refresh of the folders concerned that
    // keeps the path, the columns' rows and their scroll where they still exist; an
    // active font whose file went is withdrawn and reported in one line.
    // watchBudget < 0 takes the service's share of the system's limit.
    void setFolderWatchingEnabled(bool enabled, qsizetype watchBudget = -1);
    bool isFolderWatchingEnabled() const { return m_folderWatch != nullptr; }
    // Null while watching is off.
    const FolderWatchService* folderWatchService() const { return m_folderWatch.get(); }
    // Looks at every scanned folder's stamp in the background and refreshes the ones
    // that changed. Does nothing while a check runs.
    void checkFolderStamps();
    // Lists the folders named again (and what lies above them), keeping the rest of the
    // last scan. Requests while one runs are gathered into the next; during a full
    // refresh they wait for it.
    void refreshFolders(const QSet<QString>& folders);

    // Fonts and folders dropped from a file manager: copied (or, with move, moved) into
    // folder on a background thread, never replacing anything ("Serif (2).ttf"), and
    // shown at once. From a few dozen items on, the progress card shows the copy. Items
    // that fail are said in one line for the drop. Does nothing while a batch runs.
    // Undone, the copies go to the desktop's trash and moved items back where they came
    // from, each only if it is still what was dropped and its old place is free.
    QCoro::Task<> dropFiles(QStringList paths, QString folder, bool move);
    // The folder a browser column shows: the selected source's for the first, the
    // path's folder before it for the others; empty when there is none.
    QString columnFolder(int column) const;

    // Column navigation.
    QList<QList<FontNode>> buildColumns() const;
    std::optional<FontNode> selectedNode(int atColumn) const;
    void selectNode(const FontNode& node, int atLevel);
    void handleArrowUp();
    void handleArrowDown();
    void handleArrowRight();
    void handleArrowLeft();
    // The chain of folder nodes from just below root down to target; empty when target
    // is not below root. Pure: safe on any thread.
    static QList<FontNode> buildNavigationPath(const QUrl& from, const QUrl& to);
    void navigateToMember(const CollectionMember& member);
    // The sidebar's selection handler: a selection that navigation code made keeps the
    // path it set; any other resets the browser.
    void handleSidebarSelectionChange();

    // Activation.
    ActivationState activationState(const FontNode& node) const;
    QCoro::Task<> toggleActivation(FontNode node);
    // Many nodes at once (a selection): one batch over all their fonts, saved once and
    // undone in one step. Activates unless every font among them is active, as a partly
    // active folder does. A list of one node is toggleActivation() of that node.
    QCoro::Task<> toggleActivation(QList<FontNode> nodes);
    // The state of the fonts of many nodes together, as one folder holding them would
    // have it.
    ActivationState activationState(const QList<FontNode>& nodes) const;
    QCoro::Task<> deactivateAllFonts();

    // Collections.
    void createCollection(const QString& name);
    void deleteCollection(const FontCollection& collection);
    void renameCollection(const QUuid& id, const QString& to);
    void sortCollections();
    void setCollectionIcon(const QUuid& id, const std::optional<QString>& path);
    void addToCollection(const QUuid& id, const FontNode& node);
    void removeFromCollection(const QUuid& id, const CollectionMember& member);
    // The same for many at once, as one change: saved once, undone in one step. Nodes
    // the collection holds already are left out.
    void addToCollection(const QUuid& id, const QList<FontNode>& nodes);
    void removeFromCollection(const QUuid& id, const QList<CollectionMember>& members);
    QList<FontNode> allFontsInCollection(const FontCollection& collection) const;
    QList<CollectionMember> sortedMembers(const FontCollection& collection) const;
    std::optional<QImage> collectionIcon(const QUrl& at) const;
    ActivationState collectionActivationState(const FontCollection& collection) const;
    QCoro::Task<> toggleCollectionActivation(FontCollection collection);
    // The favourites rule: a name equal to "Favorites", ignoring case.
    bool isFavorites(const QString& name) const;

    // Smart collections: stored face queries whose members are the font files with a
    // face that matches now, kept in smart_collections.json and sorted by name. Their
    // members are found again on the index's worker after every change that can alter
    // them (an update of the face index, the activated fonts, licence tags, the
    // sources), a burst of changes folded into one pass; a query on activation waits
    // for a running batch to end. Each collection whose members changed is named by
    // smartCollectionMembersChanged(). Members cannot be edited. Creating, renaming and
    // deleting are undoable.
    const QList<SmartCollection>& smartCollections() const { return m_smartCollections; }
    std::optional<SmartCollection> smartCollection(const QUuid& id) const;
    std::optional<SmartCollection> selectedSmartCollection() const;
    // Stores the query (without a limit) under name, on one line (simplified()) and made
    // unique among the smart collections ("Sans 2"; "Smart Collection" when empty), selects it and returns
    // its id.
    QUuid createSmartCollection(const QString& name, FaceQuery query);
    // The name is simplified() too; an empty one or an unknown id changes nothing.
    void renameSmartCollection(const QUuid& id, const QString& to);
    void deleteSmartCollection(const QUuid& id);
    // The member files, in the order of the query's answer (by family and style); empty
    // until the first pass for the collection is done (hasSmartCollectionMembers()).
    QList<QString> smartCollectionMembers(const QUuid& id) const;
    qsizetype smartCollectionCount(const QUuid& id) const;
    bool hasSmartCollectionMembers(const QUuid& id) const;
    ActivationState smartCollectionActivationState(const QUuid& id) const;
    // Activates all members, or deactivates them when all are active, as one batch with
    // its progress, undoable like a collection's toggle. Nothing while a batch or a
    // refresh runs, or when there are no members.
    QCoro::Task<> toggleSmartCollectionActivation(QUuid id);
    // Asks the sidebar to open the rename field of the item's row, as after creating a
    // smart collection from a search, which names it after the query first.
    void requestSidebarRename(const SidebarItem& item);

    // Comparison: the font files shown side by side, by path, in the user's order, kept
    // in comparison.json. Every change is saved at once and announced with
    // comparisonChanged(). When it empties while selected, the first source is selected.
    const QList<QString>& comparison() const { return m_comparison; }
    bool isInComparison(const QString& path) const { return m_comparison.contains(path); }
    bool isComparisonSelected() const;
    // Appends the fonts that are not compared yet; folders are left out. Returns how
    // many were added.
    qsizetype addToComparison(const QList<FontNode>& nodes);
    void removeFromComparison(const QString& path);
    // Moves the font at from to index to (both clamped to the list).
    void moveInComparison(qsizetype from, qsizetype to);
    void clearComparison();
    // Shows a compared font in the browser, as a collection member would.
    void openComparedFont(const QString& path);

    // Folder search.
    void navigateToSearchResult(const FolderSearchResult& result);

    // Font search: the faces of the face index that match the search field's text and
    // the filters, grouped into families (FamilySearch::run). Runs on a worker as soon as
    // the text, the filters or the index change, cancelling the search before; the
    // results of one text and filter set are published at once, then the counts.
    // isSearching() is also true while the search is open with an empty text (every
    // face is then a candidate).
    const FontSearchFilters& fontSearchFilters() const { return m_fontSearch.filters; }
    void setFontSearchFilters(const FontSearchFilters& filters);
    bool isFontSearchOpen() const { return m_fontSearch.open; }
    void setFontSearchOpen(bool open);
    const FamilySearchResult& fontSearchResults() const { return m_fontSearch.results; }
    bool isSearchingFonts() const { return m_fontSearch.searching; }
    // The faces each set filter leaves with the ones before it (by FontFilter), -1 for
    // one that is not set or not counted yet; the number of faces the whole search
    // matches, -1 until counted.
    qint64 fontFilterCount(FontFilter filter) const { return m_fontSearch.counts.at(int(filter)); }
    qint64 fontSearchFaceCount() const { return m_fontSearch.total; }
    // The languages, scripts, features and formats the index holds, for the filters.
    const FaceVocabulary& fontSearchVocabulary() const { return m_fontSearch.vocabulary; }
    // The search as it stands, as one query without a limit.
    FaceQuery currentFontQuery() const;
    // Leaves the search and shows the font file in the browser, as a folder hit does.
    void navigateToFace(const QString& path);

    // Operations on paths for other programs (the session bus and the command line).
    // A path must be absolute and name an existing font file or folder in one of the
    // sources. Those that wait do so until no batch or library refresh runs, then act
    // without a pause before their batch starts, so two batches never interleave; they
    // give up with "Quillery is busy" after timeoutMs. Failures come back one line each,
    // in the order of the paths; an empty list means success.
    QCoro::Task<QStringList> setActivation(QStringList paths, bool activate, int timeoutMs = 600000);
    // For each path: "active", "inactive", "partly active" (a folder with some fonts
    // active) or "not in any source"; a path that cannot be looked at (relative, missing,
    // too long) gets an empty text and a line in failures.
    QStringList pathStates(const QStringList& paths, QStringList* failures) const;
    // The active fonts' paths, sorted.
    QStringList activeFontPaths() const;
    // Adds an existing folder as a source; the failure line, or an empty text.
    QString addSourceAt(const QString& path);
    // Selects the source holding path and opens the browser on it; the failure line, or
    // an empty text.
    QString showPath(const QString& path);
    // True once neither a batch nor a library refresh runs (at once when none does), nor,
    // with faceIndexToo, an update of the face index; false when that did not happen
    // within timeoutMs.
    QCoro::Task<bool> untilIdle(int timeoutMs, bool faceIndexToo = false);
    // Reads the fonts a document names (DocumentFontReader), looks each up in the face
    // index of the sources (a family with its weight and slant, else the name as a
    // PostScript name, a full name, or a family followed by a style), activates the
    // files that hold them and says how it went. Waits as setActivation() does, and for
    // a running face index update too.
    QCoro::Task<DocumentActivation> activateFontsFor(QString document, int timeoutMs = 600000);
    // Why a path from another program cannot be used (relative, empty, too long,
    // missing), as the line to show; empty when it can.
    static QString pathProblem(const QString& path);
    // The longest path, in UTF-8 bytes, that pathProblem() accepts.
    static constexpr qsizetype maximumPathBytes = 4096;

    // The face index: what every face of every font file in the library is. It brings
    // itself up to date in the background after every applied library refresh (only new
    // and changed files are read) and survives restarts in the cache folder. These are
    // the only ways in: no view opens the index itself.
    //
    // How far the running update has come; updating is false between updates.
    const FaceIndexProgress& faceIndexProgress() const { return m_faceIndexProgress; }
    // The faces that match, found on a worker thread; the caller's thread never waits.
    // The state-level fields of the query are answered here: active against
    // activatedFonts() at the time of the call, sources against sources(), licence
    // statuses against the tags of the source folders and the folders below them. A
    // query asked while an update runs sees the batches committed so far. Cancelling
    // the token makes the task finish soon with cancelled set.
    QCoro::Task<FaceQueryResult> queryFaces(FaceQuery query, CancellationToken token = {});
    // Faces grouped by identical content or by equal PostScript names, on a worker.
    QCoro::Task<QList<FaceGroup>> faceGroups(FaceGrouping grouping, CancellationToken token = {});
    // The unreadable font files with their reasons, on a worker.
    QCoro::Task<QList<UnreadableFontFile>> unreadableFonts();
    // Where the list of unreadable fonts is written after an update that met new ones.
    QString unreadableFontsListPath() const;
    // Starts an update of the face index against the current scan, cancelling a running
    // one. Called after every applied refresh; returns at once.
    void updateFaceIndex();

    // The library's health: duplicate files, versions of one font and the name
    // conflicts of the active fonts, computed on a worker from the face index (and a
    // fresh fontconfig) after the index or the activated fonts change.
    const LibraryHealthReport& libraryHealth() const { return m_libraryHealth; }
    // Another file that answers the same family and style as a face of the font at path:
    // an active font, else one installed outside Quillery; empty when none. Found on a
    // worker from the last health pass.
    QCoro::Task<QString> nameRival(QString path);
    // The fonts of the last batch that other programs do not see as the batch left
    // them, each with a reason; checked with a fresh fontconfig after every batch.
    const QList<VisibilityProblem>& visibilityProblems() const { return m_visibilityProblems; }
    void dismissVisibilityProblems();
    // Starts a health pass now, cancelling a running one; returns at once.
    void updateLibraryHealth();
    void yieldLibraryHealth();
    // Activates the font at keep and deactivates the others, in one batch that undoes as
    // one ("Keep %1 Active"). Nothing happens while a batch or the index update runs.
    // Files are never moved or deleted.
    QCoro::Task<> keepOnlyActive(QString keep, QList<QString> others);

Q_SIGNALS:
    void changed();
    void sourcesChanged();
    void collectionsChanged();
    void sidebarSelectionChanged();
    void navigationPathChanged();
    void activeColumnIndexChanged();
    void cachedColumnsChanged();
    void activatedFontsChanged();
    void isProcessingChanged();
    void processingProgressChanged();
    void processingMessageChanged();
    void previewTextChanged();
    void previewSizeChanged();
    void showsWaterfallChanged();
    void searchQueryChanged();
    void searchResultsChanged();
    void isSearchingFoldersChanged();
    void isIndexingChanged();
    void shouldFocusBrowserChanged();
    void shouldFocusSidebarChanged();
    void comparisonChanged();
    // The list of smart collections: added, renamed, removed or reordered.
    void smartCollectionsChanged();
    // The members (and with them the count) of this smart collection changed.
    void smartCollectionMembersChanged(const QUuid& id);
    void sidebarRenameRequested(const SidebarItem& item);
    // The licence status of these items (normalised paths) may have changed.
    void licenseStatusChanged(const QList<QString>& paths);
    void faceIndexProgressChanged();
    void fontSearchFiltersChanged();
    void fontSearchOpenChanged();
    void fontSearchResultsChanged();
    void isSearchingFontsChanged();
    void fontFilterCountsChanged();
    void fontSearchVocabularyChanged();
    // An update of the face index committed changes: earlier query answers may be stale.
    void faceIndexChanged();
    void libraryHealthChanged();
    void visibilityProblemsChanged();

private:
    template<typename T>
    void publish(T& field, const T& value, void (AppState::*signal)());
    // Setters of the fields that only the state itself writes.
    void setSources(const QList<FolderSource>& sources);
    void setCollections(const QList<FontCollection>& collections);
    void setActivatedFonts(const QSet<QString>& fonts);
    void setIsProcessing(bool value);
    void setProcessingProgress(double value);
    void setProcessingMessage(const QString& message);
    void setSearchResults(const QList<FolderSearchResult>& results, const QSet<QString>& sharedNames);
    void setIsSearchingFolders(bool value);
    void setIsIndexing(bool value);
    void setComparison(const QList<QString>& paths);
    void activatedFontsDidChange();

    // Adds or removes paths in place and keeps the activation counts. Returns false,
    // changing nothing, when no path changes membership. Tells nobody: the caller
    // publishes the change with activatedFontsDidChange().
    bool updateActivatedFonts(const QList<QString>& paths, bool activate);
    // Keeps the active counts of folders and cached collections current for one font
    // that joined (+1) or left (-1) the activated fonts.
    void countActivation(const QString& path, int delta);
    // The counts afresh, after the activated fonts or the scanner were replaced.
    void recountActivation();

    // Applies edit to a copy of the collection with this id and assigns the list when
    // edit returns true. False when there is no such collection or edit declined.
    template<typename Edit>
    bool editCollection(const QUuid& id, Edit edit);
    QList<FontNode> fontsUnder(const QString& folderPath) const;
    // The fonts the nodes stand for (a font itself, every font below a folder), each once.
    QList<FontNode> fontsOf(const QList<FontNode>& nodes) const;
    // The active ones of the fonts below the folder, in browser order.
    QList<FontNode> activeFontsUnder(const QString& folderPath) const;
    qsizetype activeCount(const QList<FontNode>& fonts) const;
    // The nodes in order with every later copy of an id left out.
    static QList<FontNode> withoutDuplicates(const QList<FontNode>& nodes);
    // After the selected sidebar item went away: the first source, or nothing.
    void selectFirstSource();
    QCoro::Task<> toggleFolder(FontNode folder);
    QCoro::Task<> batchProcess(QList<FontNode> fonts, bool activate, QString label);
    // A batch over the fonts, then the save and one undo step named for name.
    QCoro::Task<> switchFonts(QList<FontNode> fonts, bool activate, QString name);
    // One batch that activates some fonts, then, when all of them are active, deactivates
    // others.
    QCoro::Task<> exchangeBatch(QList<FontNode> toActivate, QList<FontNode> toDeactivate, QString label);
    // The source whose folder is path or holds it.
    std::optional<FolderSource> sourceHolding(const QString& path) const;
    // The fonts that activating path means (the font itself, or every font below the
    // folder), or the failure line.
    QString fontsAt(const QString& path, QList<FontNode>* fonts) const;
    // Starts the scan that the last refreshFileSystem() asked for, once its pause is over.
    void startPendingRefresh();
    // The common end of a full and a folder refresh: swaps the scan in and rebuilds what
    // depends on it.
    void applyLibraryScan(LibraryScan scan, bool keepExistingPath);
    QCoro::Task<> runFolderRefresh();
    QCoro::Task<> runStampCheck();
    void updateWatches();
    // The folders whose columns are shown: the selected source's and the path's.
    QList<QString> shownFolders() const;
    void withdrawVanishedFonts(const QList<QString>& paths);
    // Undo: one command class per kind of change (appstateundo*.cpp, appstatedrops.cpp),
    // nested so that a replay goes through the state's own steps. Each record function
    // pushes the command of an operation that is already done; nothing is recorded
    // while a command replays.
    class ActivationCommand;
    class CollectionsCommand;
    class CollectionIconCommand;
    class LicenseCommand;
    class SourceCommand;
    class DropCommand;
    struct SourcePlace
    {
        FolderSource source;
        qsizetype index = 0;
        bool selected = false;
        QList<FontNode> path;
        int column = 0;
    };
    void push(QUndoCommand* command);
    // For a change that two functions undo and redo.
    void record(const QString& text, std::function<void()> undo, std::function<void()> redo);
    void recordLicenseStatus(const QHash<QString, LicenseStatus>& before, LicenseStatus status);
    void recordSource(const SourcePlace& place, const QList<QString>& fonts, bool added);
    // Writes the tags without recording; the paths whose write took.
    QList<QString> writeLicenseStatus(const QList<QString>& paths, LicenseStatus status);
    // The picture a collection's icon file holds and its extension, to put back later.
    struct IconImage
    {
        QByteArray bytes;
        QString extension;
    };
    std::optional<IconImage> storedIcon(const QUuid& id) const;
    bool putCollectionIcon(const QUuid& id, const std::optional<IconImage>& image);
    void recordCollectionIcon(const QUuid& id, const std::optional<IconImage>& before);
    // Removing a source: its active fonts deactivated, then off the list; with record,
    // pushed as a command. isProcessing is already set and is cleared at the end.
    QCoro::Task<> withdrawSource(FolderSource source, bool record);
    // Puts a removed source back where it was (selection and path too) and activates
    // again the fonts that its removal deactivated.
    QCoro::Task<> reinstateSource(SourcePlace place, QList<QString> fonts);
    // Runs step over items on pool threads, a chunk at a time, with the progress card
    // (message with %1 done of %2) from a few dozen items on; every item comes back
    // with its outcome. Shows the folder (and, with originsToo, the items' old folders)
    // at once when it ends.
    using DropStep = void (*)(DroppedItem& item, const QString& folder);
    QCoro::Task<QList<DroppedItem>> runDropSteps(QList<DroppedItem> items, QString folder, DropStep step, QString message,
                                                 bool originsToo);
    QCoro::Task<> replayDrop(std::shared_ptr<QList<DroppedItem>> items, QString folder, bool move, bool forward);
    void recordCollections(const QString& text, const QList<FontCollection>& before);
    void recordActivation(const QString& text, const QList<QString>& changed, bool activated);
    // Records the change of the active fonts since before, as activation or deactivation.
    void recordActivationSince(const QString& activateText, const QString& deactivateText, const QSet<QString>& before);
    QCoro::Task<> replayActivation(QList<QString> paths, bool activate);
    QCoro::Task<> runLibraryRefresh(QList<FolderSource> sources, QList<CollectionMember> members,
                                    int generation, CancellationToken token);
    QCoro::Task<> runRestore(QSet<QString> fontsToRestore);
    void scheduleSearch();
    QCoro::Task<> runSearch(QList<FolderSearchResult> snapshot, QString query, CancellationToken token);
    // Removes spaces and tabs (not line breaks) from both ends.
    static QString trimSpacesAndTabs(const QString& text);
    // Moves the browser to a prepared path inside a source, as a collection member or a
    // search hit does. Takes its arguments by value: clearing the search frees the
    // results a caller may have taken them from.
    void showInBrowser(QUuid sourceId, QList<FontNode> path, bool clearSearch);
    void arrowVertical(bool up);
    void setFaceIndexProgress(const FaceIndexProgress& progress);
    QCoro::Task<> runFaceIndexUpdate(int generation, CancellationToken token);
    FaceScope faceScopeFor(const FaceQuery& query) const;
    void addLicenseScope(FaceScope& scope, const QSet<LicenseStatus>& wanted) const;
    void initLibraryHealth();
    void setSmartCollections(QList<SmartCollection> collections);
    void initSmartCollections();
    // Marks collections whose members must be found again and starts the pause.
    void markSmartCollectionsStale(const std::function<bool(const FaceQuery&)>& affected);
    void startSmartMembersPass();
    QCoro::Task<> runSmartMembers(QList<SmartCollection> collections, CancellationToken token);
    void recordSmartCollections(const QString& text, const QList<SmartCollection>& before);
    void scheduleFontSearch();
    QCoro::Task<> runFontSearch(QString text, FontSearchFilters filters, CancellationToken token);
    void refreshFontSearchVocabulary();
    QCoro::Task<> runLibraryHealth(int generation, CancellationToken token);
    QCoro::Task<> checkVisibility(QList<QString> activated, QList<QString> deactivated, int batch);
    QCoro::Task<> replayExchange(QList<QString> toActivate, QList<QString> toDeactivate);

    // Published fields.
    QList<FolderSource> m_sources;
    QList<FontCollection> m_collections;
    std::optional<SidebarItem> m_sidebarSelection;
    QList<FontNode> m_navigationPath;
    int m_activeColumnIndex = 0;
    QList<QList<FontNode>> m_cachedColumns;
    QSet<QString> m_activatedFonts;
    bool m_isProcessing = false;
    double m_processingProgress = 0;
    QString m_processingMessage;
    QString m_previewText;
    double m_previewSize;
    bool m_showsWaterfall = false;
    QString m_searchQuery;
    QList<FolderSearchResult> m_searchResults;
    QSet<QString> m_searchSharedNames;
    bool m_isSearchingFolders = false;
    bool m_isIndexing = false;
    bool m_shouldFocusBrowser = false;
    bool m_shouldFocusSidebar = false;
    QList<QString> m_comparison;

    // Working state.
    ActiveFontCounts m_activeCounts;
    QList<FolderSearchResult> m_searchIndex;
    std::optional<CancellationToken> m_searchTask;
    std::optional<CancellationToken> m_libraryTask;
    struct PendingRefresh
    {
        QList<FolderSource> sources;
        QList<CollectionMember> members;
        int generation = 0;
        CancellationToken token;
    };
    std::optional<PendingRefresh> m_pendingRefresh;
    QTimer m_refreshPause;
    int m_libraryGeneration = 0;
    std::unique_ptr<FolderWatchService> m_folderWatch;
    QList<QString> m_foldersByDepth;
    QSet<QString> m_changedFolders;
    bool m_folderRefreshRunning = false;
    bool m_stampCheckRunning = false;
    QUndoStack m_undoStack;
    bool m_replaying = false;
    int m_runningDrops = 0;
    bool m_hasLoaded = false;
    // A collection's fonts as allFontsInCollection() gives them, their paths, and how
    // many of them are active (-1 until a row asks).
    struct CollectionFonts
    {
        QList<FontNode> fonts;
        QSet<QString> paths;
        qsizetype active = -1;
    };
    const CollectionFonts& collectionFonts(const FontCollection& collection) const;
    mutable QHash<QUuid, CollectionFonts> m_collectionFontsCache;
    mutable QHash<QUuid, QList<CollectionMember>> m_sortedMembersCache;
    mutable QHash<QString, QImage> m_iconCache;
    mutable QSet<QString> m_missingIcons;
    std::optional<SidebarItem> m_programmaticNavTarget;
    bool m_shouldScrollToSelection = false;
    QCollator m_collator;
    FaceIndexProgress m_faceIndexProgress;
    std::optional<CancellationToken> m_faceIndexTask;
    int m_faceIndexGeneration = 0;
    // Set while a batch runs: the face index pass waits, leaving the disk and the cores
    // to the batch.
    std::shared_ptr<std::atomic<bool>> m_faceIndexPaused = std::make_shared<std::atomic<bool>>(false);
    // Counts the batches begun; a batch's check of what other programs see is moot once
    // another batch has begun.
    int m_batchGeneration = 0;
    LibraryHealthReport m_libraryHealth;
    FontSearchState m_fontSearch;
    QHash<QString, QString> m_namesInUse;
    QList<VisibilityProblem> m_visibilityProblems;
    std::optional<CancellationToken> m_healthTask;
    int m_healthGeneration = 0;
    QTimer m_healthPause;
    QList<SmartCollection> m_smartCollections;
    QHash<QUuid, QList<QString>> m_smartMembers;
    // How many members of each are active; counted when a row asks, dropped whenever
    // the activated fonts or the members change.
    mutable QHash<QUuid, qsizetype> m_smartActiveCounts;
    QSet<QUuid> m_smartStale;      // waiting for the next pass
    QSet<QUuid> m_smartInFlight;   // in the running pass, not answered yet
    std::optional<CancellationToken> m_smartTask;
    QTimer m_smartPause;

    // Services.
    std::shared_ptr<const FileSystemService> m_fileSystemService;
    std::shared_ptr<FontActivating> m_fontActivationService;
    std::shared_ptr<PersistenceService> m_persistenceService;
    std::shared_ptr<FinderTagService> m_finderTagService;
    // Before the preview service, which draws into it, so that it is destroyed after.
    std::shared_ptr<FontRegistry> m_fontRegistry;
    std::shared_ptr<FontPreviewService> m_previewService;
    std::shared_ptr<FaceIndex> m_faceIndex;
};
