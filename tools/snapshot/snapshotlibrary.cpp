// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshotlibrary.h"

#include "snapshotsupport.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/kit/divider.h"
#include "ui/menus/menuactionhandler.h"
#include "ui/sidebar/sourcelistview.h"

#include <QCoroTask>
#include <QCursor>
#include <QHBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Sets up the sample library that several commands draw, and holds the steps they share.
// parseArguments() checks the command line, open() creates a state and has build() fill it, and
// saveBesideSidebar() draws a pane next to the sidebar. build() works in stages and waits for the
// state to fall idle between them, since later stages rely on what earlier ones scanned. This
// limit applies to each wait, so the four in build() may take two minutes together.
constexpr int scanTimeoutMs = 30000;

// A font's file name in the system folders, and its place below the library's root.
struct Copy
{
    const char* from;
    const char* to;
};

// Debian's packages put the fonts in a few places; the first that exists is used.
QString systemFont(const QString& name)
{
    // Earlier folders win when a font is in more than one. An empty result tells copyAll() that
    // the system lacks the font.
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/opentype/cantarell/",
                               "/usr/share/fonts/truetype/inter-vf/", "/usr/share/fonts/opentype/inter/"}) {
        const QString path = QString::fromLatin1(folder) + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// Expects a fresh root: QFile::copy() does not overwrite, so a real font already at its target
// makes this fail.
bool copyAll(const QString& root)
{
    // build() and snapshotHealth() spell out some of these targets again, so a path changed here
    // has to change there too.
    static const Copy copies[] = {
        {"DejaVuSans.ttf", "Sans Collection/DejaVu Sans/DejaVuSans.ttf"},
        {"DejaVuSans-Bold.ttf", "Sans Collection/DejaVu Sans/DejaVuSans-Bold.ttf"},
        {"DejaVuSans-Oblique.ttf", "Sans Collection/DejaVu Sans/DejaVuSans-Oblique.ttf"},
        {"Cantarell-Regular.otf", "Sans Collection/Cantarell/Cantarell-Regular.otf"},
        {"Cantarell-Bold.otf", "Sans Collection/Cantarell/Cantarell-Bold.otf"},
        {"DejaVuSansMono.ttf", "Sans Collection/Mono/DejaVuSansMono.ttf"},
        {"DejaVuSerif.ttf", "Serif Classics/DejaVu Serif/DejaVuSerif.ttf"},
        {"DejaVuSerif-Bold.ttf", "Serif Classics/DejaVu Serif/DejaVuSerif-Bold.ttf"},
        {"Inter.var.ttf", "Display Faces/Inter/Inter.var.ttf"},
        {"DejaVuSans-ExtraLight.ttf", "Display Faces/Sans Light/DejaVuSans-ExtraLight.ttf"},
    };
    for (const Copy& copy : copies) {
        const QString source = systemFont(QString::fromLatin1(copy.from));
        const QString target = root + u'/' + QString::fromLatin1(copy.to);
        QDir().mkpath(QFileInfo(target).path());
        // A font the system lacks is stood in for by an empty file of the same name:
        // the panes only list and count.
        const bool made = source.isEmpty() ? QFile(target).open(QIODevice::WriteOnly) : QFile::copy(source, target);
        if (!made) {
            Snapshot::fail(QStringLiteral("cannot create ") + target);
            return false;
        }
    }
    return true;
}

bool writeIcon(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A white glyph on nothing, as icon sets for dark sidebars draw them.
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
               "<path fill=\"#ffffff\" d=\"M6 4h20v5H19v19h-6V9H6z\"/></svg>");
    return true;
}

// Runs the event loop while it waits, so queued work can go on; false means the time ran out.
bool idle(AppState& state)
{
    return QTest::qWaitFor([&] { return !state.isIndexing() && !state.isProcessing(); }, scanTimeoutMs);
}

} // namespace

