// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/window/detailpane.h"

class AppState;
class MenuActionHandler;
class QWidget;

// Builds the panes the window lays out: the sidebar, and one detail pane of each kind,
// all sharing the window's context-menu handler. The caller owns what comes back. A
// collection pane is built for the collection selected when it is made; the window
// makes a new one when the selection changes.
namespace Panes {
QWidget* createSidebar(AppState& state, MenuActionHandler& menus, QWidget* parent);
QWidget* createDetail(DetailPane pane, AppState& state, MenuActionHandler& menus, QWidget* parent);
} // namespace Panes
