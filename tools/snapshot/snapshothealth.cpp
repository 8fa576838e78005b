// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot health OUT.png: the sidebar beside one of the library's health panes
// (--list duplicates, versions or conflicts), over the sample library with planted byte
// copies, older versions (the same fonts with an earlier version string written into
// their name tables) and active fonts the system has installed too.
#include "snapshotcommand.h"
#include "snapshotlibrary.h"
#include "snapshotsupport.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/health/healthpane.h"
#include "ui/menus/menuactionhandler.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

// Renders one health list after giving the sample library something to report. Copies of its
// fonts, some with rewritten version strings, are planted in the library's folders, the state is
// told to look again, and the picture waits until the report holds enough of each kind. The
// planting must follow SnapshotLibrary::open(), which creates the originals, and precede the
// refresh. Bad arguments end with status 2, failed work with 1.
constexpr QSize defaultSize(1040, 560);
constexpr int sidebarWidth = 240;
constexpr int healthTimeoutMs = 60000;

// The font with every digit of its version strings (name ID 5) made a "1": an older
// release of the same font, its tables otherwise untouched.
QByteArray olderVersion(QByteArray font)
{
    // Both readers give 0 past the end of the data, so a cut-off font yields zero counts instead
    // of a read out of bounds, and an empty one comes back empty.
    const auto u16 = [&font](qsizetype at) {
        return at + 2 <= font.size() ? qFromBigEndian<quint16>(font.constData() + at) : quint16(0);
    };
    const auto u32 = [&font](qsizetype at) {
        return at + 4 <= font.size() ? qFromBigEndian<quint32>(font.constData() + at) : quint32(0);
    };
    const quint16 tables = u16(4);
    for (quint16 t = 0; t < tables; ++t) {
        // Table records start at byte 12 and take 16 bytes each, with the tag first and the
        // table's offset at byte 8. The third record is at 12 + 2 * 16 = 44.
        const qsizetype record = 12 + qsizetype(t) * 16;
        if (font.mid(record, 4) != "name")
            continue;
        const qsizetype name = u32(record + 8);
        const quint16 count = u16(name + 2);
        const qsizetype strings = name + u16(name + 4);
        for (quint16 r = 0; r < count; ++r) {
            // Name records start 6 bytes into the table and take 12 bytes each: the name ID is at
            // byte 6, the length at 8, and at 10 the offset from the start of the string storage.
            const qsizetype entry = name + 6 + qsizetype(r) * 12;
            if (u16(entry + 6) != 5)
                continue;
            const qsizetype start = strings + u16(entry + 10);
            const qsizetype end = qMin<qsizetype>(start + u16(entry + 8), font.size());
            for (qsizetype at = start; at < end; ++at) {
                // One byte replaces one byte, so "Version 2.37" becomes "Version 1.11" and no
                // length or offset has to change.
                if (font.at(at) >= '0' && font.at(at) <= '9')
                    font[at] = '1';
            }
        }
    }
    return font;
}

// Overwrites a file already at the target. The result of mkpath is not looked at because a missing
// folder makes the open below fail.
bool plant(const QString& from, const QString& to, bool older)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = source.readAll();
    if (older)
        bytes = olderVersion(bytes);
    QDir().mkpath(QFileInfo(to).path());
    QFile target(to);
    return target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size();
}

} // namespace

int snapshotHealth(const QStringList& arguments)
{
    QString list = QStringLiteral("duplicates");
    const auto options = SnapshotLibrary::parseArguments(
        arguments, QStringLiteral("health OUT.png [--dark] [--list duplicates|versions|conflicts] [--width W] [--height H]"),
        QStringLiteral("list"), &list);
    if (!options)
        return 2;
    SidebarItem::Kind kind = SidebarItem::Kind::duplicates;
    if (list == u"versions")
        kind = SidebarItem::Kind::versions;
    else if (list == u"conflicts")
        kind = SidebarItem::Kind::conflicts;
    else if (list != u"duplicates") {
        Snapshot::fail(QStringLiteral("--list takes duplicates, versions or conflicts"));
        return 2;
    }
    const std::unique_ptr<Snapshot::State> owned = SnapshotLibrary::open(*options);
    if (!owned)
        return 1;
    AppState& state = *owned->state;
    // Has to be the folder SnapshotLibrary::open() builds in, and the four paths below have to
    // match targets in copyAll()'s table.
    const QString root = owned->temp.filePath(QStringLiteral("fonts"));
    const QString dejaVu = root + QStringLiteral("/Sans Collection/DejaVu Sans/DejaVuSans.ttf");
    const QString serif = root + QStringLiteral("/Serif Classics/DejaVu Serif/DejaVuSerif.ttf");
    const QString mono = root + QStringLiteral("/Sans Collection/Mono/DejaVuSansMono.ttf");
    const QString cantarell = root + QStringLiteral("/Sans Collection/Cantarell/Cantarell-Bold.otf");
    // Two fonts get exact copies and two others get older versions, which is where the minimum of
    // 2 duplicates and 2 versions in the wait below comes from.
    const bool planted = plant(dejaVu, root + QStringLiteral("/Serif Classics/Downloads/DejaVuSans.ttf"), false)
        && plant(dejaVu, root + QStringLiteral("/Display Faces/Old Projects/DejaVuSans.ttf"), false)
        && plant(cantarell, root + QStringLiteral("/Display Faces/Old Projects/Cantarell-Bold.otf"), false)
        && plant(serif, root + QStringLiteral("/Display Faces/Old Projects/DejaVuSerif.ttf"), true)
        && plant(mono, root + QStringLiteral("/Serif Classics/Downloads/DejaVuSansMono.ttf"), true);
    if (!planted) {
        Snapshot::fail(QStringLiteral("cannot plant the copies and versions below ") + root);
        return 1;
    }
    state.refreshFileSystem();
    const bool computed = QTest::qWaitFor(
        [&] {
            // The idle flags alone could end the wait on a report that lacks the planted files, so
            // the counts are checked too, for all three lists whichever one is shown.
            const LibraryHealthReport& report = state.libraryHealth();
            return !state.isIndexing() && !state.faceIndexProgress().updating && report.duplicates.size() >= 2
                && report.versions.size() >= 2 && !report.conflicts.isEmpty();
        },
        healthTimeoutMs);
    if (!computed) {
        Snapshot::fail(QStringLiteral("the library's health was not computed in time"));
        return 1;
    }
    state.setSidebarSelection(SidebarItem::health(kind));

    MenuActionHandler menus;
    // Created without a parent: saveBesideSidebar() puts it into its window's layout, and the
    // window deletes it.
    auto* pane = new HealthPane(state, kind);
    pane->setAutoFillBackground(true);
    pane->setBackgroundRole(QPalette::Base);
    return SnapshotLibrary::saveBesideSidebar(state, menus, pane, sidebarWidth, Snapshot::sizeOf(*options, defaultSize),
                                              options->positional.at(0));
}
