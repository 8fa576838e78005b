// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/collectiondetailview.h"

#include "state/appstate.h"
#include "ui/collections/collectionheader.h"
#include "ui/collections/collectionpanelayout.h"
#include "ui/collections/collectionmemberlistview.h"
#include "ui/kit/emptystatepanel.h"

#include <QStackedWidget>

namespace {

// Gives back a copy, so the result doesn't depend on the state's list staying as it is. An id that
// matches no collection, such as one just deleted, gives nullopt, and each caller has to handle
// that.
std::optional<FontCollection> findCollection(const AppState& state, const QUuid& id)
{
    for (const FontCollection& collection : state.collections()) {
        if (collection.id == id)
            return collection;
    }
    return std::nullopt;
}

} // namespace

// The pane stores only the collection's id and looks the collection up again in each handler, so
// there is no copy to go stale. Only a change of the collections can alter which page is shown, so
// that signal runs refresh; the other three affect counts, button and icon and need just
// refreshHeader.
CollectionDetailView::CollectionDetailView(AppState& state, MenuActionHandler& menuHandler, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_header(new CollectionHeader(this))
    , m_body(new QStackedWidget(this))
    , m_empty(new EmptyStatePanel({Icons::fromSystemName(u"square.stack.3d.up"), 40, EmptyStatePanel::Tone::secondary,
                                   0.5, Typography::Style::headline},
                                  tr("No Items in Collection"),
                                  tr("Browse your sources and right-click fonts\nor folders to add them to "
                                     "this collection."),
                                  m_body))
    , m_list(new CollectionMemberListView(state, menuHandler, m_body))
{
    setAccessibleName(tr("Collection"));
    layOutCollectionPane(*this, m_header, m_body, m_empty, m_list);

    connect(m_header, &CollectionHeader::toggleRequested, this, &CollectionDetailView::toggleAll);
    // The list's model connected to this signal earlier, while m_list was constructed, and Qt
    // calls slots in the order of connection, so the rows are reloaded before the page is chosen.
    connect(&state, &AppState::collectionsChanged, this, &CollectionDetailView::refresh);
    connect(&state, &AppState::activatedFontsChanged, this, &CollectionDetailView::refreshHeader);
    connect(&state, &AppState::isIndexingChanged, this, &CollectionDetailView::refreshHeader);
    connect(&state, &AppState::cachedColumnsChanged, this, &CollectionDetailView::refreshHeader);
    // No id is set yet, so this starts the pane with a blank header and the empty page.
    refresh();
}

CollectionDetailView::~CollectionDetailView() = default;

void CollectionDetailView::setCollectionId(const QUuid& id)
{
    m_collectionId = id;
    // Also completes a removal still being animated in the collection that was shown until now.
    m_list->setCollectionId(id);
    refresh();
}

bool CollectionDetailView::isEmptyStateShown() const
{
    // Page 0 is the empty state because layOutCollectionPane adds it first.
    return m_body->currentIndex() == 0;
}

void CollectionDetailView::refresh()
{
    const std::optional<FontCollection> collection = findCollection(m_state, m_collectionId);
    // An unknown collection and one without members both give page 0. Members missing from disk
    // still count: a collection of three missing files shows the list, where they can be removed.
    m_body->setCurrentIndex(collection && !collection->members.isEmpty() ? 1 : 0);
    refreshHeader();
}

void CollectionDetailView::refreshHeader()
{
    const std::optional<FontCollection> collection = findCollection(m_state, m_collectionId);
    if (!collection) {
        m_header->setName(QString());
        m_header->setCounts(0, 0);
        m_header->setAllActive(false);
        m_header->setIcon({});
        return;
    }
    m_header->setName(collection->name);
    // The two numbers count different things: two members that together yield 12 fonts give 12 and
    // 2.
    m_header->setCounts(int(m_state.allFontsInCollection(*collection).size()), int(collection->members.size()));
    // A partly active collection counts as not all active, so the button then offers to activate.
    m_header->setAllActive(m_state.collectionActivationState(*collection) == ActivationState::active);
    m_header->setIcon(collectionIconOf(m_state, *collection));
}

void CollectionDetailView::toggleAll()
{
    if (const std::optional<FontCollection> collection = findCollection(m_state, m_collectionId))
        m_state.toggleCollectionActivation(*collection);
}
