// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot sidebar OUT.png: the sidebar over the sample library, the first
// source selected; with --empty yes, the sidebar of a new user.
#include "snapshotcommand.h"
#include "snapshotlibrary.h"
#include "snapshotsupport.h"

#include "state/appstate.h"
#include "ui/menus/menuactionhandler.h"
#include "ui/sidebar/sourcelistview.h"

namespace {
constexpr QSize defaultSize(260, 560);
}

int snapshotSidebar(const QStringList& arguments)
{
    QString empty = QStringLiteral("no");
    const auto options = SnapshotLibrary::parseArguments(
        arguments, QStringLiteral("sidebar OUT.png [--dark] [--empty yes] [--width W] [--height H]"),
        QStringLiteral("empty"), &empty);
    if (!options)
        return 2;
    const std::unique_ptr<Snapshot::State> owned = SnapshotLibrary::open(*options, empty == u"no");
    if (!owned)
        return 1;
    AppState& state = *owned->state;
    if (!state.sources().isEmpty())
        state.setSidebarSelection(SidebarItem::source(state.sources().first().id));
    MenuActionHandler menus;
    SourceListView view(state, menus);
    view.resize(SnapshotLibrary::sizeOf(*options, defaultSize));
    return Snapshot::save(&view, options->positional.at(0)) ? 0 : 1;
}
