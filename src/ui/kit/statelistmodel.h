// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QList>

class AppState;

// The part the pane models share: they read activation states, counts, existence and
// tag colours from the state on every data() call, and tell their views when those
// change: roles of activation when the activated fonts are assigned, roles of scan data
// when a library refresh is applied, and licenseRole of the rows whose licence status
// the state says changed.
class StateListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StateListModel)

protected:
    StateListModel(AppState& state, const QList<int>& activationRoles, const QList<int>& scanRoles,
                   int licenseRole, QObject* parent);

    // dataChanged() for every row and these roles.
    void announce(const QList<int>& roles);
    // The normalised path whose tags give the row's licence colour; empty for none.
    virtual QString licensePath(int row) const = 0;

    AppState& m_state;
};
