// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontlinkrecord.h"

#include "platform/systemfiles.h"
#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Returns a marker for a file that cannot be opened, so that it does not pass for an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Path and inode depend on n, so that entries can be told apart: 3 gives "/Library/Font 3.ttf"
// with inode 103. The fonts need not exist, since the tests only store and compare these values.
FontLinkRecord::Entry entryFor(int n)
{
    return {QStringLiteral("/Library/Font %1.ttf").arg(n), FontLinkRecord::Kind::hardLink, 1, ino_t(100 + n), 10, 20};
}

} // namespace

// Checks how FontLinkRecord keeps its entries on disk. load() comes first, note() adds an entry to
// a journal beside the file, and save() writes the list itself. A further object on the same path
// shows what the next start would find, put together from the list and the journal.
class FontLinkRecordTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A save on a disk that fills up at any point keeps the previous list and the
    // journal, so that every entry stays known at the next start.
    void fullDiskKeepsListAndJournal_data()
    {
        QTest::addColumn<qint64>("room");
        for (const qint64 room : {0, 1, 100, 4095, 4096, 5000})
            QTest::addRow("%lld bytes of room", room) << room;
    }
    void fullDiskKeepsListAndJournal()
    {
        QFETCH(qint64, room);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("record.json"));
        {
            FontLinkRecord record(file);
            record.load();
            QVERIFY(record.note(QStringLiteral("00/first"), entryFor(0)));
            QVERIFY(record.save());
        }
        const QByteArray previous = readFile(file);
        FontLinkRecord record(file);
        record.load();
        // With the first entry this makes 60, so that the list needs more than the largest room of
        // 5000 bytes, about 84 bytes for each entry. A shorter list would fit, and the save would
        // succeed.
        for (int i = 1; i < 60; ++i)
            QVERIFY(record.note(QStringLiteral("01/entry %1").arg(i), entryFor(i)));
        const QByteArray journal = readFile(file + QStringLiteral(".journal"));
        SystemFiles::setSpaceLeftForTesting(room);
        QString error;
        const bool saved = record.save(&error);
        // Lifted before the first check, because a failing QVERIFY returns at once and would leave
        // the limit on for the tests that follow.
        SystemFiles::setSpaceLeftForTesting(-1);
        QVERIFY(!saved);
        QCOMPARE(error, SystemFiles::errorText(ENOSPC));
        QCOMPARE(readFile(file), previous);
        QCOMPARE(readFile(file + QStringLiteral(".journal")), journal);

        // Reads the old list with one entry and the journal with the other 59, which together must
        // equal what the failed save had in memory.
        FontLinkRecord again(file);
        again.load();
        QCOMPARE(again.entries(), record.entries());
    }

    void unreadableListIsKeptAsideAndReported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entriesRead");
        QTest::newRow("not JSON") << QByteArray("[{\"entry\":") << 0;
        QTest::newRow("not a list") << QByteArray("{}") << 0;
        // The first element is whole and is read. The second has a kind that does not exist and no
        // source, so one entry is left, and the list still counts as lost.
        QTest::newRow("one bad element")
            << QByteArray("[{\"entry\":\"00/a\",\"source\":\"/A.ttf\",\"kind\":\"hardlink\",\"device\":\"1\",\"inode\":\"2\"},"
                          "{\"entry\":\"00/b\",\"kind\":\"teleport\"}]")
            << 1;
    }
    void unreadableListIsKeptAsideAndReported()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entriesRead);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("record.json"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        FontLinkRecord record(file);
        {
            StdoutCapture capture;
            record.load();
            const QStringList lines = capture.lines();
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(QStringLiteral("Failed to load the list of font entries: "))
                         && lines[0].endsWith(QStringLiteral("(its contents were kept in %1.unreadable)").arg(file)),
                     qPrintable(lines[0]));
        }
        QVERIFY(record.wasLost());
        QCOMPARE(record.entries().size(), entriesRead);
        QVERIFY(record.note(QStringLiteral("00/c"), entryFor(3)));
        QVERIFY(record.save());
        // Compared only after a new list was saved, to show that saving does not touch the copy
        // set aside.
        QCOMPARE(readFile(file + QStringLiteral(".unreadable")), bytes);
    }

    void namedPipeIsNotWaitedFor()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("record.json"));
        // Opening a pipe for reading normally waits for a writer, and none ever comes here: a load
        // that simply opened the path would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        StdoutCapture capture;
        FontLinkRecord record(file);
        record.load();
        QCOMPARE(capture.lines(), QStringList{QStringLiteral("Failed to load the list of font entries: Not a regular file")});
        QVERIFY(record.wasLost());
    }

    void filesAreTheOwnersOnly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("record.json"));
        FontLinkRecord record(file);
        record.load();
        QVERIFY(record.note(QStringLiteral("00/a"), entryFor(1)));
        QVERIFY(record.save());
        // Mode 0600. Qt reports the rights of the owner and of the current user separately, and
        // both are set because the test owns the file.
        QCOMPARE(QFileInfo(file).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
};

QTEST_GUILESS_MAIN(FontLinkRecordTest)
#include "fontlinkrecordtest.moc"
