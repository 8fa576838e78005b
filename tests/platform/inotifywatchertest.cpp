// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/inotifywatcher.h"

#include "generouswaits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests InotifyWatcher by changing real folders and collecting its signals with QSignalSpy.
// Changes inside a folder arrive as sets of folder paths, and the end of a watched folder arrives
// as a signal of its own. To prove that nothing was reported, the tests make a last change in a
// marker folder and wait for that one, relying on the order of reports instead of a fixed delay.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Every folder named by the spy's reports so far.
QSet<QString> reported(const QSignalSpy& spy)
{
    // Merging the reports makes it irrelevant how many signals the changes were spread over.
    QSet<QString> folders;
    for (const QList<QVariant>& report : spy)
        folders.unite(report.at(0).value<QSet<QString>>());
    return folders;
}

// A watcher reports the changes of all its folders in the order they happened: once a
// change made last, in a folder watched for the purpose, is reported, every earlier
// change has been reported too (or never will be).
bool reportedUpTo(InotifyWatcher& watcher, const QSignalSpy& spy, const QString& markerFolder)
{
    // The watch has to be in place before the mark is made, or the mark itself would go unnoticed
    // and the wait would run out.
    if (!QDir().mkpath(markerFolder) || !watcher.addWatch(markerFolder) || !touch(markerFolder + QStringLiteral("/mark")))
        return false;
    // The wait keeps the event loop running, which the watcher needs to deliver its reports.
    return QTest::qWaitFor([&] { return reported(spy).contains(markerFolder); }, QuilleryTest::waitMs);
}

} // namespace

class InotifyWatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("file added") << "add";
        QTest::newRow("file removed") << "remove";
        QTest::newRow("file renamed") << "rename";
        QTest::newRow("file replaced by a rename over it") << "replace";
        QTest::newRow("folder added") << "mkdir";
    }

    // The two fonts exist before the watch starts, so their creation is not reported and cannot be
    // taken for the change under test.
    void entryChanges()
    {
        QFETCH(QString, change);
        QTemporaryDir temp;
        const QString folder = temp.path();
        QVERIFY(touch(folder + QStringLiteral("/A.ttf")));
        QVERIFY(touch(folder + QStringLiteral("/B.ttf")));
        InotifyWatcher watcher;
        QVERIFY(watcher.isValid());
        QVERIFY(watcher.addWatch(folder));
        QSignalSpy spy(&watcher, &InotifyWatcher::entriesChanged);
        // The replacing case calls rename() directly, because QFile::rename() refuses a target
        // that exists.
        if (change == u"add")
            QVERIFY(touch(folder + QStringLiteral("/C.ttf")));
        else if (change == u"remove")
            QVERIFY(QFile::remove(folder + QStringLiteral("/A.ttf")));
        else if (change == u"rename")
            QVERIFY(QFile::rename(folder + QStringLiteral("/A.ttf"), folder + QStringLiteral("/Z.ttf")));
        else if (change == u"replace")
            QCOMPARE(::rename(QFile::encodeName(folder + QStringLiteral("/A.ttf")).constData(),
                              QFile::encodeName(folder + QStringLiteral("/B.ttf")).constData()), 0);
        else
            QVERIFY(QDir(folder).mkdir(QStringLiteral("Sub")));
        QTRY_VERIFY(reported(spy).contains(folder));
        // A new subfolder is reported as a change of its parent, not under its own path.
        QCOMPARE(reported(spy), QSet<QString>{folder});
    }

    void watchEndsQuietly_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("folder deleted") << false;
        QTest::newRow("folder renamed") << true;
    }

    // Deleting and renaming a watched folder have to look the same to the caller: one signal with
    // the old path, and no watch left.
    void watchEndsQuietly()
    {
        QFETCH(bool, renamed);
        QTemporaryDir temp;
        const QString folder = temp.path() + QStringLiteral("/Sub");
        QVERIFY(QDir().mkpath(folder));
        InotifyWatcher watcher;
        QVERIFY(watcher.addWatch(folder));
        QSignalSpy gone(&watcher, &InotifyWatcher::folderGone);
        QSignalSpy changed(&watcher, &InotifyWatcher::entriesChanged);
        if (renamed)
            QVERIFY(QDir(temp.path()).rename(QStringLiteral("Sub"), QStringLiteral("Moved")));
        else
            QVERIFY(QDir(folder).removeRecursively());
        QTRY_COMPARE(gone.size(), 1);
        QCOMPARE(gone.at(0).at(0).toString(), folder);
        QVERIFY(!watcher.isWatched(folder));
        QCOMPARE(watcher.watchCount(), 0);
        // A moved folder's watch is ended: what happens in it later is not reported
        // under its old name.
        if (renamed) {
            QVERIFY(touch(temp.path() + QStringLiteral("/Moved/late.ttf")));
            // An inotify watch follows the folder itself and not its path, so a watch that was
            // still alive would report late.ttf under the old name. The marker comes after that
            // file, so such a report would be in by now.
            QVERIFY(reportedUpTo(watcher, changed, temp.path() + QStringLiteral("/Marker")));
            QVERIFY(!reported(changed).contains(folder));
        }
    }

    // A folder that does not exist and a plain file are both refused, and neither may leave an
    // entry in the count.
    void missingFolderIsNotWatched()
    {
        InotifyWatcher watcher;
        QTemporaryDir temp;
        QVERIFY(!watcher.addWatch(temp.path() + QStringLiteral("/none")));
        QVERIFY(touch(temp.path() + QStringLiteral("/file")));
        QVERIFY(!watcher.addWatch(temp.path() + QStringLiteral("/file")));
        QCOMPARE(watcher.watchCount(), 0);
    }

    void removedWatchReportsNothing()
    {
        QTemporaryDir temp;
        QTemporaryDir other;
        InotifyWatcher watcher;
        QVERIFY(watcher.addWatch(temp.path()));
        watcher.removeWatch(temp.path());
        QSignalSpy spy(&watcher, &InotifyWatcher::entriesChanged);
        QVERIFY(touch(temp.path() + QStringLiteral("/A.ttf")));
        // The marker lies in the second temporary folder, so that its own report cannot be
        // mistaken for one from the removed watch.
        QVERIFY(reportedUpTo(watcher, spy, other.path()));
        QVERIFY(!reported(spy).contains(temp.path()));
    }
};

QTEST_GUILESS_MAIN(InotifyWatcherTest)
#include "inotifywatchertest.moc"
