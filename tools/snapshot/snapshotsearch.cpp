// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot search OUT.png: the search results pane over the sample library for
// a query ("sans" unless --query says otherwise), after the search has finished.
#include "snapshotcommand.h"
#include "snapshotlibrary.h"
#include "snapshotsupport.h"

#include "state/appstate.h"
#include "ui/search/searchresultsview.h"

#include <QCursor>

#include <QTest>

namespace {
constexpr QSize defaultSize(640, 360);
constexpr int searchTimeoutMs = 10000;
} // namespace

int snapshotSearch(const QStringList& arguments)
{
    QString query = QStringLiteral("sans");
    const auto options = SnapshotLibrary::parseArguments(
        arguments, QStringLiteral("search OUT.png [--dark] [--query sans] [--width W] [--height H]"),
        QStringLiteral("query"), &query);
    if (!options)
        return 2;
    const std::unique_ptr<Snapshot::State> owned = SnapshotLibrary::open(*options);
    if (!owned)
        return 1;
    AppState& state = *owned->state;
    state.setSearchQuery(query);
    if (!QTest::qWaitFor([&] { return !state.isSearchingFolders(); }, searchTimeoutMs)) {
        Snapshot::fail(QStringLiteral("the search did not finish"));
        return 1;
    }
    SearchResultsView view(state);
    view.resize(Snapshot::sizeOf(*options, defaultSize));
    // Away from the rows, so that none is drawn hovered.
    QCursor::setPos(-1000, -1000);
    return Snapshot::save(&view, options->positional.at(0)) ? 0 : 1;
}
