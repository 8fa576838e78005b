// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/collectionmenu.h"

#include <QMenu>

std::unique_ptr<QMenu> buildCollectionContextMenu(const FontCollection& collection,
                                                  const CollectionMenuActions& actions)
{
    auto menu = std::make_unique<QMenu>();
    const QUuid id = collection.id;
    const auto add = [&](const QString& title, const std::function<void(const QUuid&)>& action) {
        QObject::connect(menu->addAction(title), &QAction::triggered, menu.get(), [action, id] {
            if (action)
                action(id);
        });
    };
    add(QStringLiteral("Rename"), actions.rename);
    add(QStringLiteral("Set Custom Icon\u2026"), actions.setIcon);
    if (collection.iconPath)
        add(QStringLiteral("Remove Custom Icon"), actions.removeIcon);
    menu->addSeparator();
    add(QStringLiteral("Delete Collection"), actions.remove);
    return menu;
}
