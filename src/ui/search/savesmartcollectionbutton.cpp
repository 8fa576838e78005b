// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/savesmartcollectionbutton.h"

#include "state/appstate.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/search/fontfiltermenus.h"

namespace {

// Turns the current font search into a smart collection. The state's query and filter signals lead
// to updateEnabled(), and a click leads to save(), which names the collection through nameFor()
// and then asks the sidebar to rename it. Nothing is cached here: each step reads the state anew.
constexpr int symbolSize = 14;

QString searchText(const AppState& state)
{
    // Trims the text and collapses inner white space, so a query of blanks counts as none for both
    // the name and the enabled state.
    return state.searchQuery().simplified();
}

} // namespace

SaveSmartCollectionButton::SaveSmartCollectionButton(AppState& state, QWidget* parent)
    : QPushButton(tr("Save as Smart Collection"), parent)
    , m_state(state)
{
    setIcon(Icons::icon(Icons::Symbol::smartStack, symbolSize, Colors::purple()));
    setIconSize(QSize(symbolSize, symbolSize));
    setToolTip(tr("Keep this search in the sidebar; its fonts follow the library"));
    connect(this, &QPushButton::clicked, this, &SaveSmartCollectionButton::save);
    connect(&state, &AppState::searchQueryChanged, this, &SaveSmartCollectionButton::updateEnabled);
    connect(&state, &AppState::fontSearchFiltersChanged, this, &SaveSmartCollectionButton::updateEnabled);
    // The signals report later changes, so the initial state is set here.
    updateEnabled();
}

QString SaveSmartCollectionButton::nameFor(const AppState& state)
{
    QStringList parts;
    if (const QString text = searchText(state); !text.isEmpty())
        parts.append(text);
    const FontSearchFilters& filters = state.fontSearchFilters();
    // The parts follow the enum's order, not the order in which filters were set. The cast needs
    // the filter values to run from 0 to fontFilterKinds - 1.
    for (int kind = 0; kind < fontFilterKinds; ++kind) {
        const auto filter = FontFilter(kind);
        if (!filters.isSet(filter))
            continue;
        const QString value = filter == FontFilter::contains ? filters.contains.simplified()
                                                             : FontFilterMenus::valueText(filter, filters, state);
        // An empty value would leave a stray comma in the name.
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(QStringLiteral(", "));
}

void SaveSmartCollectionButton::updateEnabled()
{
    setEnabled(!searchText(m_state).isEmpty() || !m_state.fontSearchFilters().isEmpty());
}

void SaveSmartCollectionButton::save()
{
    if (!isEnabled())
        return;
    const QUuid id = m_state.createSmartCollection(nameFor(m_state), m_state.currentFontQuery());
    // The rename needs the id of the new collection, so it has to follow the creation.
    m_state.requestSidebarRename(SidebarItem::smartCollection(id));
}
