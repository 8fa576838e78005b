// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "scanning/filesystemservice.h"
#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

namespace {

// Folder refreshes after a drop: a loaded machine can starve their pool threads.
constexpr int scanWaitMs = 30000;

// A library and a downloads folder inside the home: the trash of the home's file system
// is then the one in the data folder (on another disk a drop's copies would go to that
// disk's own trash).
struct HomeLibrary
{
    // Members are built in this order and destroyed in reverse. lib is derived from home and has
    // to stay below it; the state is destroyed last, after the temporary folder has been removed.
    TestAppState f;
    // The X's are replaced to give a unique name, and the folder is deleted with its contents when
    // the fixture ends.
    QTemporaryDir home{QDir::homePath() + QStringLiteral("/drops-XXXXXX")};
    QString lib = home.filePath(QStringLiteral("lib"));

    HomeLibrary() { QDir().mkpath(lib); }

    // An empty font file below the downloads folder.
    QString download(const QString& relative) const
    {
        const QString path = home.filePath(QStringLiteral("downloads/") + relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // QVERIFY cannot be used here: it returns without a value, and this function has to return
        // a path.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(path));
        // The content is the relative path, so a/Serif.ttf and b/Serif.ttf differ and a test can
        // tell which of them ended up under a given name.
        file.write(relative.toUtf8());
        return path;
    }
    QString inLib(const QString& name) const { return lib + u'/' + name; }
    // Drops into the library and returns true once the state is quiet again, or false after the
    // time limit. Callers check the result before they undo, because an undo is not possible while
    // work is still running.
    bool drop(const QStringList& paths, bool move)
    {
        QCoro::waitFor(f.state->dropFiles(paths, lib, move));
        return idle();
    }
    // No batch, no scan and no drop running: the stack can move again.
    bool idle() { return QTest::qWaitFor([&] { return f.state->canUndoNow(); }, 30000); }
    static QString trash() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"); }
};

} // namespace

// Drops files into a source folder and compares three views of the outcome: the disk, the cached
// first column and the lines printed for failures. The cases on plain dropping use TestAppState
// alone; those that undo and redo use HomeLibrary, whose folders share a file system with the
// trash. The column follows a folder refresh that may end after the drop, so it is polled, while
// the disk can be checked at once.
class AppStateDropsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The library already has a Serif.ttf, so the dropped one is stored as "Serif (2).ttf" and
    // nothing is overwritten. The column then shows three fonts: the old one and both copies.
    void droppedFontsAppearAtOnce()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/Serif.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        const QString one = f.touch(QStringLiteral("download/Serif.ttf"));
        const QString two = f.touch(QStringLiteral("download/Sans.otf"));

