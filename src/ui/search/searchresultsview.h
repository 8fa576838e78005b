// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/icons.h"

#include <QWidget>

class AppState;
class EmptyStatePanel;
class FontFilterBar;
class FontResultListView;
class MenuActionHandler;
class QLabel;
class QStackedWidget;
class SearchResultListView;

// The pane shown while the toolbar search holds a query, or while the font search is
// open. Under the font filters, two sections:
// - Folders (only for a query): "Searching folders…" while the search or a library
//   refresh runs (the index is incomplete then), "No matching folders" when nothing
//   matched, otherwise the list of hits;
// - Fonts: "Searching fonts…" until the first results come (and, when nothing is found,
//   while the face index is still being filled), "No matching fonts" when nothing
//   matched, otherwise the families found.
class SearchResultsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchResultsView)

public:
    enum class Page { searching, empty, results };

    // menus may be null: the font rows then have no context menu.
    explicit SearchResultsView(AppState& state, MenuActionHandler* menus = nullptr, QWidget* parent = nullptr);
    ~SearchResultsView() override;

    // The folder section's page, and the font section's.
    Page page() const;
    Page fontPage() const;
    bool showsFolders() const;
    SearchResultListView* resultList() const { return m_list; }
    FontResultListView* fontList() const { return m_fonts; }
    FontFilterBar* filterBar() const { return m_filters; }
    // Moves the keyboard into the results: the first font row, else the first folder hit.
    void focusResults();

private:
    // A section's pages. The list is there from the start; the searching and the empty
    // page are built when first shown, most searches need at most one of them.
    struct Pages
    {
        QStackedWidget* stack;
        QWidget* list = nullptr;
        QString searchingText;
        Icons::Symbol emptySymbol = Icons::Symbol::magnifier;
        QString emptyTitle;
        QString emptyDescription;
        QWidget* searching = nullptr;
        QWidget* empty = nullptr;
        Page shown = Page::results;

        void show(Page page);
    };

    void updatePage();
    void updateFontPage();

    AppState& m_state;
    FontFilterBar* m_filters;
    QWidget* m_folderSection;
    Pages m_folders;
    SearchResultListView* m_list;
    Pages m_fontPages;
    FontResultListView* m_fonts;
};
