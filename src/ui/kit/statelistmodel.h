// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QList>

class AppState;

// The part the pane models share: they read activation states, counts, existence and
// tag colours from the state on every data() call, and tell their views when those
// change: roles of activation when the activated fonts are assigned, roles of scan data
// when a library refresh is applied.
class StateListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StateListModel)

protected:
    StateListModel(AppState& state, const QList<int>& activationRoles, const QList<int>& scanRoles, QObject* parent);

    // dataChanged() for every row and these roles.
    void announce(const QList<int>& roles);

    AppState& m_state;
};