        QCoro::waitFor(f.state->dropFiles({one, two}, f.state->columnFolder(0), false));
        QTRY_COMPARE(f.state->cachedColumns().value(0).size(), 3);
        // The file system service has to know the new path as well, not only the column that is
        // shown.
        QVERIFY(f.state->fileSystemService()->existingPathsContains(f.folder(QStringLiteral("lib")) + QStringLiteral("/Serif (2).ttf")));
        QVERIFY(QFile::exists(one));
    }

    // 40 files exist and 2 do not, so 42 items are dropped and 2 fail. A failure does not stop the
    // rest: the column ends with 41 fonts, the one from before and the 40 moved.
    void largeDropShowsProgressAndFailuresTakeOneLine()
    {
        TestAppState f;
        f.touch(QStringLiteral("lib/A.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        QStringList paths;
        for (int i = 0; i < 40; ++i)
            paths.append(f.touch(QStringLiteral("download/F%1.ttf").arg(i)));
        paths.append(f.temp.filePath(QStringLiteral("gone-1.ttf")));
        paths.append(f.temp.filePath(QStringLiteral("gone-2.ttf")));
        QSignalSpy processing(f.state.get(), &AppState::isProcessingChanged);
        StdoutCapture out;
        QCoro::waitFor(f.state->dropFiles(paths, f.folder(QStringLiteral("lib")), true));
        // One change when the batch starts and one when it ends, so all 42 items ran as a single
        // batch.
        QCOMPARE(processing.size(), 2);
        QVERIFY(!f.state->isProcessing());
        // Other output may be captured too; the filter keeps the lines about the drop, and there
        // must be one for both failures together.
        const QStringList lines = out.lines().filter(QStringLiteral("dropped"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("Could not move 2 of 42 dropped items into ")), qPrintable(lines.first()));
        QTRY_COMPARE(f.state->cachedColumns().value(0).size(), 41);
        // Moved: the originals are gone.
        QVERIFY(!QFile::exists(paths.first()));
    }
    // The rows cover the singular and the plural wording, and a number of failures at which one
    // line per item would flood the output.
    void dropThatFailsTakesOneLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one item") << 1 << "Could not copy 1 of 1 dropped item into ";
        QTest::newRow("a huge drop") << 100000 << "Could not copy 100000 of 100000 dropped items into ";
    }

    void dropThatFailsTakesOneLine()
    {
        QFETCH(int, count);
        QFETCH(QString, expected);
        TestAppState f;
        f.touch(QStringLiteral("lib/A.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("lib"))));
        QStringList paths;
        // None of these paths is ever created, so every item fails and the count in the message
        // equals the number dropped.
        for (int i = 0; i < count; ++i)
            paths.append(f.temp.filePath(QStringLiteral("gone/%1.ttf").arg(i)));
        StdoutCapture out;
        QCoro::waitFor(f.state->dropFiles(paths, f.folder(QStringLiteral("lib")), false));
        const QStringList lines = out.lines().filter(QStringLiteral("Could not copy"));
        QCOMPARE(lines.size(), 1);
        // Only the beginning is compared, because the rest of the line depends on the temporary
        // folder. The full line is printed if the check fails.
        QVERIFY2(lines.first().startsWith(expected), qPrintable(lines.first()));
        // Nothing was dropped, so there is nothing to undo.
        QCOMPARE(f.state->undoStack().undoText(), QStringLiteral("Add Source"));
    }

    // Undoing a copy moves the copies to the trash, where a file manager can put them
    // back; a redo takes them out again under the names they had. Two dropped files of
    // one name get two names, in the library and in the trash.
    void undoneCopiesGoToTheTrash()
    {
        HomeLibrary h;
        QVERIFY(h.f.addSourceAndWait(h.lib));
        // Both are called Serif.ttf. The second one dropped becomes "Serif (2).ttf" in the
        // library.
        QStringList dropped{h.download(QStringLiteral("a/Serif.ttf")), h.download(QStringLiteral("b/Serif.ttf"))};
        for (int i = 0; i < 30; ++i)
            dropped.append(h.download(QStringLiteral("many/F%1.otf").arg(i)));
        // Cutting off the last path section leaves the folder, which is dropped as one item. With
        // the 2 Serif files and the 30 in the loop that makes 33 items.
        dropped.append(h.download(QStringLiteral("Family/Regular.ttf")).section(u'/', 0, -2));
        QVERIFY(h.drop(dropped, false));
        QCOMPARE(h.f.state->undoStack().undoText(), QStringLiteral("Copy Dropped Fonts"));
        QVERIFY(QFile::exists(h.inLib(QStringLiteral("Serif (2).ttf"))));
        QVERIFY(QFile::exists(h.inLib(QStringLiteral("Family/Regular.ttf"))));

        // Earlier runs may have left things in this test's trash.
        const auto entries = [&] { return QDir(h.trash() + QStringLiteral("/info")).entryList(QDir::Files); };
        // Each trashed item has one record in the info folder, so counting records counts items; a
        // folder counts once, whatever it holds.
        const auto trashed = [&] { return entries().size(); };
        const QStringList earlier = entries();
        const qsizetype before = earlier.size();
        QSignalSpy processing(h.f.state.get(), &AppState::isProcessingChanged);
        h.f.state->undo();
        QVERIFY(h.idle());
        QCOMPARE(processing.size(), 2); // as a batch, with the progress card
        // The message keeps its last text after the batch ends, which shows that the progress ran
        // through all 33 items.
        QCOMPARE(h.f.state->processingMessage(), QStringLiteral("Moving fonts to the trash (33 of 33)..."));
        QVERIFY(QDir(h.lib).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        for (const QString& original : std::as_const(dropped))
            QVERIFY(QFileInfo::exists(original));
        QTRY_VERIFY_WITH_TIMEOUT(h.f.state->cachedColumns().value(0).isEmpty(), scanWaitMs);
        QCOMPARE(trashed(), before + 33);
        // Records of earlier runs may also contain "Family", so those seen before the undo are
        // taken out. One must remain, the folder trashed just now.
        QStringList family = entries().filter(QStringLiteral("Family"));
        family.removeIf([&](const QString& name) { return earlier.contains(name); });
        QCOMPARE(family.size(), 1);
        QFile record(h.trash() + QStringLiteral("/info/") + family.first());
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray text = record.readAll();
        // The path in the record is that of the copy in the library, not of the download, since
        // that is where a file manager has to restore it.
        QVERIFY2(text.startsWith("[Trash Info]\nPath=") && text.contains("/lib/Family\n") && text.contains("DeletionDate="), text.constData());
        // The last 10 characters are ".trashinfo". Without them the record's name is the name of
        // the item in the files folder, and the font must still be inside it.
        QVERIFY(QFile::exists(h.trash() + QStringLiteral("/files/") + family.first().chopped(10) + QStringLiteral("/Regular.ttf")));

        h.f.state->redo();
        QVERIFY(h.idle());
        QCOMPARE(QDir(h.lib).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 33);
        QFile second(h.inLib(QStringLiteral("Serif (2).ttf")));
        QVERIFY(second.open(QIODevice::ReadOnly));
        // The content names the download it came from, so this proves that the two Serif files did
        // not swap names on their way through the trash.
        QCOMPARE(second.readAll(), QByteArray("b/Serif.ttf"));
        // The redo takes the copies out of the trash instead of copying the downloads again, so
        // the count falls back to its old value.
        QCOMPARE(trashed(), before);
        QTRY_COMPARE_WITH_TIMEOUT(h.f.state->cachedColumns().value(0).size(), 33, scanWaitMs);
    }

    // Undoing a move puts the file and the folder back where they came from, and a redo moves them
    // into the library again. The column counts the folder as one entry, which gives 2 at the end.
    void undoneMovesGoBack()
    {
        HomeLibrary h;
        QVERIFY(h.f.addSourceAndWait(h.lib));
        const QString serif = h.download(QStringLiteral("Serif.ttf"));
        const QString family = h.download(QStringLiteral("Family/Regular.ttf")).section(u'/', 0, -2);
        QVERIFY(h.drop({serif, family}, true));
        QCOMPARE(h.f.state->undoStack().undoText(), QStringLiteral("Move Dropped Fonts"));
        QVERIFY(!QFileInfo::exists(serif) && !QFileInfo::exists(family));
        h.f.state->undo();
        QVERIFY(h.idle());
        QVERIFY(QFileInfo::exists(serif) && QFileInfo::exists(family + QStringLiteral("/Regular.ttf")));
        QVERIFY(!QFileInfo::exists(h.inLib(QStringLiteral("Serif.ttf"))));
        QTRY_VERIFY_WITH_TIMEOUT(h.f.state->cachedColumns().value(0).isEmpty(), scanWaitMs);
        h.f.state->redo();
        QVERIFY(h.idle());
        QVERIFY(!QFileInfo::exists(serif));
        QVERIFY(QFileInfo::exists(h.inLib(QStringLiteral("Family/Regular.ttf"))));
        QTRY_COMPARE_WITH_TIMEOUT(h.f.state->cachedColumns().value(0).size(), 2, scanWaitMs);
    }

    // Each row drops two files, changes one thing and names the reason the undo must give. The
    // first three rows alter the dropped file itself. The last two block the way back of a moved
    // file, and their reasons are the system's own error texts.
    void undoLeavesWhatChangedSince_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("problem");
        QTest::newRow("copy edited since") << false << "edit copy" << "Serif.ttf: it changed since the drop";
        QTest::newRow("copy replaced since") << false << "replace copy" << "Serif.ttf: it changed since the drop";
        QTest::newRow("moved file edited since") << true << "edit copy" << "Serif.ttf: it changed since the drop";
        QTest::newRow("its old place taken") << true << "take origin" << "Serif.ttf: File exists";
        QTest::newRow("its old folder gone") << true << "remove origin folder" << "Serif.ttf: No such file or directory";
    }

    void undoLeavesWhatChangedSince()
    {
        QFETCH(bool, move);
        QFETCH(QString, change);
        QFETCH(QString, problem);
        HomeLibrary h;
        QVERIFY(h.f.addSourceAndWait(h.lib));
        // Serif gets a folder of its own, so that removing the folder in the last row leaves the
        // place Sans has to return to.
        const QString serif = h.download(QStringLiteral("Serif/Serif.ttf"));
        const QString sans = h.download(QStringLiteral("Sans.ttf"));
        QVERIFY(h.drop({serif, sans}, move));
        const QString copy = h.inLib(QStringLiteral("Serif.ttf"));
        if (change == u"edit copy" || change == u"replace copy") {
            // Append creates a missing file. After the removal the new file holds only "edited";
            // without it the word is added to the old content. Both must be recognised as changed.
            if (change == u"replace copy")
                QVERIFY(QFile::remove(copy));
            QFile file(copy);
            QVERIFY(file.open(QIODevice::Append));
            file.write("edited");
        } else if (change == u"take origin") {
            // The move left this place empty, so opening for writing creates a new file there,
            // which the undo must not overwrite.
            QFile file(serif);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir(QFileInfo(serif).path()).removeRecursively());
        }
        StdoutCapture out;
        h.f.state->undo();
        QVERIFY(h.idle());
        // The whole list is compared, so there must be exactly this one line: one item failed, and
        // the other is not mentioned.
        QCOMPARE(out.lines().filter(QStringLiteral("Could not undo")), QStringList{(QStringLiteral("Could not undo the drop of 1 of 2 items into ") + h.lib + QStringLiteral(": ") + problem)});
        // What changed stays where it is; the other item is taken back.
        QVERIFY(QFile::exists(copy));
        QVERIFY(!QFile::exists(h.inLib(QStringLiteral("Sans.ttf"))));
        QVERIFY(QFile::exists(sans));
        // A redo brings back what the undo took and leaves the rest.
        h.f.state->redo();
        QVERIFY(h.idle());
        QVERIFY(QFile::exists(h.inLib(QStringLiteral("Sans.ttf"))));
        // The redo has nothing to do for this item, since the undo never took it back; the file
        // has to be there still.
        QVERIFY(QFile::exists(copy));
    }
};

// The cases need the event loop but no window, so no GUI application is started.
QTEST_GUILESS_MAIN(AppStateDropsTest)
#include "appstatedropstest.moc"
