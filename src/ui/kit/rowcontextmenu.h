// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QModelIndex>
#include <QPoint>

#include <functional>
#include <memory>

class QAbstractItemView;
class QContextMenuEvent;
class QMenu;
class QWidget;

// Shows a built menu at a global position without blocking, as a popup of `owner` (for
// its screen, palette and window). The menu deletes itself once it has closed and its
// chosen item has run, or with `owner`.
void popUpContextMenu(std::unique_ptr<QMenu> menu, QWidget* owner, const QPoint& globalPosition);

// Shows the context menu of the row under a secondary click (or of the current row for
// the menu key), built afresh by build; nothing when build returns none. The menu does
// not block and deletes itself after it closes.
void showRowContextMenu(QAbstractItemView* view, QContextMenuEvent* event,
                        const std::function<std::unique_ptr<QMenu>(const QModelIndex&)>& build);
