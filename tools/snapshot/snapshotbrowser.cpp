// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot browser DIR OUT.png: the column browser over the folder DIR, with
// a path opened down to a font and that font previewed.
#include "snapshotcommand.h"
#include "snapshotsupport.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/browser/columnarea.h"
#include "ui/browser/columnbrowserview.h"
#include "ui/menus/menuactionhandler.h"
#include "ui/preview/fontpreviewview.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr QSize defaultSize(1400, 720);
constexpr int scanTimeoutMs = 120000;
constexpr int loadTimeoutMs = 10000;

// Selects, column by column, the node of each name ("A", "B", "font.ttf"); without
// names, the first folder of each column, or its first font when it has no folder.
bool openPath(AppState& state, const QStringList& names)
{
    for (int level = 0; level < state.cachedColumns().size(); ++level) {
        if (!names.isEmpty() && level >= names.size())
            return true;
        const QList<FontNode>& column = state.cachedColumns().at(level);
        std::optional<FontNode> chosen;
        for (const FontNode& node : column) {
            const bool wanted = names.isEmpty() ? node.isDirectory() : node.name() == names.at(level);
            if (wanted) {
                chosen = node;
                break;
            }
        }
        if (!chosen && names.isEmpty() && !column.isEmpty())
            chosen = column.first();
        if (!chosen)
            return names.isEmpty() && level > 0;
        state.selectNode(*chosen, level);
        if (chosen->isFont())
            return true;
    }
    return names.size() <= state.navigationPath().size();
}

} // namespace

int snapshotBrowser(const QStringList& arguments)
{
    const auto options = Snapshot::parse(arguments);
    if (!options || options->positional.size() != 2) {
        Snapshot::fail(QStringLiteral("usage: browser DIR OUT.png [--dark] [--path A/B/font.ttf] [--width W] [--height H]"));
        return 2;
    }
    QString relative;
    for (const auto& [name, value] : options->named) {
        if (name != QLatin1String("path")) {
            Snapshot::fail(QStringLiteral("unknown option --") + name);
            return 2;
        }
        relative = value;
    }
    const QFileInfo folder(options->positional.at(0));
    if (!folder.isDir()) {
        Snapshot::fail(QStringLiteral("not a folder: ") + options->positional.at(0));
        return 2;
    }
    Snapshot::applyAppearance(options->dark);
    Snapshot::State owned;
    AppState& state = *owned.state;
    state.addSource(QUrl::fromLocalFile(FileUrl::normalized(folder.absoluteFilePath())));
    if (!QTest::qWaitFor([&] { return !state.isIndexing(); }, scanTimeoutMs)) {
        Snapshot::fail(QStringLiteral("the scan of the folder did not finish"));
        return 1;
    }

    MenuActionHandler menus;
    ColumnBrowserView browser(state, menus);
    browser.resize(Snapshot::sizeOf(*options, defaultSize));
    browser.show();
    if (!openPath(state, relative.split(u'/', Qt::SkipEmptyParts))) {
        Snapshot::fail(QStringLiteral("no such path in the folder: ") + relative);
        return 1;
    }
    if (auto* preview = qobject_cast<FontPreviewView*>(browser.columnArea()->previewPane())) {
        QSignalSpy finished(preview, &FontPreviewView::loadFinished);
        if (!preview->metadata() && !finished.wait(loadTimeoutMs)) {
            Snapshot::fail(QStringLiteral("the preview did not finish loading"));
            return 1;
        }
    }
    // The scrolls that follow a selection run 0.05 s later and animate for 0.12 s.
    QTest::qWait(300);
    return Snapshot::save(&browser, options->positional.at(1)) ? 0 : 1;
}
