// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/collectionmenu.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

// Adds an item that runs action with id.
void addItem(QMenu& menu, const QString& title, const QUuid& id, const std::function<void(const QUuid&)>& action)
{
    // The lambda holds its own copies of action and id, so the menu still works after the caller's
    // CollectionMenuActions and collection have gone. An empty action leaves the item visible but
    // inert; calling it unchecked would throw std::bad_function_call.
    QObject::connect(menu.addAction(title), &QAction::triggered, &menu, [action, id] {
        if (action)
            action(id);
    });
}

} // namespace

std::unique_ptr<QMenu> buildCollectionContextMenu(const FontCollection& collection,
                                                  const CollectionMenuActions& actions)
{
    // The caller owns the menu through the pointer and must keep it alive until the user has
    // chosen: its items and their connections are destroyed with it.
    auto menu = std::make_unique<QMenu>();
    const QUuid id = collection.id;
    // Capturing by reference is enough here because add is only called before this function
    // returns; addItem() makes the lasting copies.
    const auto add = [&](const QString& title, const std::function<void(const QUuid&)>& action) {
        addItem(*menu, title, id, action);
    };
    add(QCoreApplication::translate("CollectionMenu", "Rename"), actions.rename);
    add(QCoreApplication::translate("CollectionMenu", "Set Custom Icon\u2026"), actions.setIcon);
    // The test is whether a path is set, not whether its image can be loaded.
    if (collection.iconPath)
        add(QCoreApplication::translate("CollectionMenu", "Remove Custom Icon"), actions.removeIcon);
    menu->addSeparator();
    add(QCoreApplication::translate("CollectionMenu", "Delete Collection"), actions.remove);
    return menu;
}

std::unique_ptr<QMenu> buildSmartCollectionContextMenu(const SmartCollection& collection,
                                                       const CollectionMenuActions& actions)
{
    auto menu = std::make_unique<QMenu>();
    addItem(*menu, QCoreApplication::translate("CollectionMenu", "Rename"), collection.id, actions.rename);
    menu->addSeparator();
    addItem(*menu, QCoreApplication::translate("CollectionMenu", "Delete Smart Collection"), collection.id,
            actions.remove);
    return menu;
}
