// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/detailpane.h"

#include "state/appstate.h"

// Maps the current state to one pane by testing conditions in order and returning at the first
// match, so moving a test changes which pane wins.
DetailPane chooseDetailPane(const AppState& state)
{
    if (state.isSearching())
        return DetailPane::searchResults;
    if (state.selectedSource())
        return DetailPane::browser;
    if (state.selectedCollection())
        return DetailPane::collection;
    if (state.selectedSmartCollection())
        return DetailPane::smartCollection;
    // A selected comparison that is empty fails this test and goes on to the ones below.
    if (state.isComparisonSelected() && !state.comparison().isEmpty())
        return DetailPane::comparison;
    if (const std::optional<SidebarItem>& selection = state.sidebarSelection(); selection && selection->isHealth()) {
        switch (selection->kind) {
        case SidebarItem::Kind::duplicates:
            return DetailPane::duplicates;
        case SidebarItem::Kind::versions:
            return DetailPane::versions;
        // Takes any health kind other than duplicates and versions.
        default:
            return DetailPane::conflicts;
        }
    }
    return DetailPane::welcome;
}
