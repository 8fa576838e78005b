// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/rowcontextmenu.h"

#include "ui/menus/contextmenus.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>

void showRowContextMenu(QAbstractItemView* view, QContextMenuEvent* event,
                        const std::function<std::unique_ptr<QMenu>(const QModelIndex&)>& build)
{
    QModelIndex index = view->indexAt(event->pos());
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        index = view->currentIndex();
        at = view->viewport()->mapToGlobal(view->visualRect(index).center());
    }
    if (!index.isValid())
        return;
    std::unique_ptr<QMenu> menu = build(index);
    if (!menu)
        return;
    event->accept();
    popUpContextMenu(std::move(menu), view, at);
}
