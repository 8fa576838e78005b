// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/pathlistview.h"

class AppState;
class SearchResultModel;

// The list of search hits. A click on a row opens the folder in the browser and ends the
// search; the activation button toggles the folder and leaves the search as it is.
class SearchResultListView final : public PathListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchResultListView)

public:
    explicit SearchResultListView(AppState& state, QWidget* parent = nullptr);

    SearchResultModel* resultModel() const { return m_model; }

private:
    AppState& m_state;
    SearchResultModel* m_model;
};
