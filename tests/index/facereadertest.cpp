// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/facecoverage.h"
#include "index/facereader.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

// A collection with ten faces. The test that uses it is skipped where the file is not installed.
const QString notoCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Reads four bytes, most significant first, so 00 01 00 00 gives 65536. The bytes go through
// unsigned char because a plain char may be signed, and FF would then spread its sign over the
// higher bits. The caller must make sure that four bytes exist from the given position.
quint32 be32At(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Overwrites four bytes that must already be there; it does not grow the array. The shifts run 24,
// 16, 8, 0, which puts the most significant byte first.
void putBe32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// A collection of count faces that all are the one font: a header, then the font with its
// table offsets moved to count from the start of the collection.
QByteArray collectionOf(const QByteArray& font, int count)
{
    // The size of the header: 12 fixed bytes and 4 for each face, rounded up to a multiple of
    // four. For 24 faces that is 12 + 96 = 108, which the rounding leaves as it is.
    const auto shift = quint32((12 + 4 * count + 3) & ~3);
    QByteArray collection = QByteArray::fromHex("7474636600010000");
    // Makes room for the count at offset 8 and the face offsets from 12 on, which putBe32() then
    // fills in.
    collection.append(QByteArray(4 + 4 * count, '\0'));
    putBe32(collection, 8, quint32(count));
    // Every face offset leads to the same place, the one copy of the font behind the header.
    for (int i = 0; i < count; ++i)
        putBe32(collection, 12 + 4 * i, shift);
    collection.append(QByteArray(shift - collection.size(), '\0'));
    QByteArray moved = font;
    // The number of tables is a 16-bit value at offset 4, so it is the upper half of the 32 bits
    // read there.
    const quint32 tables = be32At(font, 4) >> 16;
    // The table records start at offset 12 and take 16 bytes each, with the table's offset 8 bytes
    // in. Offsets in a collection count from the start of the whole file, so each grows by the
    // header's size: with 24 faces, 300 becomes 408.
    for (quint32 i = 0; i < tables; ++i)
        putBe32(moved, 12 + 16 * i + 8, be32At(font, 12 + 16 * i + 8) + shift);
    return collection + moved;
}

} // namespace

