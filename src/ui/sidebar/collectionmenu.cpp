// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/collectionmenu.h"

#include <QCoreApplication>
#include <QMenu>

// Builds the menu through one local helper that adds an item and ties its trigger to a callback.
// The caller owns the result.
std::unique_ptr<QMenu> buildCollectionContextMenu(const FontCollection& collection,
                                                  const CollectionMenuActions& actions)
{
    auto menu = std::make_unique<QMenu>();
    const QUuid id = collection.id;
    const auto add = [&](const QString& title, const std::function<void(const QUuid&)>& action) {
        // The callback and the id are captured by value, because the menu is used after both
        // arguments may be gone. An unset callback leaves an item that does nothing; calling it
        // would throw.
        QObject::connect(menu->addAction(title), &QAction::triggered, menu.get(), [action, id] {
            if (action)
                action(id);
        });
    };
    add(QCoreApplication::translate("CollectionMenu", "Rename"), actions.rename);
    add(QCoreApplication::translate("CollectionMenu", "Set Custom Icon\u2026"), actions.setIcon);
    if (collection.iconPath)
        add(QCoreApplication::translate("CollectionMenu", "Remove Custom Icon"), actions.removeIcon);
    menu->addSeparator();
    add(QCoreApplication::translate("CollectionMenu", "Delete Collection"), actions.remove);
    return menu;
}
