// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/searchresultsview.h"

#include "state/appstate.h"
#include "ui/kit/divider.h"
#include "ui/kit/emptystatepanel.h"
#include "ui/kit/typography.h"
#include "ui/search/fontfilterbar.h"
#include "ui/search/fontresultlistview.h"
#include "ui/search/fontresultmodel.h"
#include "ui/search/searchresultlistview.h"
#include "ui/search/searchresultmodel.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Stacks the filter bar, the folder hits and the font hits, and chooses for each kind of hit
// between its list, a searching page and an empty page. State signals lead to updatePage() for
// folders and updateFontPage() for fonts; each works out a page and hands it to Pages::show(),
// which builds missing pages and records the one shown. page() and fontPage() return that record,
// and focusResults() and the leftAtTop handler use it to decide where the focus goes.
constexpr int progressWidth = 160;
constexpr int headingInset = 16;
// The fonts take more of the height than the folders: most searches are for fonts.
constexpr int folderStretch = 1;
constexpr int fontStretch = 2;

QWidget* searchingIndicator(const QString& text)
{
    // Created without a parent, so the caller has to place it in a widget.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* bar = new QProgressBar(box);
    // An empty range makes QProgressBar show a busy animation instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(progressWidth);
    // Drops the ellipsis from the spoken name, so "Searching fonts…" is read as "Searching fonts".
    // remove() edits in place, hence the copy.
    bar->setAccessibleName(QString(text).remove(QChar(0x2026)));
    auto* label = new QLabel(text, box);
    label->setFont(Typography::font(Typography::Style::body));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignCenter);
    return box;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(Typography::font(Typography::Style::headline));
    label->setContentsMargins(headingInset, 6, headingInset, 2);
    return label;
}

QWidget* section(QLabel* title, QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title->setParent(box);
    content->setParent(box);
    layout->addWidget(title);
    // The stretch gives the content all spare height, while the heading keeps its own.
    layout->addWidget(content, 1);
    return box;
}

} // namespace

