// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/window/detailpane.h"

class AppState;
class QWidget;

// Builds the panes the window lays out: the sidebar, and one detail pane of each kind.
// The caller owns what comes back. A collection pane is built for the collection
// selected when it is made; the window makes a new one when the selection changes.
namespace Panes {
QWidget* createSidebar(AppState& state, QWidget* parent);
QWidget* createDetail(DetailPane pane, AppState& state, QWidget* parent);
} // namespace Panes
