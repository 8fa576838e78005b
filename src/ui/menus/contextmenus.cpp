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
#include <QPointer>

#include <QCoroTask>

#include <algorithm>
#include <optional>

namespace {

// The context of the menus' texts for translators.
struct ContextMenus
{
    // The macro gives this plain struct a static tr(), so the free functions below can translate
    // without being QObject methods. Its context is the struct's name, and addComparisonItem()
    // spells the same "ContextMenus" string out by hand: renaming one without the other would
    // split the texts over two contexts.
    Q_DECLARE_TR_FUNCTIONS(ContextMenus)
};


QString toggleTitle(const FontNode& node, ActivationState state)
{
    // A partly active folder counts as not active here, so its title offers to activate the rest
    // rather than to deactivate what is on.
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
    // Statuses that are not current take the plain dot; the painting below is for the ticked one.
    if (!current)
        return LicenseColors::menuDotIcon(status);
    QIcon icon;
    const QColor dot = LicenseColors::color(status);
    // The tick has to stand out from its dot: a dot of lightness 0.75 gets the near-black tick,
    // one of 0.5 the white one.
    const QColor tick = dot.lightnessF() > 0.6 ? QColor(0x1e, 0x1e, 0x1e) : QColor(Qt::white);
    // One pixmap for each scale, so the tick is drawn at full resolution on a 2x screen instead of
    // being enlarged from the 1x picture.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap marked = LicenseColors::menuDot(status, ratio);
        // The painter works in device-independent units, so the tick is measured in them too and
        // has the same shape at both ratios. With a side of 16 the pen is 2 wide and the tick runs
        // from (4.48, 8.32) through (7.04, 10.88) to (11.52, 5.76).
        const QSizeF side = marked.deviceIndependentSize();
        QPainter painter(&marked);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(tick, side.width() / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const qreal w = side.width();
        const qreal h = side.height();
        painter.drawPolyline(QPolygonF{{w * 0.28, h * 0.52}, {w * 0.44, h * 0.68}, {w * 0.72, h * 0.36}});
        // Painting has to end before the icon takes the pixmap below, as the painter still holds
        // it until then.
        painter.end();
        // The same picture is set for every mode. Otherwise QIcon would derive the missing ones
        // through the style, which usually greys a disabled icon and so would change the status
        // colour.
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled})
            icon.addPixmap(marked, mode, QIcon::Off);
    }
    return icon;
}

// The statuses for the items at urls. The current one is checked only when every item
// has it; items with different statuses get no check at all.
void addLicenseStatusMenu(MenuActionHandler& handler, QMenu* menu, const QList<QUrl>& urls, AppState& appState)
{
    // The first item's status is the yardstick for the others. An empty list falls back to none,
    // and since all_of() holds for an empty range, none would then be marked as current.
    const LicenseStatus first = urls.isEmpty() ? LicenseStatus::none : appState.licenseStatus(FileUrl::pathOf(urls.first()));
    const bool shared = std::all_of(urls.cbegin(), urls.cend(), [&](const QUrl& url) {
        return appState.licenseStatus(FileUrl::pathOf(url)) == first;
    });
    QMenu* submenu = menu->addMenu(ContextMenus::tr("License Status"));
    // The menu is shown without blocking, so an item may be triggered long after this function has
    // returned. The QPointer turns null if the state is destroyed first, and the action then does
    // nothing.
    const QPointer<AppState> state(&appState);
    for (const LicenseStatus status : LicenseStatuses::allCases()) {
        // urls is copied into each action because the reference may be to a temporary, as in the
        // overload for a single URL.
        QAction* item = handler.addItem(submenu, LicenseStatuses::rawValue(status), [state, status, urls] {
            if (state)
                state->setLicenseStatus(urls, status);
        });
        const bool isCurrent = shared && status == first;
        item->setIcon(statusIcon(status, isCurrent));
        // The dots are the statuses' colours, shown even where menus hide icons.
        item->setIconVisibleInMenu(true);
        // Bold text marks the current status a second time, so it does not rest on the small tick
        // alone.
        if (isCurrent) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
    }
}

// With a list of one, the shared test above holds by itself, so the folder's own status is the one
// marked.
void addLicenseStatusMenu(MenuActionHandler& handler, QMenu* menu, const QUrl& url, AppState& appState)
{
    addLicenseStatusMenu(handler, menu, QList<QUrl>{url}, appState);
}

// "Add to Comparison", disabled while every one of the fonts is compared.
void addComparisonItem(MenuActionHandler& handler, QMenu* menu, const QList<FontNode>& fonts, AppState& appState)
{
    const QPointer<AppState> target(&appState);
    // The action hands over the whole list, including fonts that are already compared; leaving out
    // duplicates is not done here.
    QAction* item = handler.addItem(menu, QCoreApplication::translate("ContextMenus", "Add to Comparison"),
                                    [target, fonts] {
                                        if (target)
                                            target->addToComparison(fonts);
                                    });
    // One font not yet compared is enough: with two of three already in the comparison the item
    // stays enabled. An empty list disables it. The answer is taken while the menu is built and is
    // not updated while it is open.
    item->setEnabled(std::any_of(fonts.cbegin(), fonts.cend(),
                                 [&](const FontNode& font) { return !appState.isInComparison(font.id()); }));
}

