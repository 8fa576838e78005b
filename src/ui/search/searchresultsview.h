// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppState;
class EmptyStatePanel;
class QStackedWidget;
class SearchResultListView;

// The pane shown while the toolbar search holds a query: "Searching folders…" while the
// search or a library refresh runs (the index is incomplete then), "No matching folders"
// when nothing matched, otherwise the list of hits.
class SearchResultsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchResultsView)

public:
    enum class Page { searching, empty, results };

    explicit SearchResultsView(AppState& state, QWidget* parent = nullptr);
    ~SearchResultsView() override;

    Page page() const;
    SearchResultListView* resultList() const { return m_list; }

private:
    void updatePage();

    AppState& m_state;
    QStackedWidget* m_pages;
    SearchResultListView* m_list;
};
