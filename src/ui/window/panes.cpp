// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/panes.h"

#include "state/appstate.h"
#include "ui/collections/collectiondetailview.h"
#include "ui/search/searchresultsview.h"
#include "ui/sidebar/sourcelistview.h"
#include "ui/window/welcomepanel.h"

#include <QLabel>

namespace {

// Stands in for a pane that is not part of this build yet.
QWidget* placeholder(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(name);
    return label;
}

} // namespace

namespace Panes {

QWidget* createSidebar(AppState& state, MenuActionHandler& menus, QWidget* parent)
{
    return new SourceListView(state, menus, parent);
}

QWidget* createDetail(DetailPane pane, AppState& state, MenuActionHandler& menus, QWidget* parent)
{
    switch (pane) {
    case DetailPane::searchResults:
        return new SearchResultsView(state, parent);
    case DetailPane::browser:
        return placeholder(QStringLiteral("columnBrowser"), parent);
    case DetailPane::collection: {
        auto* view = new CollectionDetailView(state, menus, parent);
        if (const std::optional<FontCollection> collection = state.selectedCollection())
            view->setCollectionId(collection->id);
        return view;
    }
    case DetailPane::welcome:
        break;
    }
    return new WelcomePanel(state, parent);
}

} // namespace Panes
