// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mappedfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Tests reading a file through MappedFile while it is whole and after it has been cut short. Reads
// go through guarded(), which returns true when the work ran to its end and false when a fault
// stopped it. The file is opened, mapped at a given size and closed again before the reads, so the
// mapping has to stand without the descriptor.
class MappedFileTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheBytesOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.bin"));
        // 10003 bytes do not fill a whole number of 4096-byte pages, so the "end" at the tail lies
        // in a partly used page.
        const QByteArray content = QByteArray(10000, 'x') + "end";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        std::optional<MappedFile> mapped = MappedFile::map(fd, content.size());
        ::close(fd);
        QVERIFY(mapped);
        QByteArray seen;
        // Copies the bytes inside the guard, so the comparison afterwards no longer touches the
        // mapping.
        QVERIFY(mapped->guarded([&] { seen = QByteArray(mapped->data(), qsizetype(mapped->size())); }));
        QCOMPARE(seen, content);
        QCOMPARE(mapped->bytes(), content);
    }

    // Another program cutting the file short while it is mapped: every read past the new
    // end faults, and the fault ends the guarded work instead of the process.
    void fileCutShortEndsTheWorkNotTheProcess_data()
    {
        QTest::addColumn<qint64>("keep");
        QTest::newRow("emptied") << qint64(0);
        QTest::newRow("cut to one page") << qint64(4096);
    }

    void fileCutShortEndsTheWorkNotTheProcess()
    {
        QFETCH(qint64, keep);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("cut.bin")));
        constexpr qint64 size = 64 * 4096;
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        const QByteArray content(size, 'y');
        // The file gets its full length before it is mapped, so that the cut happens under an
        // existing mapping.
        QCOMPARE(::write(fd, content.constData(), size_t(size)), ssize_t(size));
        std::optional<MappedFile> mapped = MappedFile::map(fd, size);
        QVERIFY(mapped);
        QVERIFY(::ftruncate(fd, off_t(keep)) == 0);
        ::close(fd);

        int sum = 0;
        int reached = -1;
        const bool whole = mapped->guarded([&] {
            // Reads one byte from each page. The page is noted after its read, so reached names
            // the last one that succeeded: -1 for an emptied file and 0 when 4096 bytes are kept.
            for (qint64 at = 0; at < size; at += 4096) {
                sum += mapped->data()[at];
                reached = int(at / 4096);
            }
        });
        QVERIFY(!whole);
        QCOMPARE(reached, int(keep / 4096) - 1);
        // The thread goes on: the next guarded work runs, and faults again where it must.
        QVERIFY(!mapped->guarded([&] { sum += mapped->data()[size - 1]; }));
        QVERIFY(mapped->guarded([&] { sum += 1; }));
        // Uses the sum, so the reads are not without effect: 1 for the emptied file, and 122 with
        // one page kept, as 'y' is 121.
        QVERIFY(sum > 0);
    }
};

QTEST_GUILESS_MAIN(MappedFileTest)
#include "mappedfiletest.moc"
