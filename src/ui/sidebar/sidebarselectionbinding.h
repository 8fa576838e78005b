// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/sidebaritem.h"

#include <QObject>

#include <optional>

class AppState;
class QAbstractItemView;
class SidebarModel;

// Binds the sidebar list's selection to AppState::sidebarSelection both ways, and runs
// the state's selection handler on every change of the selection, whoever makes it: a
// click, a collection created or deleted, the first source added, the start-up, a jump
// from a search hit or a collection member. The handler keeps the browser path that a
// jump prepared and resets the browser for any other change.
//
// Assignments that leave the selection as it was do not count as a change; they only
// drop a pending jump target, so that it cannot be mistaken for a later change.
class SidebarSelectionBinding final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarSelectionBinding)

public:
    SidebarSelectionBinding(AppState& state, SidebarModel& model, QAbstractItemView& view);

private:
    void viewSelectionChanged();
    void stateSelectionChanged();
    void showStateSelection();

    AppState& m_state;
    SidebarModel& m_model;
    QAbstractItemView& m_view;
    std::optional<SidebarItem> m_last;
    bool m_showing = false;
};
