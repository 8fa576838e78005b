// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/searchresultsview.h"

#include "state/appstate.h"
#include "ui/kit/emptystatepanel.h"
#include "ui/kit/typography.h"
#include "ui/search/searchresultlistview.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int progressWidth = 160;

QWidget* searchingIndicator()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* bar = new QProgressBar(box);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(progressWidth);
    bar->setAccessibleName(SearchResultsView::tr("Searching folders"));
    auto* label = new QLabel(SearchResultsView::tr("Searching folders\u2026"), box);
    label->setFont(Typography::font(Typography::Style::body));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignCenter);
    return box;
}

} // namespace

SearchResultsView::SearchResultsView(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_pages(new QStackedWidget(this))
    , m_list(new SearchResultListView(state, m_pages))
{
    setAccessibleName(tr("Search results"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_pages->addWidget(centredPage(searchingIndicator(), m_pages));
    auto* empty = new EmptyStatePanel({Icons::Symbol::magnifier, 36, EmptyStatePanel::Tone::tertiary, 1.0,
                                       Typography::Style::title3},
                                      tr("No matching folders"),
                                      tr("Try a different search term."));
    m_pages->addWidget(centredPage(empty, m_pages));
    m_pages->addWidget(m_list);
    connect(&state, &AppState::isSearchingFoldersChanged, this, &SearchResultsView::updatePage);
    connect(&state, &AppState::isIndexingChanged, this, &SearchResultsView::updatePage);
    connect(&state, &AppState::searchResultsChanged, this, &SearchResultsView::updatePage);
    updatePage();
}

SearchResultsView::~SearchResultsView() = default;

SearchResultsView::Page SearchResultsView::page() const
{
    return Page(m_pages->currentIndex());
}

void SearchResultsView::updatePage()
{
    Page page = Page::results;
    if (m_state.isSearchingFolders() || m_state.isIndexing())
        page = Page::searching;
    else if (m_state.searchResults().isEmpty())
        page = Page::empty;
    m_pages->setCurrentIndex(int(page));
}
