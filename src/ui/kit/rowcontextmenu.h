// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QModelIndex>

#include <functional>
#include <memory>

class QAbstractItemView;
class QContextMenuEvent;
class QMenu;

// Shows the context menu of the row under a secondary click (or of the current row for
// the menu key), built afresh by build; nothing when build returns none. The menu does
// not block and deletes itself after it closes.
void showRowContextMenu(QAbstractItemView* view, QContextMenuEvent* event,
                        const std::function<std::unique_ptr<QMenu>(const QModelIndex&)>& build);
