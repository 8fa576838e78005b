// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot smart OUT.png: the sidebar and the pane of a smart collection over
// the sample library, for a search text ("sans" unless --query says otherwise), once
// its members are found.
#include "snapshotcommand.h"
#include "snapshotlibrary.h"
#include "snapshotsupport.h"

#include "state/appstate.h"
#include "ui/collections/smartcollectionview.h"
#include "ui/menus/menuactionhandler.h"

#include <QTest>

namespace {
constexpr QSize defaultSize(900, 480);
// Part of the picture's width, not added to it: at the default 900, at most 660 is left for the
// pane.
constexpr int sidebarWidth = 240;
constexpr int timeoutMs = 30000;
} // namespace

// Returns 2 for bad arguments, 1 when the library, the index or the members are not ready, and
// otherwise the status of the save.
int snapshotSmartCollection(const QStringList& arguments)
{
    QString text = QStringLiteral("sans");
    const auto options = SnapshotLibrary::parseArguments(
        arguments, QStringLiteral("smart OUT.png [--dark] [--query sans] [--width W] [--height H]"),
        QStringLiteral("query"), &text);
    if (!options)
        return 2;
    const std::unique_ptr<Snapshot::State> owned = SnapshotLibrary::open(*options);
    if (!owned)
        return 1;
    AppState& state = *owned->state;
    // An idle index with no faces does not count as built; the wait goes on until there are some
    // or 30 seconds pass.
    if (!QTest::qWaitFor([&] { return !state.faceIndexProgress().updating && state.faceIndexProgress().faces > 0; },
                         timeoutMs)) {
        Snapshot::fail(QStringLiteral("the font index was not built"));
        return 1;
    }
    FaceQuery query;
    query.text = text;
    const QUuid id = state.createSmartCollection(text, query);
    if (!QTest::qWaitFor([&] { return state.hasSmartCollectionMembers(id); }, timeoutMs)) {
        Snapshot::fail(QStringLiteral("the smart collection's members were not found"));
        return 1;
    }
    MenuActionHandler menus;
    // Has no parent and is not deleted here, because saveBesideSidebar takes it; it must be made
    // with the same menus passed there.
    auto* pane = new SmartCollectionView(state, menus);
    pane->setCollectionId(id);
    // With --width 1000 alone the picture is 1000 by 480.
    return SnapshotLibrary::saveBesideSidebar(state, menus, pane, sidebarWidth, Snapshot::sizeOf(*options, defaultSize),
                                              options->positional.at(0));
}