namespace SnapshotLibrary {

// Writes to value only when the option was given, so the caller puts its default there first. If
// the option is repeated, the last one wins.
std::optional<Snapshot::Options> parseArguments(const QStringList& arguments, const QString& usage,
                                                const QString& option, QString* value)
{
    std::optional<Snapshot::Options> options = Snapshot::parse(arguments);
    if (!options || options->positional.size() != 1) {
        Snapshot::fail(QStringLiteral("usage: ") + usage);
        return std::nullopt;
    }
    for (const auto& [name, given] : options->named) {
        if (name != option) {
            Snapshot::fail(QStringLiteral("unknown option --") + name);
            return std::nullopt;
        }
        *value = given;
    }
    return options;
}

// The caller owns the result and must keep it as long as it uses the state. Null means the library
// could not be built; without withLibrary the state is returned with nothing added.
std::unique_ptr<Snapshot::State> open(const Snapshot::Options& options, bool withLibrary)
{
    Snapshot::applyAppearance(options.dark);
    auto owned = std::make_unique<Snapshot::State>();
    if (withLibrary && !build(*owned->state, owned->temp.filePath(QStringLiteral("fonts"))))
        return nullptr;
    return owned;
}

bool build(AppState& state, const QString& root)
{
    if (!copyAll(root))
        return false;
    for (const char* source : {"Sans Collection", "Serif Classics", "Display Faces"})
        state.addSource(FileUrl::fromPath(root + u'/' + QString::fromLatin1(source)));
    if (!idle(state)) {
        Snapshot::fail(QStringLiteral("the library scan did not finish"));
        return false;
    }
    state.setLicenseStatus({FileUrl::fromPath(root + QStringLiteral("/Sans Collection"))}, LicenseStatus::licensed);
    state.setLicenseStatus({FileUrl::fromPath(root + QStringLiteral("/Display Faces"))}, LicenseStatus::openSource);
    // This folder lies inside the licensed "Sans Collection", so its own status is set after the
    // wider one.
    state.setLicenseStatus({FileUrl::fromPath(root + QStringLiteral("/Sans Collection/Cantarell"))}, LicenseStatus::trial);

    const auto node = [&](const char* relative, bool isDirectory) {
        return FontNode::fromPath(root + u'/' + QString::fromLatin1(relative), isDirectory);
    };
    state.createCollection(QStringLiteral("Body Text"));
    // Here and below, first() is taken to be the collection just created, so its id must be read
    // before the next createCollection().
    state.addToCollection(state.collections().first().id, node("Serif Classics/DejaVu Serif", true));
    state.createCollection(QStringLiteral("Headlines"));
    const QUuid headlines = state.collections().first().id;
    state.addToCollection(headlines, node("Display Faces/Inter/Inter.var.ttf", false));
    const QString icon = root + QStringLiteral("/headlines.svg");
    // Without the icon file the collection just keeps the icon it has; the build goes on.
    if (writeIcon(icon))
        state.setCollectionIcon(headlines, icon);
    state.createCollection(QStringLiteral("Favorites"));
    const QUuid favorites = state.collections().first().id;
    state.addToCollection(favorites, node("Sans Collection/DejaVu Sans", true));
    state.addToCollection(favorites, node("Sans Collection/Cantarell", true));
    state.addToCollection(favorites, node("Display Faces/Inter/Inter.var.ttf", false));
    state.addToCollection(favorites, node("Serif Classics/DejaVu Serif/DejaVuSerif-Bold.ttf", false));
    const QString gone = root + QStringLiteral("/Serif Classics/Retired.otf");
    // An empty file is enough to add to Favorites. It is removed once the state is idle, and the
    // refresh then lets the state find it gone, which leaves the collection with an entry whose
    // file is missing.
    QFile(gone).open(QIODevice::WriteOnly);
    state.addToCollection(favorites, FontNode::fromPath(gone, false));
    if (!idle(state))
        return false;
    QFile::remove(gone);
    state.refreshFileSystem();
    // Comes after the last use of first(), because sorting may put another collection at the
    // front.
    state.sortCollections();
    if (!idle(state))
        return false;

    // Each call is a coroutine, waited for before the next starts. It toggles, so a second call on
    // the same node would undo the first.
    QCoro::waitFor(state.toggleActivation(node("Sans Collection/DejaVu Sans", true)));
    QCoro::waitFor(state.toggleActivation(node("Display Faces/Inter/Inter.var.ttf", false)));
    return idle(state);
}


// Returns an exit status for the command to pass on. The pane must be on the heap and not be used
// afterwards, since the local window becomes its parent and deletes it on return.
int saveBesideSidebar(AppState& state, MenuActionHandler& menus, QWidget* pane, int sidebarWidth, const QSize& size,
                      const QString& path)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebar = new SourceListView(state, menus, &window);
    sidebar->setFixedWidth(sidebarWidth);
    row->addWidget(sidebar);
    row->addWidget(new Divider(Qt::Vertical, &window));
    // Only the pane stretches: of 1040 pixels with a 240 pixel sidebar, it gets the remaining 800
    // less the divider.
    row->addWidget(pane, 1);
    window.resize(size);
    // Moves the pointer off the window so that no row is drawn hovered.
    QCursor::setPos(-1000, -1000);
    return Snapshot::save(&window, path) ? 0 : 1;
}

} // namespace SnapshotLibrary