// The tests read installed fonts or files they make themselves with FaceReader::read and check the
// faces, the coverage, the stamp and the error it returns. Faces and coverage are parallel lists:
// the entry at one position in both belongs to the same face. A file that cannot be used gives no
// faces and a reason, while a missing one is marked as gone. The last test needs no font and
// checks only how coverage is encoded.
class FaceReaderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void staticTrueTypeFace()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()))
            QSKIP("font package not installed");
        const FontFileRead read = FaceReader::read(TestFonts::dejaVuSans());
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.faces.size(), 1);
        QCOMPARE(read.contentHash.size(), 16);
        const FaceRecord& face = read.faces.first();
        QCOMPARE(face.path, TestFonts::dejaVuSans());
        QCOMPARE(face.family, QStringLiteral("DejaVu Sans"));
        QCOMPARE(face.style, QStringLiteral("Book"));
        QCOMPARE(face.postScriptName, QStringLiteral("DejaVuSans"));
        QCOMPARE(face.weightClass, 400);
        QCOMPARE(face.widthClass, 5);
        QVERIFY(!face.italic && !face.monospace && !face.isVariable() && !face.color);
        QCOMPARE(face.format, QStringLiteral("TrueType"));
        // A lower bound leaves room for other releases of the font with a different number of
        // glyphs.
        QVERIFY(face.glyphCount > 5000);
        QVERIFY(face.languages.contains(QStringLiteral("ru")));
        QVERIFY(!face.languages.contains(QStringLiteral("ja")));
        QVERIFY(face.scripts.contains(QStringLiteral("cyrl")));
        QVERIFY(face.features.contains(QStringLiteral("liga")));
        QVERIFY(!face.version.isEmpty());
        QVERIFY(!face.licenseDescription.isEmpty());
        QCOMPARE(face.fileSize, QFileInfo(TestFonts::dejaVuSans()).size());
        QVERIFY(FaceCoverage::coversAll(read.coverage.first(), {U'A', U'Ж'}));
        // The letter A is covered, so this also shows that one missing character is enough for a
        // no.
        QVERIFY(!FaceCoverage::coversAll(read.coverage.first(), {U'A', U'\u4E00'}));
    }

    void stylesAndFormats_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("monospace");
        QTest::addColumn<int>("weight");
        QTest::newRow("CFF outlines") << TestFonts::cantarell() << "CFF" << false << false << 400;
        QTest::newRow("monospaced") << TestFonts::dejaVuSansMono() << "TrueType" << false << true << 400;
        QTest::newRow("bold oblique")
            << QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf") << "TrueType" << true
            << false << 700;
    }

    void stylesAndFormats()
    {
        QFETCH(QString, path);
        if (!TestFonts::available(path))
            QSKIP("font package not installed");
        const FontFileRead read = FaceReader::read(path);
        QCOMPARE(read.faces.size(), 1);
        const FaceRecord& face = read.faces.first();
        QTEST(face.format, "format");
        // Either flag will do, since a slanted face may call itself oblique without being marked
        // as italic.
        QTEST(face.italic || face.oblique, "italic");
        QTEST(face.monospace, "monospace");
        QTEST(face.weightClass, "weight");
    }

    // The named instances of a variable font are counted in its one record and do not become faces
    // of their own.
    void variableFontKeepsItsInstancesInOneRecord()
    {
        if (!TestFonts::available(TestFonts::interVariable()))
            QSKIP("font package not installed");
        const FontFileRead read = FaceReader::read(TestFonts::interVariable());
        QCOMPARE(read.faces.size(), 1);
        const FaceRecord& face = read.faces.first();
        QVERIFY(face.isVariable());
        QVERIFY(face.axes.contains(QStringLiteral("wght")));
        QVERIFY(face.namedInstances > 1);
        QCOMPARE(face.family, QStringLiteral("Inter"));
    }

    void collectionGivesEveryFace()
    {
        if (!TestFonts::available(notoCjk))
            QSKIP("font package not installed");
        const FontFileRead read = FaceReader::read(notoCjk);
        QCOMPARE(read.faces.size(), 10);
        QCOMPARE(read.coverage.size(), 10);
        // A face's index in the file is also its place in the list, which keeps it in step with
        // the coverage.
        for (int i = 0; i < read.faces.size(); ++i)
            QCOMPARE(read.faces[i].faceIndex, i);
        QVERIFY(read.faces.first().languages.contains(QStringLiteral("ja")));
        QVERIFY(FaceCoverage::coversAll(read.coverage.first(), {U'\u3042', U'\u4E00'}));
        // The coverage of tens of thousands of characters stays small.
        QVERIFY2(read.coverage.first().size() < 16 * 1024, qPrintable(QString::number(read.coverage.first().size())));
    }

    // The pieces and the faces of a large collection are shared out to a pool's idle
    // threads: what comes back is what one thread alone reads, in face order, each later
    // face with the first one's languages.
    void collectionReadOnSeveralThreadsIsReadAsByOne()
    {
        QFile source(TestFonts::dejaVuSans());
        QVERIFY(source.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Many.ttc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Padded past a few megabytes, so that the bytes too are read in pieces on
        // several threads.
        QByteArray padding(9 << 20, Qt::Uninitialized);
        // A pattern that repeats every 251 bytes does not line up with pieces whose size is a
        // power of two, so two such pieces put together in the wrong order would change the hash.
        for (qsizetype i = 0; i < padding.size(); ++i)
            padding[i] = char(i % 251);
        file.write(collectionOf(source.readAll(), 24) + padding);
        // Closing flushes the buffered bytes; otherwise the reads below could see a shorter file.
        file.close();

        // Read without a pool, this is the result that the shared reads are measured against.
        const FontFileRead alone = FaceReader::read(path);
        QCOMPARE(alone.faces.size(), 24);
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        // Threads run in a different order each time, so the comparison is repeated.
        for (int round = 0; round < 20; ++round) {
            const FontFileRead shared = FaceReader::read(path, &pool);
            QCOMPARE(shared.faces, alone.faces);
            QCOMPARE(shared.coverage, alone.coverage);
            QCOMPARE(shared.contentHash, alone.contentHash);
        }
        // The comparison above would also hold if both ways were wrong alike, so the
        // single-threaded result is checked on its own.
        for (int i = 0; i < alone.faces.size(); ++i) {
            QCOMPARE(alone.faces[i].faceIndex, i);
            QCOMPARE(alone.faces[i].family, QStringLiteral("DejaVu Sans"));
            QVERIFY(alone.faces[i].languages.contains(QStringLiteral("ru")));
        }
    }

    void badFilesGiveAReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray() << "File is empty";
        QTest::newRow("text named .ttf") << QByteArray("hello, not a font\n") << "Not a font file";
        // Only eight bytes, while the header of a font already takes twelve.
        QTest::newRow("sfnt header only") << QByteArray::fromHex("0001000000000000") << "Not a font file";
        // The header announces 65,535 fonts, but the 64 bytes behind it have room for only 16
        // offsets.
        QTest::newRow("collection of 65,535 fonts that are not there")
            << QByteArray::fromHex("74746366000100000000ffff") + QByteArray(64, '\xff') << "Not a font file";
        // The count is 4 and all offsets are zero, so each font would start where the collection
        // itself starts.
        QTest::newRow("collection whose fonts all point at its own header")
            << QByteArray::fromHex("7474636600010000000000040000000000000000000000000000000000000000") << "Not a font file";
    }

    void badFilesGiveAReason()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Bad.ttf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const FontFileRead read = FaceReader::read(path);
        QVERIFY(read.faces.isEmpty());
        // The file exists, so it must be reported as unreadable and not as missing.
        QVERIFY(!read.gone);
        QTEST(read.error, "reason");
        // The stamp is filled in for a file that failed too. An update needs it to see later that
        // the file has not changed and need not be tried again.
        QCOMPARE(read.stamp, *FaceReader::stamp(path));
    }

    void hugeFileIsNotRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Huge.ttf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit.
        QVERIFY(file.resize(FaceReader::maxFileSize + 1));   // sparse: takes no disk space
        file.close();
        const FontFileRead read = FaceReader::read(path);
        QVERIFY(read.faces.isEmpty());
        QVERIFY2(read.error.startsWith(QStringLiteral("File is too large")), qPrintable(read.error));
    }

    // A folder has no stamp, and reading it gives a reason of its own instead of the one for a
    // file with bad content.
    void folderIsNotAFile()
    {
        QTemporaryDir dir;
        QVERIFY(!FaceReader::stamp(dir.path()));
        QCOMPARE(FaceReader::read(dir.path()).error, QStringLiteral("Not a regular file"));
    }

    void missingFileIsGone()
    {
        const FontFileRead read = FaceReader::read(QStringLiteral("/nonexistent/Font.ttf"));
        QVERIFY(read.gone);
        QVERIFY(!FaceReader::stamp(QStringLiteral("/nonexistent/Font.ttf")));
    }

    void coverageRoundTrips()
    {
        // Includes a range of a single code point close to the upper end of Unicode, 10FFFF, and
        // large gaps between the ranges.
        const QList<FontFaces::CodePointRange> ranges{{0x20, 0x7E}, {0xA0, 0xFF}, {0x4E00, 0x9FFF}, {0x10FFFD, 0x10FFFD}};
        QCOMPARE(FaceCoverage::decode(FaceCoverage::encode(ranges)), ranges);
        QVERIFY(FaceCoverage::coversAll(FaceCoverage::encode(ranges), {0x41, 0xE9, 0x10FFFD}));
        // 9F lies just before the range that starts at A0, so a range decoded one too wide would
        // be noticed here.
        QVERIFY(!FaceCoverage::coversAll(FaceCoverage::encode(ranges), {0x41, 0x9F}));
        // Bytes that are no valid encoding decode to an empty list. The length is given
        // explicitly, so exactly these six bytes are passed.
        QVERIFY(FaceCoverage::decode(QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(FaceReaderTest)
#include "facereadertest.moc"
