// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/searchresultlistview.h"

#include "state/appstate.h"
#include "ui/search/searchresultdelegate.h"
#include "ui/search/searchresultmodel.h"

// Turns gestures on a row into calls on the application state: the delegate's button signal
// toggles the folder's activation, a click elsewhere navigates to the hit. Both find the hit by
// its row number in the model.
SearchResultListView::SearchResultListView(AppState& state, QWidget* parent)
    : PathListView(new SearchResultDelegate, SearchResultModel::PathRole, parent)
    , m_state(state)
    , m_model(new SearchResultModel(state, this))
{
    setAccessibleName(tr("Matching folders"));
    setModel(m_model);
    connect(rowDelegate(), &PaneRowDelegate::activationRequested, this, [this](const QModelIndex& index) {
        if (index.isValid())
            m_state.toggleActivation(m_model->resultAt(index.row()).folder);
    });
    connect(this, &PathListView::rowClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // The jump ends the search, which empties the results and resets the model.
        const FolderSearchResult result = m_model->resultAt(index.row());
        // Needs the copy, since resultAt() returns a reference into the list that the reset
        // replaces during this call.
        m_state.navigateToSearchResult(result);
    });
}
