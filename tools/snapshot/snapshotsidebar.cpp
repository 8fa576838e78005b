// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot sidebar OUT.png: the sidebar over the sample library, the first
// source selected; with --empty yes, the sidebar of a new user; with --rename yes, the
// rename field open on the first collection.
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
    QString mode = QStringLiteral("no");
    QString option;
    for (const QString& name : {QStringLiteral("empty"), QStringLiteral("rename")}) {
        if (arguments.contains(QStringLiteral("--") + name))
            option = name;
    }
    const auto options = SnapshotLibrary::parseArguments(
        arguments, QStringLiteral("sidebar OUT.png [--dark] [--empty yes | --rename yes] [--width W] [--height H]"),
        option.isEmpty() ? QStringLiteral("empty") : option, &mode);
    if (!options)
        return 2;
    const std::unique_ptr<Snapshot::State> owned = SnapshotLibrary::open(*options, !(option == u"empty" && mode == u"yes"));
    if (!owned)
        return 1;
    AppState& state = *owned->state;
    if (!state.sources().isEmpty())
        state.setSidebarSelection(SidebarItem::source(state.sources().first().id));
    MenuActionHandler menus;
    SourceListView view(state, menus);
    view.resize(Snapshot::sizeOf(*options, defaultSize));
    if (option == u"rename" && mode == u"yes" && !state.collections().isEmpty())
        view.startRename(state.collections().first().id);
    return Snapshot::save(&view, options->positional.at(0)) ? 0 : 1;
}
