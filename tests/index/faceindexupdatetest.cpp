// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/faceindex.h"
#include "index/faceindexupdate.h"
#include "platform/systemfiles.h"
#include "fontmutator.h"
#include "testfonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Truncates and rewrites in place: a file that is already there keeps its inode and gets new
// content. The bytes are flushed when the QFile goes out of scope, so a caller can read or rename
// the file as soon as this returns. A failed check leaves only this helper; the test that called
// it is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller cannot
// tell the two apart.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The tests hand FaceIndexUpdate::run a plain list of paths and compare the counts it returns with
// what the index then holds. Each test makes its own temporary folder, and those that need an
// index put the database in it, so no state passes from one test to the next. The folder is
// declared before the index and therefore destroyed after it. One test leaves the index out and
// reads a changing file with FaceReader alone, since a pass can only store what a read returns.
class FaceIndexUpdateTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row, and a skip here keeps that test from running. It
    // covers only the two fonts that most tests copy; a test that needs another font checks for it
    // itself.
    void init()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()) || !TestFonts::available(TestFonts::cantarell()))
            QSKIP("font packages not installed");
    }

    // Four passes over one index, each building on what the pass before it left: first fill, no
    // change, replaced and dropped files, and a file deleted from disk. The order matters, as the
    // expected counts follow from the earlier steps.
    void onlyNewAndChangedFilesAreRead()
    {
        QTemporaryDir dir;
        const QString a = TestFonts::copyInto(TestFonts::dejaVuSans(), dir.path(), QStringLiteral("A.ttf"));
        const QString b = TestFonts::copyInto(TestFonts::cantarell(), dir.path(), QStringLiteral("B.otf"));
        const QString empty = dir.filePath(QStringLiteral("Empty.ttf"));
        writeFile(empty, {});
        // Nothing in the test creates the cache folder, so the index has to do it.
        FaceIndex index(dir.filePath(QStringLiteral("cache/faces.sqlite")));

        QList<qint64> seen;
        // The path a is listed twice on purpose: four entries stand for three files, so the total
        // passed to the callback and both counts below are 3.
        FaceIndexUpdate::Result first = FaceIndexUpdate::run(index, {a, b, empty, a}, {},
                                                             [&](qint64 done, qint64 total) {
                                                                 QCOMPARE(total, 3);
                                                                 seen.append(done);
                                                             });
        QCOMPARE(first.files, 3);
        QCOMPARE(first.read, 3);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(first.newlyUnreadable, (QList<UnreadableFontFile>{{empty, QStringLiteral("File is empty")}}));
        QCOMPARE(seen.last(), 3);
        // The empty file counts as read but gives no face, so three files leave two faces.
        QCOMPARE(index.faceCount(), 2);

        // Nothing changed: nothing is opened, and the unreadable file is not retried.
        FaceIndexUpdate::Result second = FaceIndexUpdate::run(index, {a, b, empty}, {});
        QCOMPARE(second.read, 0);
        QCOMPARE(second.unchanged, 3);
        QVERIFY(second.newlyUnreadable.isEmpty());

        // b replaced by another font, the empty file fixed, a gone from the list.
        writeFile(b, contentOf(TestFonts::dejaVuSansMono()));
        writeFile(empty, contentOf(TestFonts::cantarell()));
        FaceIndexUpdate::Result third = FaceIndexUpdate::run(index, {b, empty}, {});
        // The list is the full set of files to keep: b and the former empty file are read again,
        // and a is removed because the list no longer names it, although it is still on disk.
        QCOMPARE(third.read, 2);
        QCOMPARE(third.removed, 1);
        QCOMPARE(index.unreadableCount(), 0);
        FaceQuery query;
        QCOMPARE(index.query(query).faces.size(), 2);
        query.monospace = true;
        // Cantarell is not monospaced, so finding b here shows that its old face was replaced and
        // not kept beside the new one.
        QCOMPARE(index.query(query).faces.first().path, b);

        // A file deleted from disk is forgotten, even if the list still names it.
        QVERIFY(QFile::remove(b));
        FaceIndexUpdate::Result fourth = FaceIndexUpdate::run(index, {b, empty}, {});
        QCOMPARE(fourth.removed, 1);
        QCOMPARE(index.faceCount(), 1);
    }

    // Shows that size and modification time alone do not make a file unchanged: both are put back
    // to their old values, and the pass must still read the file.
    void sameSizeAndTimeButAnotherInodeIsRead()
    {
        QTemporaryDir dir;
        const QString a = TestFonts::copyInto(TestFonts::dejaVuSans(), dir.path(), QStringLiteral("A.ttf"));
        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        FaceIndexUpdate::run(index, {a}, {});
        // Taken before the file is replaced, as the old time and inode cannot be had afterwards.
        const FileStamp before = *FaceReader::stamp(a);
        // Replace the file by a new one with the same size and time.
        const QString other = dir.filePath(QStringLiteral("other"));
        // The copy is made while the original still exists, so the two must have different inodes.
        // If the original were removed first, the file system could give its inode number to the
        // new file.
        QVERIFY(QFile::copy(a, other));
        QVERIFY(QFile::remove(a));
        QVERIFY(QFile::rename(other, a));
        // The stamp counts nanoseconds, while timespec wants whole seconds and the rest:
        // 1700000000123456789 becomes 1700000000 and 123456789. The first entry is the access
        // time, the second the modification time.
        struct timespec ts[2] = {{before.modified / 1000000000, long(before.modified % 1000000000)},
                                 {before.modified / 1000000000, long(before.modified % 1000000000)}};
        QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(a).constData(), ts, 0), 0);
        // Checks the premise: with an equal inode the last check would prove nothing.
        QVERIFY(FaceReader::stamp(a)->inode != before.inode);
        QCOMPARE(FaceIndexUpdate::run(index, {a}, {}).read, 1);
    }

    // Every file holds one face, so the number of faces in the index is also the number of files
    // stored. That is what lets the counts of the second pass be compared with it.
    void cancelledPassKeepsCommittedBatches()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 200; ++i)
            files.append(TestFonts::copyInto(TestFonts::cantarell(), dir.path(), QStringLiteral("F%1.otf").arg(i)));
        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        CancellationToken token;
        // The token is cancelled from inside the progress callback, so the cut comes in the middle
        // of the pass and not before it starts.
        const FaceIndexUpdate::Result cut = FaceIndexUpdate::run(index, files, token, [&](qint64 done, qint64) {
            if (done >= 64)
                token.cancel();
        });
        QVERIFY(cut.cancelled);
        const qint64 kept = index.faceCount();
        // The lower bound says that the files reported as done were stored before the pass ended;
        // the upper bound says that the pass really was cut short.
        QVERIFY(kept >= 64 && kept < 200);
        // The next pass goes on where the cut one stopped.
        const FaceIndexUpdate::Result rest = FaceIndexUpdate::run(index, files, {});
        // Kept and newly read files add up to 200: if 64 were kept, 136 are read now.
        QCOMPARE(rest.unchanged, kept);
        QCOMPARE(rest.read, 200 - kept);
        QCOMPARE(index.faceCount(), 200);
    }

    // Each row has its own fixed seed, so a row that fails can be run again with the same one.
    void damagedFontsNeverBreakTheIndex_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("static TrueType") << TestFonts::dejaVuSans() << quint32(11);
        QTest::newRow("CFF OpenType") << TestFonts::cantarell() << quint32(12);
        QTest::newRow("variable TrueType") << TestFonts::interVariable() << quint32(13);
    }

    void damagedFontsNeverBreakTheIndex()
    {
        QFETCH(QString, path);
        QFETCH(quint32, seed);
        // The check in init() does not cover the variable font, so that row is skipped here when
        // the font is missing.
        if (!TestFonts::available(path))
            QSKIP("font package not installed");
        FontMutator mutator(contentOf(path), seed);
        QTemporaryDir dir;
        QStringList files;
        constexpr int count = 400;
        for (int i = 0; i < count; ++i) {
            files.append(dir.filePath(QStringLiteral("Damaged%1.%2").arg(i).arg(QFileInfo(path).suffix())));
            writeFile(files.last(), mutator.next());
        }
        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        const FaceIndexUpdate::Result result = FaceIndexUpdate::run(index, files, {});
        // A damaged file is a result of its own and must not make the whole pass fail.
        QVERIFY(!result.failed);
        QCOMPARE(result.read, count);
        // Each file has to leave at least one face or one unreadable entry. The sum may be larger
        // than the count, because one file can give several faces.
        QCOMPARE(index.faceCount() + index.unreadableCount() >= count, true);
        // The index was empty before this pass, so every unreadable file in it is a new one.
        QCOMPARE(index.unreadableCount(), result.newlyUnreadable.size());
        // The written list gives each file one line, path and reason, so a line break in a reason
        // would split the entry.
        for (const UnreadableFontFile& bad : result.newlyUnreadable)
            QVERIFY(!bad.reason.isEmpty() && !bad.reason.contains(QLatin1Char('\n')));
        // Every stored face can be read back.
        FaceQuery all;
        // A limit of 0 means no limit; with any other limit the sizes could differ although every
        // face is readable.
        all.limit = 0;
        QCOMPARE(index.query(all).faces.size(), index.faceCount());
    }

    // One thread keeps changing the file while this one reads it. A read may come back without
    // faces, but one that has faces must have its names, hash and size from the same version.
    void fileRewrittenWhileReadIsNeverStoredHalfWay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Changing.ttf"));
        const QByteArray sans = contentOf(TestFonts::dejaVuSans());
        const QByteArray cantarell = contentOf(TestFonts::cantarell());
        writeFile(path, sans);
        std::atomic_bool stop = false;
        std::thread writer([&] {
            // The remainder by 2 picks the font and the remainder by 3 the way of writing, so six
            // rounds give both fonts in both ways: rounds 0 and 3 write in place, rounds 1, 2, 4
            // and 5 replace the file.
            for (int round = 0; !stop; ++round) {
                const QByteArray& bytes = round % 2 ? cantarell : sans;
                if (round % 3 == 0) {   // in place, as a font editor saving over the file
                    QFile file(path);
                    // Between this truncation and the end of the write a reader can see an empty
                    // or a partly written file.
                    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        file.write(bytes);
                } else {   // replaced by a new file
                    const QString temp = dir.filePath(QStringLiteral("temp"));
                    // The new file is complete and closed before the rename, which then swaps it
                    // in as one step within the same folder.
                    writeFile(temp, bytes);
                    ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData());
                }
            }
        });
        // A failing check returns early: the writer must still be stopped and joined, or
        // the thread's destructor ends the process.
        const auto stopWriter = qScopeGuard([&] {
            stop = true;
            writer.join();
        });
        // Taken from the installed font, which nobody rewrites; the same bytes at the changing
        // path must give the same hash.
        const QByteArray sansHash = FaceReader::read(TestFonts::dejaVuSans()).contentHash;
        int whole = 0;
        // On a loaded machine the writer can win many rounds in a row; reading goes on
        // until one whole version was seen.
        for (int i = 0; i < 300 || (whole == 0 && i < 100000); ++i) {
            const FontFileRead read = FaceReader::read(path);
            // A read that met a change gives no faces, which is allowed and not counted.
            if (read.faces.isEmpty())
                continue;
            ++whole;
            // What was read is one version of the file, never a mix of two.
            QCOMPARE(read.faces.first().family == QStringLiteral("DejaVu Sans"), read.contentHash == sansHash);
            QCOMPARE(read.faces.first().fileSize, read.stamp.size);
        }
        // Without this the test would pass even if every read had come back empty and nothing had
        // been compared.
        QVERIFY(whole > 0);
    }

    void nameThatIsNotUtf8IsIndexedAndFoundByPath_data()
    {
        QTest::addColumn<QByteArray>("name");
        // The byte E9 opens a sequence of three bytes in UTF-8, but a space follows it.
        QTest::newRow("Latin-1 letter") << QByteArray("Caf\xe9 Sans.ttf");
        // E2 82 are the first two bytes of a three-byte sequence; the full stop stands where the
        // third should be.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("Sans \xe2\x82.ttf");
        // FF and FE never occur in UTF-8. Here the folder's name is affected too, so the test has
        // to create and remove that folder itself.
        QTest::newRow("folder and file") << QByteArray("\xff\xfe/Sans.ttf");
    }

    // The file is made and removed with system calls on the raw bytes. From decodePath() on, the
    // path is a QString, which has to lead back to exactly those bytes in the update, the database
    // and the queries.
    void nameThatIsNotUtf8IsIndexedAndFoundByPath()
    {
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        const QByteArray bytes = QFile::encodeName(dir.path()) + '/' + name;
        // The folder's own removal goes by text and cannot reach names that are not UTF-8.
        const auto removeFile = qScopeGuard([&] {
            ::unlink(bytes.constData());
            if (name.contains('/'))
                ::rmdir(bytes.left(bytes.lastIndexOf('/')).constData());
        });
        if (name.contains('/'))
            QVERIFY(::mkdir(bytes.left(bytes.lastIndexOf('/')).constData(), 0700) == 0);
        const QByteArray font = contentOf(TestFonts::dejaVuSans());
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, font.constData(), size_t(font.size())), ssize_t(font.size()));
        ::close(fd);
        const QString path = SystemFiles::decodePath(bytes);
        // Makes sure that the row tests what it claims to: a name that were plain UTF-8 would pass
        // the rest trivially.
        QVERIFY(SystemFiles::hasForeignBytes(path));

        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        const FaceIndexUpdate::Result first = FaceIndexUpdate::run(index, {path}, {});
        QCOMPARE(first.read, 1);
        QVERIFY(first.newlyUnreadable.isEmpty());
        QCOMPARE(index.faceCount(), 1);

        // The stored path is the same path: a new index object (reading the database
        // afresh) finds the file unchanged, and a query limited to the path finds its face.
        FaceIndex reopened(index.databasePath());
        const FaceIndexUpdate::Result again = FaceIndexUpdate::run(reopened, {path}, {});
        QCOMPARE(again.unchanged, 1);
        QCOMPARE(again.read, 0);
        FaceScope scope;
        scope.files = QSet<QString>{path};
        const FaceQueryResult found = reopened.query({}, scope);
        QCOMPARE(found.faces.size(), 1);
        QCOMPARE(found.faces.first().path, path);
        QCOMPARE(SystemFiles::encodePath(found.faces.first().path), bytes);
        scope = {};
        // Cutting at the last slash gives the folder that directly holds the file, which in the
        // third row is itself not UTF-8.
        scope.folders = {path.left(path.lastIndexOf(QLatin1Char('/')))};
        QCOMPARE(reopened.query({}, scope).faces.size(), 1);

        // Gone from the disk, it is forgotten.
        QVERIFY(::unlink(bytes.constData()) == 0);
        const FaceIndexUpdate::Result removed = FaceIndexUpdate::run(reopened, {path}, {});
        QCOMPARE(removed.removed, 1);
        QCOMPARE(reopened.faceCount(), 0);
    }

    void unreadableListIsWritten()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("Bad.ttf"));
        writeFile(bad, "not a font");
        FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
        FaceIndexUpdate::run(index, {bad}, {});
        const QString list = dir.filePath(QStringLiteral("unreadable.txt"));
        QVERIFY(FaceIndexUpdate::writeUnreadableList(index, list));
        // The expected content is the path, a colon, a space, the reason and a line break, the
        // last one included even with a single entry.
        QCOMPARE(contentOf(list), (bad + QStringLiteral(": Not a font file\n")).toUtf8());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(FaceIndexUpdateTest)
#include "faceindexupdatetest.moc"
