// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot window OUT.png: the whole main window over the sample library,
// browsed down to one font so the preview shows; --show welcome gives the window of a
// first start, --show search the results of a folder search for "sans".
#include "snapshotcommand.h"
#include "snapshotlibrary.h"
#include "snapshotsupport.h"

#include "state/appstate.h"
#include "ui/kit/inputfield.h"
#include "ui/window/mainwindow.h"

#include <QLineEdit>
#include <QTest>

namespace {

constexpr QSize defaultSize(1100, 650);
constexpr int waitMs = 30000;
// The preview's metadata and the fade of the start-up restore's overlay.
constexpr int settleMs = 600;

bool idle(const AppState& state)
{
    return QTest::qWaitFor([&] { return !state.isIndexing() && !state.isProcessing() && !state.isSearchingFolders(); },
                           waitMs);
}

// Selects the source called sourceName, then down the columns by name, then the first
// font of the last folder.
void browseTo(AppState& state, const QString& sourceName, const QStringList& folders)
{
    for (const FolderSource& source : state.sources()) {
        if (source.name == sourceName)
            state.setSidebarSelection(SidebarItem::source(source.id));
    }
    int level = 0;
    for (const QString& folder : folders) {
        for (const FontNode& node : state.cachedColumns().value(level)) {
            if (node.name() == folder) {
                state.selectNode(node, level);
                break;
            }
        }
        ++level;
    }
    for (const FontNode& node : state.cachedColumns().value(level)) {
        if (!node.isDirectory()) {
            state.selectNode(node, level);
            break;
        }
    }
}

} // namespace

int snapshotWindow(const QStringList& arguments)
{
    QString show = QStringLiteral("browser");
    const auto options = SnapshotLibrary::parseArguments(
        arguments, QStringLiteral("window OUT.png [--dark] [--show browser|welcome|search] [--width W] [--height H]"),
        QStringLiteral("show"), &show);
    if (!options)
        return 2;
    if (show != QLatin1String("browser") && show != QLatin1String("welcome") && show != QLatin1String("search")) {
        Snapshot::fail(QStringLiteral("--show takes browser, welcome or search, not ") + show);
        return 2;
    }
    const std::unique_ptr<Snapshot::State> owned = SnapshotLibrary::open(*options, show != QLatin1String("welcome"));
    if (!owned)
        return 1;
    AppState& state = *owned->state;
    MainWindow window(state);
    window.resize(options->size.isEmpty() ? defaultSize : options->size);
    // The first showing loads the stored library again, as a start would.
    window.show();
    if (!idle(state)) {
        Snapshot::fail(QStringLiteral("the library did not load"));
        return 1;
    }
    if (show == QLatin1String("browser")) {
        browseTo(state, QStringLiteral("Serif Classics"), {QStringLiteral("DejaVu Serif")});
    } else if (show == QLatin1String("search")) {
        QLineEdit* field = window.searchField()->lineEdit();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("sans"));
    }
    if (!idle(state)) {
        Snapshot::fail(QStringLiteral("the window did not settle"));
        return 1;
    }
    QTest::qWait(settleMs);
    return Snapshot::save(&window, options->positional.at(0)) ? 0 : 1;
}
