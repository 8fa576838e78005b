// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "scanning/filesystemservice.h"
#include "services/folderwatchservice.h"
#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Keeps the order of the nodes, so comparing the result checks the sorting of a column or the
// sequence of a path as well.
QStringList names(const QList<FontNode>& nodes)
{
    QStringList result;
    for (const FontNode& node : nodes)
        result.append(node.name());
    return result;
}

// Moves a folder's time back, so that its stamp counts as settled.
bool age(const QString& folder)
{
    // The two entries are the access and the modification time, both set to a minute ago.
    const struct timespec past[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), past, 0) == 0;
}

} // namespace

// Changes files on disk behind the back of AppState and waits until columns, path and active fonts
// follow. Watching is switched on before the source is added, with a number that bounds the
// watches: 64 is ample for these small trees, while 0 leaves only the folder stamps to go by.
// Changes arrive through the event loop, so the first check after one is a QTRY macro and the
// plain comparisons come after it.
class AppStateWatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void fileAddedToAShownFolderAppearsAndThePathStays()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/Sans/A.ttf"));
        f.touch(QStringLiteral("lib/Sans/B.ttf"));
        f.touch(QStringLiteral("lib/Serif/C.ttf"));
        f.state->setFolderWatchingEnabled(true, 64);
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        f.state->selectNode(f.node(QStringLiteral("lib/Sans"), true), 0);
        f.state->selectNode(f.node(QStringLiteral("lib/Sans/B.ttf")), 1);
        // A file created before the watch is in place would raise no event, so the test waits for
        // the watch first.
        QTRY_VERIFY(f.state->folderWatchService()->watchedFolders().contains(f.folder(QStringLiteral("lib/Sans"))));

        f.touch(QStringLiteral("lib/Sans/AA.ttf"));
        // AA.ttf sorts between the others and pushes B.ttf from row 1 to row 2. The path must
        // still name B.ttf and not whatever now stands in its old row.
        QTRY_COMPARE(names(f.state->cachedColumns().value(1)), (QStringList{"A.ttf", "AA.ttf", "B.ttf"}));
        QCOMPARE(names(f.state->navigationPath()), (QStringList{"Sans", "B.ttf"}));
        QCOMPARE(f.state->activeColumnIndex(), 1);
        QVERIFY(!f.state->isIndexing());
        // The root's fonts below grew too.
        QCOMPARE(f.state->fileSystemService()->allFontsCache(f.folder(QStringLiteral("lib")))->size(), 4);
    }

    void removedFolderShortensThePath()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/Sans/Mono/A.ttf"));
        f.touch(QStringLiteral("lib/Serif/C.ttf"));
        f.state->setFolderWatchingEnabled(true, 64);
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        f.state->selectNode(f.node(QStringLiteral("lib/Sans"), true), 0);
        f.state->selectNode(f.node(QStringLiteral("lib/Sans/Mono"), true), 1);
        f.state->selectNode(f.node(QStringLiteral("lib/Sans/Mono/A.ttf")), 2);
        QTRY_VERIFY(f.state->folderWatchService()->watchedFolders().contains(f.folder(QStringLiteral("lib/Sans/Mono"))));

        // The path is Sans, Mono, A.ttf at this point. Losing Mono takes its last two entries, so
        // the active column falls from 2 to 0.
        QVERIFY(QDir(f.folder(QStringLiteral("lib/Sans/Mono"))).removeRecursively());
        f.touch(QStringLiteral("lib/Sans/B.ttf"));
        QTRY_COMPARE(names(f.state->navigationPath()), QStringList{"Sans"});
        QCOMPARE(f.state->activeColumnIndex(), 0);
        QCOMPARE(names(f.state->cachedColumns().value(1)), QStringList{"B.ttf"});
        // What remains is the column of the source and that of Sans.
        QCOMPARE(f.state->cachedColumns().size(), 2);
    }

    void deletedActiveFontIsWithdrawnAndReportedOnce()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("lib/A.ttf"));
        const QString b = f.touch(QStringLiteral("lib/B.ttf"));
        f.state->setFolderWatchingEnabled(true, 64);
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        QCoro::waitFor(f.state->toggleActivation(f.node(QStringLiteral("lib"), true)));
        QCOMPARE(f.state->activatedFonts(), (QSet<QString>{a, b}));

        StdoutCapture out;
        QVERIFY(QFile::remove(a));
        QTRY_COMPARE(f.state->activatedFonts(), QSet<QString>{b});
        // Compared without a wait: the saved set is already up to date when the live one changes.
        QCOMPARE(f.persistence->loadActivatedFonts(), QSet<QString>{b});
        // Another change later says nothing more of it.
        f.touch(QStringLiteral("lib/C.ttf"));
        // The two fonts are B and C. Waiting for them makes sure that the second change was
        // applied before the output is read.
        QTRY_COMPARE(f.state->cachedColumns().value(0).size(), 2);
        // Empty files are no fonts to the face index, which says so in a line of its own.
        const QStringList withdrawn = out.lines().filter(QStringLiteral("Withdrew"));
        QCOMPARE(withdrawn, QStringList{QStringLiteral("Withdrew 1 font deleted from disk: ") + a});
    }

    void unwatchedFoldersAreFoundByTheirStamps()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/Sans/A.ttf"));
        // Creating an entry renews the modification time of its folder, so the folders are aged
        // only after the file exists.
        QVERIFY(age(f.folder(QStringLiteral("lib/Sans"))));
        QVERIFY(age(f.folder(QStringLiteral("lib"))));
        // No watch at all: only stamps tell.
        f.state->setFolderWatchingEnabled(true, 0);
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        QVERIFY(f.state->folderWatchService()->watchedFolders().isEmpty());

        // This renews the time of Sans but not of lib, whose own entries stay the same. The check
        // therefore has to look below the source's root, and the root's count has to grow from 1
        // to 2.
        f.touch(QStringLiteral("lib/Sans/B.ttf"));
        f.state->checkFolderStamps();
        QTRY_COMPARE(f.state->fileSystemService()->allFontsCache(f.folder(QStringLiteral("lib")))->size(), 2);
    }

    void changesDuringAFullRefreshAreNotLost()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/A.ttf"));
        f.state->setFolderWatchingEnabled(true, 64);
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        // The full refresh is still pending when the single folder is requested, and B.ttf is
        // created after both calls. It has to show up whichever of them, or the watch, picks it
        // up.
        f.state->refreshFileSystem();
        f.state->refreshFolders({f.folder(QStringLiteral("lib"))});
        f.touch(QStringLiteral("lib/B.ttf"));
        QTRY_COMPARE(names(f.state->cachedColumns().value(0)), (QStringList{"A.ttf", "B.ttf"}));
        // The column may be right before the refresh is over, so its end is awaited separately.
        QTRY_VERIFY(!f.state->isIndexing());
    }
};

QTEST_GUILESS_MAIN(AppStateWatchTest)
#include "appstatewatchtest.moc"