void addComparisonItem(MenuActionHandler& handler, QMenu* menu, const FontNode& font, AppState& appState)
{
    addComparisonItem(handler, menu, QList<FontNode>{font}, appState);
}

// The toggle item's title for several nodes at once.
QString toggleTitle(const QList<FontNode>& nodes, ActivationState state)
{
    const bool active = state == ActivationState::active;
    // tr() takes its number as an int; it replaces %n and also picks the plural form in the
    // translation.
    const int count = int(nodes.size());
    const auto fonts = std::count_if(nodes.cbegin(), nodes.cend(), [](const FontNode& n) { return n.isFont(); });
    // The wording depends on the mix: three fonts read "3 Fonts", three folders "3 Folders", two
    // fonts and a folder "3 Items". An empty list would land in this first branch with a count of
    // 0, but the caller returns before asking for a title then.
    if (fonts == count)
        return active ? ContextMenus::tr("Deactivate %n Fonts", nullptr, count)
                      : ContextMenus::tr("Activate %n Fonts", nullptr, count);
    if (fonts == 0)
        return active ? ContextMenus::tr("Deactivate All Fonts in %n Folders", nullptr, count)
                      : ContextMenus::tr("Activate All Fonts in %n Folders", nullptr, count);
    return active ? ContextMenus::tr("Deactivate All Fonts in %n Items", nullptr, count)
                  : ContextMenus::tr("Activate All Fonts in %n Items", nullptr, count);
}

QList<QUrl> urlsOf(const QList<FontNode>& nodes)
{
    QList<QUrl> urls;
    urls.reserve(nodes.size());
    for (const FontNode& node : nodes)
        urls.append(node.url());
    return urls;
}

} // namespace

