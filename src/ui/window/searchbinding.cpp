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
{
    connect(&state, &AppState::searchQueryChanged, this, &SearchBinding::queryChanged);
    connect(&state, &AppState::sidebarSelectionChanged, this, &SearchBinding::selectionChanged);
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
    state.setSearchQuery(QString());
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
    if (!state.searchQuery().isEmpty()) {
        state.setSidebarSelection(std::nullopt);
        return;
    }
    assignDraft(QString());
    if (!state.sidebarSelection() && !state.sources().isEmpty())
        state.setSidebarSelection(SidebarItem::source(state.sources().first().id));
}

void SearchBinding::selectionChanged()
{
    if (!state.sidebarSelection())
        return;
    if (!m_draft.isEmpty() || state.isSearching()) {
        assignDraft(QString());
        state.setSearchQuery(QString());
    }
}
