// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/rowcontextmenu.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>

void popUpContextMenu(std::unique_ptr<QMenu> menu, QWidget* owner, const QPoint& globalPosition)
{
    QMenu* shown = menu.release();
    if (owner)
        shown->setParent(owner, shown->windowFlags());
    // Deleted later rather than on close: the chosen item is triggered after the menu
    // has hidden, and its action must still find its QAction alive.
    QObject::connect(shown, &QMenu::aboutToHide, shown, &QObject::deleteLater);
    shown->popup(globalPosition);
}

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
