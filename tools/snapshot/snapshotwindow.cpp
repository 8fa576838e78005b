// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot window OUT.png: the whole main window on a small library of the
// system's fonts, browsed down to one font so the preview shows; or, with --library none,
// the window of a first start, and with --search TEXT, the results of a folder search.
#include "snapshotcommand.h"
#include "snapshotsupport.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/kit/inputfield.h"
#include "ui/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr QSize defaultSize(1100, 650);
constexpr int waitMs = 30000;

struct Copy
{
    const char* from;
    const char* to;
};

// Real fonts from Debian's packages, in a library of the shape people keep.
bool makeLibrary(const QString& root)
{
    static const Copy copies[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Type Library/DejaVu Sans/DejaVuSans.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "Type Library/DejaVu Sans/DejaVuSans-Bold.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "Type Library/DejaVu Sans Mono/DejaVuSansMono.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Type Library/DejaVu Serif/DejaVuSerif.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "Type Library/DejaVu Serif/DejaVuSerif-Bold.ttf"},
        {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", "Type Library/Cantarell/Cantarell-Regular.otf"},
        {"/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf", "Type Library/Cantarell/Cantarell-Bold.otf"},
        {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", "Type Library/Inter/Inter.var.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf", "Client Work/Light Faces/DejaVuSans-ExtraLight.ttf"},
    };
    for (const Copy& copy : copies) {
        const QString target = root + u'/' + QString::fromLatin1(copy.to);
        QDir().mkpath(QFileInfo(target).path());
        const QString source = QString::fromLatin1(copy.from);
        // A font the system lacks is stood in for by an empty file: it is only listed.
        const bool made = QFileInfo::exists(source) ? QFile::copy(source, target) : QFile(target).open(QIODevice::WriteOnly);
        if (!made) {
            Snapshot::fail(QStringLiteral("cannot create ") + target);
            return false;
        }
    }
    return true;
}

bool idle(const AppState& state)
{
    return QTest::qWaitFor([&] { return !state.isIndexing() && !state.isProcessing() && !state.isSearchingFolders(); },
                           waitMs);
}

// Down the first column to the folder called folderName, then to its first font.
void browseTo(AppState& state, const QString& folderName)
{
    for (const FontNode& node : state.cachedColumns().value(0)) {
        if (node.name() == folderName) {
            state.selectNode(node, 0);
            break;
        }
    }
    const QList<FontNode> fonts = state.cachedColumns().value(1);
    if (!fonts.isEmpty())
        state.selectNode(fonts.first(), 1);
}

} // namespace

int snapshotWindow(const QStringList& arguments)
{
    const auto options = Snapshot::parse(arguments);
    if (!options || options->positional.size() != 1) {
        Snapshot::fail(QStringLiteral("usage: window OUT.png [--dark] [--library none|fonts] [--search TEXT] [--width W] [--height H]"));
        return 2;
    }
    bool empty = false;
    QString search;
    for (const auto& [name, value] : options->named) {
        if (name == QLatin1String("search")) {
            search = value;
        } else if (name == QLatin1String("library") && (value == QLatin1String("none") || value == QLatin1String("fonts"))) {
            empty = value == QLatin1String("none");
        } else {
            Snapshot::fail(QStringLiteral("unknown option --") + name);
            return 2;
        }
    }
    Snapshot::applyAppearance(options->dark);
    Snapshot::State owned;
    AppState& state = *owned.state;
    MainWindow window(state);
    window.resize(options->size.isEmpty() ? defaultSize : options->size);
    window.show();
    if (!empty) {
        const QString root = owned.temp.filePath(QStringLiteral("Fonts"));
        if (!makeLibrary(root))
            return 1;
        state.addSource(FileUrl::fromPath(root + QStringLiteral("/Type Library")));
        state.addSource(FileUrl::fromPath(root + QStringLiteral("/Client Work")));
        state.createCollection(QStringLiteral("Favorites"));
        state.createCollection(QStringLiteral("Headlines"));
        state.setSidebarSelection(SidebarItem::source(state.sources().first().id));
        if (!idle(state)) {
            Snapshot::fail(QStringLiteral("the library scan did not finish"));
            return 1;
        }
        browseTo(state, QStringLiteral("DejaVu Serif"));
    }
    if (!search.isEmpty()) {
        QLineEdit* field = window.searchField()->lineEdit();
        field->setFocus();
        QTest::keyClicks(field, search);
    }
    if (!idle(state)) {
        Snapshot::fail(QStringLiteral("the window did not settle"));
        return 1;
    }
    // Let the preview load and the overlay of the start-up restore fade out.
    QTest::qWait(600);
    return Snapshot::save(&window, options->positional.at(0)) ? 0 : 1;
}
