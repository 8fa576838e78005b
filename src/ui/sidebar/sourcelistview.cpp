// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/sourcelistview.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/kit/emptystatepanel.h"
#include "ui/kit/folderpanel.h"
#include "ui/kit/listviewaccessible.h"
#include "ui/kit/rowcontextmenu.h"
#include "ui/menus/contextmenus.h"
#include "ui/sidebar/collectionmenu.h"
#include "ui/sidebar/sectionheader.h"
#include "ui/sidebar/sidebardelegate.h"
#include "ui/sidebar/sidebardrop.h"
#include "ui/kit/filedrop.h"
#include "ui/sidebar/sidebarmodel.h"
#include "ui/sidebar/sidebarrowlayout.h"
#include "ui/sidebar/sidebarselectionbinding.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QMimeData>

namespace {

// The sidebar's rows hold widgets (the header rows' buttons, the rename field) that
// Qt's list interface leaves out of the tree.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    // Qt asks a factory about each class name in the object's inheritance chain, the most derived
    // first, so the answer for SourceListView comes before the name QListView is tried. Returning
    // null passes the question on to the next factory.
    if (className == QLatin1String("SourceListView") && object && object->isWidgetType())
        return new ListViewAccessible(static_cast<SourceListView*>(object));
    return nullptr;
}

EmptyStatePanel::Look emptyLook()
{
    return {Icons::Symbol::archiveBoxOutline, 32, EmptyStatePanel::Tone::secondary, 1.0, Typography::Style::headline};
}

} // namespace

// The order matters from setModel() on: it gives the view its selection model, which the binding
// needs, and makes the model's indexes valid for the header widgets. updateEmptyState() runs last
// because rowsReplaced() only reports later changes, not the rows present at the start.
SourceListView::SourceListView(AppState& state, MenuActionHandler& menuHandler, QWidget* parent)
    : QListView(parent)
    , m_state(state)
    , m_menuHandler(menuHandler)
    , m_model(new SidebarModel(state, this))
    , m_delegate(new SidebarDelegate(this))
    , m_emptyState(new EmptyStatePanel(emptyLook(), tr("No Sources"),
                                       tr("Click the + button to add a font folder."), this))
{
    // Once for the process, before Qt's factory answers for QListView.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(tr("Sources and collections"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the platform's edit key starts a rename from user input; a double click does not.
    // startRename() still works, because edit(index) ignores the triggers.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setFrameShape(QFrame::NoFrame);
    // SidebarRowLayout gives headers a height of 26 and source and collection rows 38. With
    // uniform sizes the list would measure one row and use that size for all.
    setUniformItemSizes(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // Drops go onto rows or into the whole list, never between two rows, so Qt's insertion mark
    // would mislead. The delegate highlights the target row instead; see showDropTarget().
    setDropIndicatorShown(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);

    new SidebarSelectionBinding(state, *m_model, *this);
    connect(m_delegate, &SidebarDelegate::activationRequested, this, &SourceListView::toggleActivation);
    // After the view's own handling of the signal, which setItemDelegate() connected.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, m_delegate, &SidebarDelegate::applyPendingEdit);
    connect(m_model, &SidebarModel::rowsReplaced, this, &SourceListView::updateEmptyState);
    connect(&state, &AppState::shouldFocusSidebarChanged, this, &SourceListView::focusRequested);
    connect(&state, &AppState::sidebarRenameRequested, this,
            qOverload<const SidebarItem&>(&SourceListView::startRename));
    placeHeaders();
    updateEmptyState();
}

SourceListView::~SourceListView() = default;

// Called once. The view takes ownership of both widgets and ties them to persistent indexes, so a
// header follows its row: with two sources the Collections header sits at row 3, and after a third
// is added at row 4. This holds only because the model never removes the header rows; a removed
// row would take its widget along.
void SourceListView::placeHeaders()
{
    m_sourcesHeader = new SectionHeader(tr("Sources"), tr("Add a font folder source"), 0);
    connect(m_sourcesHeader, &SectionHeader::triggered, this, &SourceListView::addFolder);
    setIndexWidget(m_model->index(m_model->sourcesHeaderRow()), m_sourcesHeader);
    m_collectionsHeader = new SectionHeader(tr("Collections"), tr("New Collection"),
                                            SidebarRowLayout::collectionsHeaderInset);
    connect(m_collectionsHeader, &SectionHeader::triggered, this, &SourceListView::startNewCollection);
    setIndexWidget(m_model->index(m_model->collectionsHeaderRow()), m_collectionsHeader);
}

bool SourceListView::isEmptyStateShown() const
{
    // isVisible() would also be false while the sidebar itself is not on screen; isHidden() tells
    // only whether the panel was switched off.
    return !m_emptyState->isHidden();
}

void SourceListView::updateEmptyState()
{
    m_emptyState->setVisible(m_model->isEmpty());
    // An item view tells screen readers of its rows only, not of the widgets on it: the
    // empty state's texts reach them as the list's description.
    setAccessibleDescription(m_model->isEmpty()
                                 ? tr("%1. %2").arg(m_emptyState->title(), m_emptyState->description())
                                 : QString());
    // The panel is a child of the view, not of the viewport, so it needs the viewport's geometry
    // in the view's coordinates. Every resize must repeat this, which is why resizeEvent() calls
    // here.
    m_emptyState->fitInto(viewport()->geometry());
}

void SourceListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    updateEmptyState();
}

