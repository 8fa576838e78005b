// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/panes.h"

#include "state/appstate.h"
#include "ui/browser/columnbrowserview.h"
#include "ui/compare/comparisonview.h"
#include "ui/collections/collectiondetailview.h"
#include "ui/collections/smartcollectionview.h"
#include "ui/health/healthpane.h"
#include "ui/search/searchresultsview.h"
#include "ui/sidebar/sourcelistview.h"
#include "ui/window/welcomepanel.h"

namespace Panes {

// The view gets parent as its Qt parent, which then deletes it. With a null parent the caller has
// to.
QWidget* createSidebar(AppState& state, MenuActionHandler& menus, QWidget* parent)
{
    return new SourceListView(state, menus, parent);
}

// Picks the view from pane alone. The switch has no default label, so a compiler can warn when a
// new DetailPane has no case; until it gets one, that value falls through to the welcome panel.
QWidget* createDetail(DetailPane pane, AppState& state, MenuActionHandler& menus, QWidget* parent)
{
    switch (pane) {
    case DetailPane::searchResults:
        return new SearchResultsView(state, &menus, parent);
    case DetailPane::browser:
        return new ColumnBrowserView(state, menus, parent);
    case DetailPane::collection: {
        auto* view = new CollectionDetailView(state, menus, parent);
        // The view exists before its collection is known: with nothing selected it goes back
        // without an id.
        if (const std::optional<FontCollection> collection = state.selectedCollection())
            view->setCollectionId(collection->id);
        return view;
    }
    case DetailPane::smartCollection: {
        auto* view = new SmartCollectionView(state, menus, parent);
        if (const std::optional<SmartCollection> collection = state.selectedSmartCollection())
            view->setCollectionId(collection->id);
        return view;
    }
    case DetailPane::comparison:
        return new ComparisonView(state, parent);
    case DetailPane::duplicates:
        // Duplicates, versions and conflicts share one class, and the sidebar kind tells them
        // apart.
        return new HealthPane(state, SidebarItem::Kind::duplicates, parent);
    case DetailPane::versions:
        return new HealthPane(state, SidebarItem::Kind::versions, parent);
    case DetailPane::conflicts:
        return new HealthPane(state, SidebarItem::Kind::conflicts, parent);
    case DetailPane::welcome:
        break;
    }
    // Reached by welcome, the one case that breaks instead of returning.
    return new WelcomePanel(state, parent);
}

} // namespace Panes
