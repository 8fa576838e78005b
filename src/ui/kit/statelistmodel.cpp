// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/statelistmodel.h"

#include "state/appstate.h"

#include <QSet>

StateListModel::StateListModel(AppState& state, const QList<int>& activationRoles, const QList<int>& scanRoles,
                               int licenseRole, QObject* parent)
    : QAbstractListModel(parent)
    , m_state(state)
{
    connect(&state, &AppState::activatedFontsChanged, this, [this, activationRoles] { announce(activationRoles); });
    // An applied refresh assigns the columns and then clears isIndexing when it swaps
    // the new scan in; both are cheap to answer, and either may come alone.
    const auto rescanned = [this, scanRoles] { announce(scanRoles); };
    connect(&state, &AppState::cachedColumnsChanged, this, rescanned);
    connect(&state, &AppState::isIndexingChanged, this, rescanned);
    connect(&state, &AppState::licenseStatusChanged, this, [this, licenseRole](const QList<QString>& paths) {
        const QSet<QString> changed(paths.cbegin(), paths.cend());
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row) {
            if (changed.contains(licensePath(row)))
                Q_EMIT dataChanged(index(row), index(row), {licenseRole});
        }
    });
}

void StateListModel::announce(const QList<int>& roles)
{
    const int rows = rowCount();
    if (rows > 0)
        Q_EMIT dataChanged(index(0), index(rows - 1), roles);
}
