// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot collection OUT.png: the collection pane of one collection of the
// sample library ("Favorites" unless --name says otherwise; "New Collection" shows a
// new, empty one).
#include "snapshotcommand.h"
#include "snapshotlibrary.h"
#include "snapshotsupport.h"

#include "state/appstate.h"
#include "ui/collections/collectiondetailview.h"
#include "ui/menus/menuactionhandler.h"

#include <QCursor>

namespace {
constexpr QSize defaultSize(640, 420);
}

int snapshotCollection(const QStringList& arguments)
{
    QString name = QStringLiteral("Favorites");
    const auto options = SnapshotLibrary::parseArguments(
        arguments, QStringLiteral("collection OUT.png [--dark] [--name Favorites] [--width W] [--height H]"),
        QStringLiteral("name"), &name);
    if (!options)
        return 2;
    const std::unique_ptr<Snapshot::State> owned = SnapshotLibrary::open(*options);
    if (!owned)
        return 1;
    AppState& state = *owned->state;
    if (name == u"New Collection")
        state.createCollection(name);
    QUuid id;
    for (const FontCollection& collection : state.collections()) {
        if (collection.name == name)
            id = collection.id;
    }
    if (id.isNull()) {
        Snapshot::fail(QStringLiteral("the sample library has no collection ") + name);
        return 2;
    }
    state.setSidebarSelection(SidebarItem::collection(id));
    MenuActionHandler menus;
    CollectionDetailView view(state, menus);
    view.setCollectionId(id);
    view.resize(Snapshot::sizeOf(*options, defaultSize));
    // Away from the rows, so that none is drawn hovered.
    QCursor::setPos(-1000, -1000);
    return Snapshot::save(&view, options->positional.at(0)) ? 0 : 1;
}
