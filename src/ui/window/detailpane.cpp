// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/detailpane.h"

#include "state/appstate.h"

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
    if (state.isComparisonSelected() && !state.comparison().isEmpty())
        return DetailPane::comparison;
    return DetailPane::welcome;
}