// Builds the menu of a single node. The title comes from the state passed in, while the effect of
// the toggle is left to onToggleActivation, so the caller must keep the two in agreement. The
// returned menu belongs to the caller.
std::unique_ptr<QMenu> buildNodeContextMenu(MenuActionHandler& handler, const FontNode& node,
                                            ActivationState state, AppState& appState,
                                            std::function<void()> onToggleActivation)
{
    std::unique_ptr<QMenu> menu = handler.beginMenu();
    const QUrl url = node.url();
    handler.addItem(menu.get(), ContextMenus::tr("Show in File Manager"), [url] { FileManager::showItems({url}); });
    menu->addSeparator();
    handler.addItem(menu.get(), toggleTitle(node, state), std::move(onToggleActivation));

    const QList<FontCollection>& collections = appState.collections();
    if (!collections.isEmpty()) {
        menu->addSeparator();
        QMenu* submenu = menu->addMenu(ContextMenus::tr("Add to Collection"));
        const QPointer<AppState> target(&appState);
        for (const FontCollection& collection : collections) {
            // The id is copied, not the collection referred to: the list may have changed by the
            // time the item is chosen.
            const QUuid id = collection.id;
            QAction* item = handler.addItem(submenu, collection.name, [target, id, node] {
                if (target)
                    target->addToCollection(id, node);
            });
            item->setEnabled(!collection.contains(node.id()));
        }
    }
    // The comparison item joins the group of "Add to Collection". Without collections that group
    // and its separator do not exist, so the separator is added here.
    if (node.isFont()) {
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
    // The source is captured by value, as the caller's object need not outlive the open menu.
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
    // The path goes through a file URL and back before the lookup, the same form the comparison
    // item below uses. A member that is gone gets none of the file actions, but can still be
    // removed from the collection.
    const bool exists = appState.pathExists(FileUrl::pathOf(url));
    if (exists) {
        handler.addItem(menu.get(), ContextMenus::tr("Show in File Manager"), [url] { FileManager::showItems({url}); });
        if (member.isDirectory) {
            menu->addSeparator();
            addLicenseStatusMenu(handler, menu.get(), url, appState);
        } else {
            menu->addSeparator();
            addComparisonItem(handler, menu.get(), FontNode::fromPath(FileUrl::pathOf(url), false), appState);
        }
        menu->addSeparator();
    }
    const QPointer<AppState> state(&appState);
    handler.addItem(menu.get(), ContextMenus::tr("Remove from Collection"), [state, collectionId, member] {
        if (state)
            state->removeFromCollection(collectionId, member);
    });
    return menu;
}

// Builds the menu for a selection. Showing, toggling and collecting act on all nodes, while the
// comparison takes the fonts among them and the licence status the folders, so a mixed selection
// gets both items.
std::unique_ptr<QMenu> buildNodeContextMenu(MenuActionHandler& handler, const QList<FontNode>& nodes,
                                            AppState& appState)
{
    const QPointer<AppState> target(&appState);
    // A single node goes to the overload above, which words its titles for one item and does not
    // need a count.
    if (nodes.size() == 1) {
        const FontNode node = nodes.first();
        return buildNodeContextMenu(handler, node, appState.activationState(node), appState, [target, node] {
            if (target) {
                // The toggle is a coroutine that is started here and not awaited: a QCoro task
                // runs on after its Task object is gone. Naming the result and marking it unused
                // keeps the compiler from warning about a dropped task.
                QCoro::Task<> task = target->toggleActivation(node);
                Q_UNUSED(task);
            }
        });
    }
    std::unique_ptr<QMenu> menu = handler.beginMenu();
    // No nodes give a menu without items, not a null pointer.
    if (nodes.isEmpty())
        return menu;
    QList<FontNode> fonts;
    QList<QUrl> folders;
    for (const FontNode& node : nodes) {
        if (node.isFont())
            fonts.append(node);
        else if (node.isDirectory())
            folders.append(node.url());
    }
    const QList<QUrl> urls = urlsOf(nodes);
    handler.addItem(menu.get(), ContextMenus::tr("Show in File Manager"), [urls] { FileManager::showItems(urls); });
    menu->addSeparator();
    handler.addItem(menu.get(), toggleTitle(nodes, appState.activationState(nodes)), [target, nodes] {
        if (target) {
            QCoro::Task<> task = target->toggleActivation(nodes);
            Q_UNUSED(task);
        }
    });

    const QList<FontCollection>& collections = appState.collections();
    if (!collections.isEmpty()) {
        menu->addSeparator();
        QMenu* submenu = menu->addMenu(ContextMenus::tr("Add to Collection"));
        for (const FontCollection& collection : collections) {
            const QUuid id = collection.id;
            QAction* item = handler.addItem(submenu, collection.name, [target, id, nodes] {
                if (target)
                    target->addToCollection(id, nodes);
            });
            // The member paths are gathered into a set once per collection, so that testing many
            // nodes against a large collection does not walk its members again for each node. The
            // test relies on a node's id being comparable with a member's path.
            const QSet<QString> held = [&] {
                QSet<QString> paths;
                paths.reserve(collection.members.size());
                for (const CollectionMember& member : collection.members)
                    paths.insert(member.path);
                return paths;
            }();
            // Enabled while at least one node is missing from the collection. With two of three
            // nodes held, the action still passes all three on.
            item->setEnabled(std::any_of(nodes.cbegin(), nodes.cend(),
                                         [&](const FontNode& node) { return !held.contains(node.id()); }));
        }
    }
    if (!fonts.isEmpty()) {
        if (collections.isEmpty())
            menu->addSeparator();
        addComparisonItem(handler, menu.get(), fonts, appState);
    }
    if (!folders.isEmpty()) {
        menu->addSeparator();
        addLicenseStatusMenu(handler, menu.get(), folders, appState);
    }
    return menu;
}

std::unique_ptr<QMenu> buildCollectionMemberContextMenu(MenuActionHandler& handler,
                                                        const QList<CollectionMember>& members,
                                                        const QUuid& collectionId, AppState& appState)
{
    // As for nodes, one member gets the menu written for a single item.
    if (members.size() == 1)
        return buildCollectionMemberContextMenu(handler, members.first(), collectionId, appState);
    std::unique_ptr<QMenu> menu = handler.beginMenu();
    if (members.isEmpty())
        return menu;
    QList<QUrl> shown;
    QList<QUrl> folders;
    QList<FontNode> fonts;
    for (const CollectionMember& member : members) {
        const QUrl url = FileUrl::fromPath(member.path);
        const QString path = FileUrl::pathOf(url);
        // Missing members are left out of the file actions but stay in members, which the removal
        // below uses. Of five members with two gone, three are shown in the file manager and all
        // five are removed.
        if (!appState.pathExists(path))
            continue;
        shown.append(url);
        if (member.isDirectory)
            folders.append(url);
        else
            fonts.append(FontNode::fromPath(path, false));
    }
    // When every member is gone, this whole part is skipped and the removal is the menu's one
    // item.
    if (!shown.isEmpty()) {
        handler.addItem(menu.get(), ContextMenus::tr("Show in File Manager"), [shown] { FileManager::showItems(shown); });
        if (!folders.isEmpty() || !fonts.isEmpty())
            menu->addSeparator();
        if (!folders.isEmpty())
            addLicenseStatusMenu(handler, menu.get(), folders, appState);
        if (!fonts.isEmpty())
            addComparisonItem(handler, menu.get(), fonts, appState);
        menu->addSeparator();
    }
    const QPointer<AppState> state(&appState);
    handler.addItem(menu.get(), ContextMenus::tr("Remove from Collection"), [state, collectionId, members] {
        if (state)
            state->removeFromCollection(collectionId, members);
    });
    return menu;
}