// The lists take the stacks as parents, so m_folders and m_fontPages must be declared before
// m_list and m_fonts: members are initialised in the order of their declaration.
SearchResultsView::SearchResultsView(AppState& state, MenuActionHandler* menus, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_filters(new FontFilterBar(state, this))
    , m_folderSection(nullptr)
    , m_folders{new QStackedWidget(this), nullptr}
    , m_list(new SearchResultListView(state, m_folders.stack))
    , m_fontPages{new QStackedWidget(this), nullptr}
    , m_fonts(new FontResultListView(state, menus, m_fontPages.stack))
{
    setAccessibleName(tr("Search results"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_filters);
    layout->addWidget(new Divider(Qt::Horizontal, this));

    // The list and texts must be set before the first show(), which uses them to build the pages.
    m_folders.list = m_list;
    m_folders.searchingText = tr("Searching folders\u2026");
    m_folders.emptyTitle = tr("No matching folders");
    m_folders.emptyDescription = tr("Try a different search term.");
    m_folders.stack->addWidget(m_list);
    m_folderSection = section(heading(tr("Folders"), this), m_folders.stack, this);
    layout->addWidget(m_folderSection, folderStretch);

    m_fontPages.list = m_fonts;
    m_fontPages.searchingText = tr("Searching fonts\u2026");
    m_fontPages.emptySymbol = Icons::Symbol::characterBox;
    m_fontPages.emptyTitle = tr("No matching fonts");
    m_fontPages.emptyDescription = tr("Try a different search term or fewer filters.");
    m_fontPages.stack->addWidget(m_fonts);
    layout->addWidget(section(heading(tr("Fonts"), this), m_fontPages.stack, this), fontStretch);

    // These four signals cover the values updatePage() reads; the next three do the same for
    // updateFontPage(). A new condition in either method needs its signal here.
    connect(&state, &AppState::isSearchingFoldersChanged, this, &SearchResultsView::updatePage);
    connect(&state, &AppState::isIndexingChanged, this, &SearchResultsView::updatePage);
    connect(&state, &AppState::searchResultsChanged, this, &SearchResultsView::updatePage);
    connect(&state, &AppState::searchQueryChanged, this, &SearchResultsView::updatePage);
    connect(&state, &AppState::isSearchingFontsChanged, this, &SearchResultsView::updateFontPage);
    connect(&state, &AppState::fontSearchResultsChanged, this, &SearchResultsView::updateFontPage);
    connect(&state, &AppState::faceIndexProgressChanged, this, &SearchResultsView::updateFontPage);
    connect(m_fonts, &FontResultListView::leftAtTop, this, [this] {
        // Up from the first font row goes to the folder list above it, or to the filter bar when
        // the section is hidden or shows another page.
        if (showsFolders() && page() == Page::results)
            m_list->setFocus(Qt::OtherFocusReason);
        else
            m_filters->setFocus(Qt::OtherFocusReason);
    });
    // Sets the first pages, as no signal has arrived yet. It must come after the texts, lists and
    // sections are in place.
    updatePage();
    updateFontPage();
}

SearchResultsView::~SearchResultsView() = default;

SearchResultsView::Page SearchResultsView::page() const
{
    return m_folders.shown;
}

SearchResultsView::Page SearchResultsView::fontPage() const
{
    return m_fontPages.shown;
}

bool SearchResultsView::showsFolders() const
{
    // isHidden() reports the section's own flag. isVisible() would also be false while the window
    // or a parent is not shown.
    return !m_folderSection->isHidden();
}

// Prefers the fonts, then the folders, and leaves the focus where it is when neither has a row.
void SearchResultsView::focusResults()
{
    if (fontPage() == Page::results && m_fonts->model()->rowCount() > 0) {
        m_fonts->setFocus(Qt::TabFocusReason);
        // A row that is already current is kept, so coming back to the list does not jump to the
        // top.
        if (!m_fonts->currentIndex().isValid())
            m_fonts->setCurrentIndex(m_fonts->model()->index(0, 0));
        return;
    }
    if (showsFolders() && page() == Page::results && m_list->model()->rowCount() > 0) {
        m_list->setFocus(Qt::TabFocusReason);
        if (!m_list->currentIndex().isValid())
            m_list->setCurrentIndex(m_list->model()->index(0, 0));
    }
}

void SearchResultsView::updatePage()
{
    // Without a query there is no folder search: only the fonts and their filters.
    m_folderSection->setHidden(m_state.searchQuery().trimmed().isEmpty());
    Page page = Page::results;
    // Searching is tested first, so the searching page replaces even hits that are already there,
    // and an empty list does not read as "no matches" too early.
    if (m_state.isSearchingFolders() || m_state.isIndexing())
        page = Page::searching;
    else if (m_state.searchResults().isEmpty())
        page = Page::empty;
    m_folders.show(page);
}

void SearchResultsView::updateFontPage()
{
    // While the index is still being filled, nothing found may only mean not read yet.
    Page page = Page::results;
    // In contrast to the folders, fonts already found stay on show during a new search; the
    // searching page appears just when the list is empty.
    if (m_state.fontSearchResults().families.isEmpty())
        page = m_state.isSearchingFonts() || m_state.faceIndexProgress().updating ? Page::searching : Page::empty;
    m_fontPages.show(page);
}

void SearchResultsView::Pages::show(Page page)
{
    // Pages are built when first needed and kept, so later searches switch between the same
    // widgets.
    if (page == Page::searching && !searching)
        searching = centredPage(searchingIndicator(searchingText), stack);
    if (page == Page::empty && !empty) {
        auto* panel = new EmptyStatePanel({emptySymbol, 36, EmptyStatePanel::Tone::tertiary, 1.0, Typography::Style::title3},
                                          emptyTitle, emptyDescription);
        empty = centredPage(panel, stack);
    }
    QWidget* widget = page == Page::searching ? searching : page == Page::empty ? empty : list;
    // setCurrentWidget() needs a widget that belongs to the stack. The list was added by the
    // constructor; a new page is added on its first showing.
    if (stack->indexOf(widget) < 0)
        stack->addWidget(widget);
    stack->setCurrentWidget(widget);
    // Recorded for page() and fontPage(), so they report what is on screen even if the state has
    // moved on.
    shown = page;
}
