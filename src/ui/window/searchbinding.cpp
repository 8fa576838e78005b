// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/searchbinding.h"

#include "state/appstate.h"

namespace {

// Only spaces and tabs: the field is one line, and the query keeps anything else the
// user typed.
QString withoutOuterBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == u' ' || text.at(begin) == u'\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

SearchBinding::SearchBinding(AppState& state, QObject* parent)
    : QObject(parent)
    , state(state)
    , m_draft(state.searchQuery())
    , m_query(state.searchQuery())
{
    connect(&state, &AppState::searchQueryChanged, this, &SearchBinding::queryChanged);
    connect(&state, &AppState::sidebarSelectionChanged, this, &SearchBinding::selectionChanged);
    connect(&state, &AppState::fontSearchOpenChanged, this, [this] {
        if (this->state.isFontSearchOpen())
            this->state.setSidebarSelection(std::nullopt);
        else if (this->state.searchQuery().isEmpty())
            selectFirstSourceIfNone();
    });
}

void SearchBinding::setDraft(const QString& text)
{
    if (text == m_draft)
        return;
    m_draft = text;
    // The setter starts a search only when the text really changed, so three spaces
    // typed into an empty field start nothing.
    state.setSearchQuery(withoutOuterBlanks(m_draft));
}

void SearchBinding::clear()
{
    assignDraft(QString());
    state.setFontSearchOpen(false);
    state.setSearchQuery(QString());
}

void SearchBinding::selectFirstSourceIfNone()
{
    // A jump to a search hit is about to select the hit's own source: selecting the
    // first one on the way would be a second, needless change of selection.
    if (!state.sidebarSelection() && !state.programmaticNavTarget() && !state.sources().isEmpty())
        state.setSidebarSelection(SidebarItem::source(state.sources().first().id));
}

void SearchBinding::assignDraft(const QString& text)
{
    if (text == m_draft)
        return;
    setDraft(text);
    Q_EMIT draftChanged(m_draft);
}

void SearchBinding::queryChanged()
{
    // The state tells of every assignment; only a different text counts here, so the
    // blanks of a draft whose query stays empty are left in the field.
    if (state.searchQuery() == m_query)
        return;
    m_query = state.searchQuery();
    if (!m_query.isEmpty()) {
        state.setSidebarSelection(std::nullopt);
        return;
    }
    assignDraft(QString());
    // The font search may stay open with an empty field.
    if (!state.isFontSearchOpen())
        selectFirstSourceIfNone();
}

void SearchBinding::selectionChanged()
{
    if (!state.sidebarSelection())
        return;
    if (!m_draft.isEmpty() || state.isSearching()) {
        assignDraft(QString());
        state.setFontSearchOpen(false);
        state.setSearchQuery(QString());
    }
}
