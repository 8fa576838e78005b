// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/statelistmodel.h"

#include "state/appstate.h"

StateListModel::StateListModel(AppState& state, const QList<int>& activationRoles, const QList<int>& scanRoles,
                               QObject* parent)
    : QAbstractListModel(parent)
    , m_state(state)
{
    connect(&state, &AppState::activatedFontsChanged, this, [this, activationRoles] { announce(activationRoles); });
    // An applied refresh assigns the columns and then clears isIndexing when it swaps
    // the new scan in; both are cheap to answer, and either may come alone.
    const auto rescanned = [this, scanRoles] { announce(scanRoles); };
    connect(&state, &AppState::cachedColumnsChanged, this, rescanned);
    connect(&state, &AppState::isIndexingChanged, this, rescanned);
}

void StateListModel::announce(const QList<int>& roles)
{
    const int rows = rowCount();
    if (rows > 0)
        Q_EMIT dataChanged(index(0), index(rows - 1), roles);
}
