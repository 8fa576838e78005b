// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "scanning/filesystemservice.h"
#include "stdoutcapture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

// Exercises dropping font files into a library folder, first as a small copy and then as a large
// move with some missing files. Each test adds one source folder, hands a list of paths to
// dropFiles, waits for that task, and then checks the first browser column and the files on disk.
// The large drop also watches the processing signal and the standard output, so both must be
// hooked up before the drop starts.
class AppStateDropsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void droppedFontsAppearAtOnce()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/Serif.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        const QString one = f.touch(QStringLiteral("download/Serif.ttf"));
        const QString two = f.touch(QStringLiteral("download/Sans.otf"));

        // The last argument false means copy, so the original must still exist afterwards.
        // Serif.ttf is already in the folder, so the dropped one is stored as "Serif (2).ttf" and
        // nothing is overwritten.
        QCoro::waitFor(f.state->dropFiles({one, two}, f.state->columnFolder(0), false));
        // One font was there and two were dropped, hence 3. The check polls because the column may
        // be refilled after the task has finished.
        QTRY_COMPARE(f.state->cachedColumns().value(0).size(), 3);
        QVERIFY(f.state->fileSystemService()->existingPathsContains(f.folder(QStringLiteral("lib")) + QStringLiteral("/Serif (2).ttf")));
        QVERIFY(QFile::exists(one));
    }

    void largeDropShowsProgressAndFailuresTakeOneLine()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/A.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        QStringList paths;
        for (int i = 0; i < 40; ++i)
            paths.append(f.touch(QStringLiteral("download/F%1.ttf").arg(i)));
        // These two files are never created, so they fail while the other 40 succeed, which gives
        // the "2 of 42" below.
        paths.append(f.temp.filePath(QStringLiteral("gone-1.ttf")));
        paths.append(f.temp.filePath(QStringLiteral("gone-2.ttf")));
        QSignalSpy processing(f.state.get(), &AppState::isProcessingChanged);
        StdoutCapture out;
        QCoro::waitFor(f.state->dropFiles(paths, f.folder(QStringLiteral("lib")), true));
        // One change when processing begins and one when it ends, however many files are in the
        // batch.
        QCOMPARE(processing.size(), 2);
        QVERIFY(!f.state->isProcessing());
        const QStringList lines = out.lines().filter(QStringLiteral("dropped"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("Could not move 2 of 42 dropped items into ")), qPrintable(lines.first()));
        // The font A.ttf plus the 40 moved files.
        QTRY_COMPARE(f.state->cachedColumns().value(0).size(), 41);
        // Moved: the originals are gone.
        QVERIFY(!QFile::exists(paths.first()));
    }
};

QTEST_GUILESS_MAIN(AppStateDropsTest)
#include "appstatedropstest.moc"
