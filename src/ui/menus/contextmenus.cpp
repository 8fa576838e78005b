// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menus/contextmenus.h"

#include "model/fileurl.h"
#include "model/fontcollection.h"
#include "model/fontnode.h"
#include "model/foldersource.h"
#include "model/licensestatus.h"
#include "platform/filemanager.h"
#include "state/appstate.h"
#include "ui/kit/licensecolors.h"
#include "ui/menus/menuactionhandler.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QCoreApplication>
#include <QPointer>

namespace {

// The context of the menus' texts for translators.
struct ContextMenus
{
    // Supplies a static tr(), so the free functions below can translate without being QObjects.
    // The context string is the struct's name; renaming it would detach the existing translations.
    Q_DECLARE_TR_FUNCTIONS(ContextMenus)
};


// A state other than active, whatever it is, gets an "Activate" title, so a folder that is not
// fully reported as active offers to activate.
QString toggleTitle(const FontNode& node, ActivationState state)
{
    const bool active = state == ActivationState::active;
    if (node.isFont())
        return active ? ContextMenus::tr("Deactivate Font") : ContextMenus::tr("Activate Font");
    return active ? ContextMenus::tr("Deactivate All Fonts in Folder") : ContextMenus::tr("Activate All Fonts in Folder");
}

// The status's colour dot; the current status's dot also carries a tick. The item is
// not made checkable: many styles draw a check box in place of a checkable item's
// icon, and the colour is what tells the statuses apart.
QIcon statusIcon(LicenseStatus status, bool current)
{
    // Only the current status needs a drawn tick; the others take the dot icon as it comes.
    if (!current)
        return LicenseColors::menuDotIcon(status);
    QIcon icon;
    const QColor dot = LicenseColors::color(status);
    // The tick must contrast with its dot: a lightness of 0.8 gets the near-black tick, 0.5 the
    // white one.
    const QColor tick = dot.lightnessF() > 0.6 ? QColor(0x1e, 0x1e, 0x1e) : QColor(Qt::white);
    // One pixmap for each of the ratios 1 and 2, so the icon has a sharp version for ordinary and
    // high-density screens. The tick is laid out in device-independent units, which lets the same
    // fractions serve both.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap marked = LicenseColors::menuDot(status, ratio);
        const QSizeF side = marked.deviceIndependentSize();
        QPainter painter(&marked);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(tick, side.width() / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const qreal w = side.width();
        const qreal h = side.height();
        // The points are fractions of the dot's size. On a 16 by 16 dot the tick runs from (4.48,
        // 8.32) down to (7.04, 10.88) and up to (11.52, 5.76), with a pen 2 wide.
        painter.drawPolyline(QPolygonF{{w * 0.28, h * 0.52}, {w * 0.44, h * 0.68}, {w * 0.72, h * 0.36}});
        // Painting has to end before the pixmap is handed to the icon, so that the icon takes
        // finished pixels and not a pixmap still being painted.
        painter.end();
        // With a pixmap given for each mode, QIcon does not derive a greyed or tinted one, and the
        // status colour stays the same when the item is highlighted.
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled})
            icon.addPixmap(marked, mode, QIcon::Off);
    }
    return icon;
}

void addLicenseStatusMenu(MenuActionHandler& handler, QMenu* menu, const QUrl& url, AppState& appState)
{
    // Read once while the menu is built; the tick and the bold title show the status of that
    // moment.
    const LicenseStatus current = appState.licenseStatus(FileUrl::pathOf(url));
    QMenu* submenu = menu->addMenu(ContextMenus::tr("License Status"));
    // The closures outlive this call, so they hold a guarded pointer that turns null with the
    // state, where a captured reference would dangle.
    const QPointer<AppState> state(&appState);
    for (const LicenseStatus status : LicenseStatuses::allCases()) {
        QAction* item = handler.addItem(submenu, LicenseStatuses::rawValue(status), [state, status, url] {
            if (state)
                state->setLicenseStatus({url}, status);
        });
        item->setIcon(statusIcon(status, status == current));
        // The dots are the statuses' colours, shown even where menus hide icons.
        item->setIconVisibleInMenu(true);
        if (status == current) {
            // QAction::font() returns a copy, so the bold font has to be set back on the item.
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
    }
}

// "Add to Comparison", disabled while the font is compared.
void addComparisonItem(MenuActionHandler& handler, QMenu* menu, const FontNode& font, AppState& appState)
{
    const QPointer<AppState> target(&appState);
    // Names the same translation context as ContextMenus::tr(), spelled out as a string.
    QAction* item = handler.addItem(menu, QCoreApplication::translate("ContextMenus", "Add to Comparison"),
                                    [target, font] {
                                        // The node is captured by value: the caller's may be a
                                        // temporary, as in buildCollectionMemberContextMenu(), and
                                        // is gone when the item is chosen.
                                        if (target)
                                            target->addToComparison({font});
                                    });
    item->setEnabled(!appState.isInComparison(font.id()));
}

} // namespace