void SourceListView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    // Only the first show takes the keyboard focus. Hiding and showing the sidebar again later
    // leaves the focus where the user put it.
    if (!m_shownOnce) {
        m_shownOnce = true;
        setFocus(Qt::OtherFocusReason);
    }
}

QModelIndex SourceListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The keyboard steps over the header rows, which cannot be selected.
    const QModelIndex target = QListView::moveCursor(action, modifiers);
    if (!target.isValid() || (target.flags() & Qt::ItemIsSelectable))
        return target;
    // Example with two sources and one collection: the rows are header 0, sources 1 and 2, header
    // 3, collection 4. Down from 2 lands on 3 and goes on to 4. Home lands on 0 and, not counting
    // as upwards, searches down to 1. Up from 1 lands on 0, finds nothing above and stays on the
    // current row.
    const bool upwards = action == MoveUp || action == MovePageUp || action == MovePrevious;
    const int step = upwards ? -1 : 1;
    for (int row = target.row() + step; row >= 0 && row < m_model->rowCount(); row += step) {
        if (m_model->flags(m_model->index(row)) & Qt::ItemIsSelectable)
            return m_model->index(row);
    }
    return currentIndex();
}

QItemSelectionModel::SelectionFlags SourceListView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const
{
    // A click on a header or below the rows keeps the selection; so does Ctrl+click on
    // the selected row: the sidebar always shows what the window shows.
    if (!index.isValid() || !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    // Deselect can arrive combined with other flags such as Rows, so it is tested as a bit, while
    // Toggle is matched only when it stands alone.
    if (flags & QItemSelectionModel::Deselect || flags == QItemSelectionModel::Toggle)
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void SourceListView::focusRequested()
{
    // The request is a flag in the state, not a one-time event. It is lowered once served so that
    // the next request is a change again; a signal caused by lowering it ends at this test.
    if (!m_state.shouldFocusSidebar())
        return;
    setFocus(Qt::OtherFocusReason);
    m_state.setShouldFocusSidebar(false);
}

void SourceListView::addFolder()
{
    const QList<QUrl> urls = FolderPanel::chooseFontFolders(window());
    for (const QUrl& url : urls)
        m_state.addSource(url);
}

void SourceListView::startNewCollection()
{
    m_state.createCollection(tr("New Collection"));
    if (m_state.collections().isEmpty())
        return;
    // The rename goes to the first collection in the list, so it depends on createCollection()
    // putting the new one at the front. The model must also have taken up the new list by now, or
    // startRename() finds no row and does nothing.
    startRename(m_state.collections().first().id);
}

void SourceListView::startRename(const QUuid& collectionId)
{
    startRename(SidebarItem::collection(collectionId));
}

void SourceListView::startRename(const SidebarItem& item)
{
    const int row = m_model->rowOf(item);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row);
    // The row is brought into view before the editor opens on it, since a rename can be asked for
    // an item that is scrolled out of sight.
    scrollTo(index);
    setFocus(Qt::OtherFocusReason);
    edit(index);
}

void SourceListView::pickCollectionIcon(const QUuid& collectionId)
{
    const QString path = FolderPanel::chooseIconFile(window());
    if (!path.isEmpty())
        m_state.setCollectionIcon(collectionId, path);
}

// Reached from the delegate's activation button and from the space bar. The first lookup that
// yields a value decides; a row that is no source, collection or smart collection is left alone.
void SourceListView::toggleActivation(const QModelIndex& index)
{
    if (const auto source = m_model->sourceAt(index.row())) {
        m_state.toggleActivation(FontNode::fromPath(FileUrl::normalized(source->path), true));
    } else if (const auto collection = m_model->collectionAt(index.row())) {
        m_state.toggleCollectionActivation(*collection);
    } else if (const auto smart = m_model->smartCollectionAt(index.row())) {
        m_state.toggleSmartCollectionActivation(smart->id);
    }
}

// The actions hold ids instead of rows or indexes, because rows can shift between opening the menu
// and choosing an entry. Null means that the row has no menu.
std::unique_ptr<QMenu> SourceListView::contextMenuFor(const QModelIndex& index)
{
    if (const auto source = m_model->sourceAt(index.row()))
        return buildSourceContextMenu(m_menuHandler, *source, m_state);
    if (const auto collection = m_model->collectionAt(index.row())) {
        CollectionMenuActions actions;
        actions.rename = [this](const QUuid& id) { startRename(id); };
        actions.setIcon = [this](const QUuid& id) { pickCollectionIcon(id); };
        actions.removeIcon = [this](const QUuid& id) { m_state.setCollectionIcon(id, std::nullopt); };
        actions.remove = [this](const QUuid& id) {
            // The collection is looked up again when the action runs, so a rename or other change
            // made since the menu was built is respected, and one that is already gone is skipped.
            // Returning right after the deletion keeps the loop from walking on through a list
            // that has just changed.
            for (const FontCollection& c : m_state.collections()) {
                if (c.id == id) {
                    m_state.deleteCollection(c);
                    return;
                }
            }
        };
        return buildCollectionContextMenu(*collection, actions);
    }
    if (const auto smart = m_model->smartCollectionAt(index.row())) {
        // The icon actions stay unset: a smart collection offers only renaming and deleting here.
        CollectionMenuActions actions;
        actions.rename = [this](const QUuid& id) { startRename(SidebarItem::smartCollection(id)); };
        actions.remove = [this](const QUuid& id) { m_state.deleteSmartCollection(id); };
        return buildSmartCollectionContextMenu(*smart, actions);
    }
    if (index.row() == m_model->comparisonRow()) {
        auto menu = std::make_unique<QMenu>();
        // The guarded pointer turns null if the state is destroyed while the menu is still around,
        // and the action then does nothing.
        const QPointer<AppState> state(&m_state);
        menu->addAction(tr("Clear Comparison"), [state] {
            if (state)
                state->clearComparison();
        });
        return menu;
    }
    return nullptr;
}

void SourceListView::contextMenuEvent(QContextMenuEvent* event)
{
    showRowContextMenu(this, event, [this](const QModelIndex& index) { return contextMenuFor(index); });
}

void SourceListView::keyPressEvent(QKeyEvent* event)
{
    // While a name is being edited, Right and Space belong to the text field, so a key that
    // reaches the list then must not switch columns or activate fonts.
    if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Right && m_state.selectedSource()) {
            m_state.setActiveColumnIndex(0);
            m_state.setShouldFocusBrowser(true);
            const QList<QList<FontNode>>& columns = m_state.cachedColumns();
            // The first entry is selected only when the browser has no path yet. An existing path
            // is kept, so going back into the browser does not lose the user's place.
            if (m_state.navigationPath().isEmpty() && !columns.isEmpty() && !columns.first().isEmpty())
                m_state.selectNode(columns.first().first(), 0);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Space && currentIndex().isValid()
            && (currentIndex().flags() & Qt::ItemIsSelectable)) {
            toggleActivation(currentIndex());
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

// Shared by dragMoveEvent() and dropEvent(), so the feedback while hovering and the result of the
// drop follow the same rules. The target is set even when the answer is none, and is invalid below
// the rows.
SourceListView::DropKind SourceListView::dropKindAt(const QDropEvent* event, QModelIndex* target) const
{
    const QMimeData* data = event->mimeData();
    const QModelIndex index = indexAt(event->position().toPoint());
    *target = index;
    // Below the rows (where a new user sees "No Sources") folders count as sources too.
    if (!index.isValid())
        return SidebarDrop::hasFileUrls(data) ? DropKind::asSources : DropKind::none;
    const auto kind = index.data(SidebarModel::KindRole).value<SidebarModel::RowKind>();
    if (kind == SidebarModel::RowKind::collection)
        return SidebarDrop::mayHoldPaths(data) ? DropKind::toCollection : DropKind::none;
    // Must come before the next test, which also matches source rows. Paths from outside go into
    // the source's folder; other file URLs on the same row are offered as new sources.
    if (kind == SidebarModel::RowKind::source && !FileDrop::externalPaths(event).isEmpty())
        return DropKind::intoSource;
    if (kind == SidebarModel::RowKind::sourcesHeader || kind == SidebarModel::RowKind::source)
        return SidebarDrop::hasFileUrls(data) ? DropKind::asSources : DropKind::none;
    return DropKind::none;
}

void SourceListView::showDropTarget(const QModelIndex& index)
{
    m_delegate->setDropTarget(index);
    viewport()->update();
}

void SourceListView::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action = SidebarDrop::safeAction(event->possibleActions());
    // This test is wide on purpose: Qt sends move events only to a widget that accepted the enter
    // event, so refusing here would rule out every row. Whether a particular row takes the drop is
    // settled in dragMoveEvent().
    if (action == Qt::IgnoreAction || !SidebarDrop::mayHoldPaths(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
    // The item view scrolls a long list while a drag rests near its edge.
    setState(DraggingState);
}

void SourceListView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class starts the scrolling near the edges; whether the drop is taken is
    // decided here, afterwards.
    QListView::dragMoveEvent(event);
    QModelIndex target;
    const DropKind kind = dropKindAt(event, &target);
    const Qt::DropAction action = SidebarDrop::safeAction(event->possibleActions());
    if (kind == DropKind::none || action == Qt::IgnoreAction) {
        showDropTarget({});
        event->ignore();
        return;
    }
    // New sources join the list as a whole, so no single row is highlighted for them, even when
    // the pointer is over one.
    showDropTarget(kind == DropKind::toCollection || kind == DropKind::intoSource ? target : QModelIndex());
    if (kind == DropKind::intoSource) {
        FileDrop::accept(event, false);
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void SourceListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    showDropTarget({});
    QListView::dragLeaveEvent(event);
}

void SourceListView::dropEvent(QDropEvent* event)
{
    showDropTarget({});
    // The base class's dropEvent() is not called, so its clean-up is done here. Without it the
    // view would stay in the dragging state set on entry and could go on scrolling.
    stopAutoScroll();
    setState(NoState);
    QModelIndex target;
    // The target is worked out afresh from the drop position instead of being remembered from the
    // last move.
    const DropKind kind = dropKindAt(event, &target);
    const Qt::DropAction action = SidebarDrop::safeAction(event->possibleActions());
    if (kind == DropKind::none || action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    if (kind == DropKind::intoSource) {
        if (const std::optional<FolderSource> source = m_model->sourceAt(target.row())) {
            FileDrop::accept(event, true);
            m_state.dropFiles(FileDrop::externalPaths(event), FileUrl::normalized(source->path), FileDrop::wantsMove(event));
        } else {
            event->ignore();
        }
        return;
    }
    if (kind == DropKind::toCollection) {
        const std::optional<FontCollection> collection = m_model->collectionAt(target.row());
        const QUuid id = collection ? collection->id : QUuid();
        // One change for the whole drop: saved once, taken back with one undo.
        m_state.addToCollection(id, SidebarDrop::existingNodes(event->mimeData()));
    } else {
        // Each folder in the drop becomes a source of its own through a separate addSource() call,
        // unlike the single call for a collection above.
        for (const FontNode& folder : SidebarDrop::existingFolders(event->mimeData()))
            m_state.addSource(folder.url());
    }
    event->setDropAction(action);
    event->accept();
}
