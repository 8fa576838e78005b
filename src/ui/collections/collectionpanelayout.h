// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QStackedWidget;
class QWidget;

// The layout the collection panes share: the header on top, a divider, and the body,
// whose page 0 holds the empty state centred and page 1 the member list. The widgets
// are reparented into pane.
void layOutCollectionPane(QWidget& pane, QWidget* header, QStackedWidget* body, QWidget* emptyState, QWidget* list);