std::unique_ptr<QMenu> buildNodeContextMenu(MenuActionHandler& handler, const FontNode& node,
                                            ActivationState state, AppState& appState,
                                            std::function<void()> onToggleActivation)
{
    // This has to come before the first addItem(), because it clears the handler's table and would
    // drop actions already stored.
    std::unique_ptr<QMenu> menu = handler.beginMenu();
    const QUrl url = node.url();
    handler.addItem(menu.get(), ContextMenus::tr("Show in File Manager"), [url] { FileManager::showItems({url}); });
    menu->addSeparator();
    // The callback is moved into the handler's table and must not be used below this line.
    handler.addItem(menu.get(), toggleTitle(node, state), std::move(onToggleActivation));

    const QList<FontCollection>& collections = appState.collections();
    if (!collections.isEmpty()) {
        menu->addSeparator();
        QMenu* submenu = menu->addMenu(ContextMenus::tr("Add to Collection"));
        const QPointer<AppState> target(&appState);
        for (const FontCollection& collection : collections) {
            // Only the id and a copy of the node go into the closure, so a collection list that
            // changes while the menu is open leaves no dangling reference.
            const QUuid id = collection.id;
            QAction* item = handler.addItem(submenu, collection.name, [target, id, node] {
                if (target)
                    target->addToCollection(id, node);
            });
            item->setEnabled(!collection.contains(node.id()));
        }
    }
    if (node.isFont()) {
        // With collections, the separator above "Add to Collection" already opens this group;
        // without them the comparison item needs its own.
        if (collections.isEmpty())
            menu->addSeparator();
        addComparisonItem(handler, menu.get(), node, appState);
    }
    if (node.isDirectory()) {
        menu->addSeparator();
        addLicenseStatusMenu(handler, menu.get(), url, appState);
    }
    return menu;
}

std::unique_ptr<QMenu> buildSourceContextMenu(MenuActionHandler& handler, const FolderSource& source,
                                              AppState& appState)
{
    std::unique_ptr<QMenu> menu = handler.beginMenu();
    const QUrl url = FileUrl::fromPath(source.path);
    handler.addItem(menu.get(), ContextMenus::tr("Show in File Manager"), [url] { FileManager::showFolders({url}); });
    menu->addSeparator();
    addLicenseStatusMenu(handler, menu.get(), url, appState);
    menu->addSeparator();
    const QPointer<AppState> state(&appState);
    // The source is copied into the closure, since the caller's reference need not last until the
    // item is chosen.
    handler.addItem(menu.get(), ContextMenus::tr("Remove Source"), [state, source] {
        if (state)
            state->removeSource(source);
    });
    return menu;
}

std::unique_ptr<QMenu> buildCollectionMemberContextMenu(MenuActionHandler& handler,
                                                        const CollectionMember& member,
                                                        const QUuid& collectionId, AppState& appState)
{
    std::unique_ptr<QMenu> menu = handler.beginMenu();
    const QUrl url = FileUrl::fromPath(member.path);
    // The path is checked in the form that FileUrl gives back, the same form used below for the
    // licence lookup and the comparison node.
    const bool exists = appState.pathExists(FileUrl::pathOf(url));
    if (exists) {
        handler.addItem(menu.get(), ContextMenus::tr("Show in File Manager"), [url] { FileManager::showItems({url}); });
        if (member.isDirectory) {
            menu->addSeparator();
            addLicenseStatusMenu(handler, menu.get(), url, appState);
        } else {
            menu->addSeparator();
            // The node is a temporary that ends with this statement; addComparisonItem() keeps its
            // own copy.
            addComparisonItem(handler, menu.get(), FontNode::fromPath(FileUrl::pathOf(url), false), appState);
        }
        // Kept inside the branch so that a missing member's single item has no separator above it.
        menu->addSeparator();
    }
    const QPointer<AppState> state(&appState);
    handler.addItem(menu.get(), ContextMenus::tr("Remove from Collection"), [state, collectionId, member] {
        if (state)
            state->removeFromCollection(collectionId, member);
    });
    return menu;
}
