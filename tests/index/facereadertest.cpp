// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/facecoverage.h"
#include "index/facereader.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks what FaceReader::read and FaceReader::stamp give for installed fonts and for files that
// are no fonts, and that FaceCoverage encodes, decodes and searches character ranges correctly.
// One read returns the faces, their coverage, a content hash, the file's stamp, and either an
// error text or the gone flag. Tests that need an installed font skip themselves when it is
// absent, while the bad files are made in temporary folders. The expected names, weights and face
// counts belong to the installed fonts, so another release of a font could change them.
const QString notoCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

} // namespace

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
        // A plain font file gives a list with one entry, not a special case; first() below relies
        // on it.
        QCOMPARE(read.faces.size(), 1);
        // The hash is 16 raw bytes, not hex text, which would be twice as long.
        QCOMPARE(read.contentHash.size(), 16);
        const FaceRecord& face = read.faces.first();
        QCOMPARE(face.path, TestFonts::dejaVuSans());
        QCOMPARE(face.family, QStringLiteral("DejaVu Sans"));
        QCOMPARE(face.style, QStringLiteral("Book"));
        QCOMPARE(face.postScriptName, QStringLiteral("DejaVuSans"));
        // 400 and 5 are the regular weight and the normal width on the OpenType scales.
        QCOMPARE(face.weightClass, 400);
        QCOMPARE(face.widthClass, 5);
        QVERIFY(!face.italic && !face.monospace && !face.isVariable() && !face.color);
        QCOMPARE(face.format, QStringLiteral("TrueType"));
        // A lower bound and not an exact number, so that a font update that adds glyphs does not
        // break the test.
        QVERIFY(face.glyphCount > 5000);
        QVERIFY(face.languages.contains(QStringLiteral("ru")));
        // The negative check matters as much as the one for Russian: a reader that listed every
        // language would pass the first alone.
        QVERIFY(!face.languages.contains(QStringLiteral("ja")));
        QVERIFY(face.scripts.contains(QStringLiteral("cyrl")));
        QVERIFY(face.features.contains(QStringLiteral("liga")));
        QVERIFY(!face.version.isEmpty());
        QVERIFY(!face.licenseDescription.isEmpty());
        QCOMPARE(face.fileSize, QFileInfo(TestFonts::dejaVuSans()).size());
        QVERIFY(FaceCoverage::coversAll(read.coverage.first(), {U'A', U'Ж'}));
        // The font has A but not the ideograph U+4E00. One absent character is enough for false,
        // so this fails if coversAll accepts a partial match.
        QVERIFY(!FaceCoverage::coversAll(read.coverage.first(), {U'A', U'\u4E00'}));
    }

    void stylesAndFormats_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format");
        // Filled for italic and oblique faces alike, since the test joins the two flags before
        // comparing.
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("monospace");
        QTest::addColumn<int>("weight");
        // QTest turns the plain string literals into QString for these columns. The bool and int
        // values must match their column types as they stand.
        QTest::newRow("CFF outlines") << TestFonts::cantarell() << "CFF" << false << false << 400;
        QTest::newRow("monospaced") << TestFonts::dejaVuSansMono() << "TrueType" << false << true << 400;
        QTest::newRow("bold oblique")
            << QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf") << "TrueType" << true
            << false << 700;
    }

    void stylesAndFormats()
    {
        QFETCH(QString, path);
        // Checked for each row, so one missing font skips its own row and leaves the others
        // running.
        if (!TestFonts::available(path))
            QSKIP("font package not installed");
        const FontFileRead read = FaceReader::read(path);
        QCOMPARE(read.faces.size(), 1);
        const FaceRecord& face = read.faces.first();
        QTEST(face.format, "format");
        // DejaVu's slanted face is named oblique, so either flag satisfies the column; the test
        // does not fix which of the two the reader sets.
        QTEST(face.italic || face.oblique, "italic");
        QTEST(face.monospace, "monospace");
        QTEST(face.weightClass, "weight");
    }

    void variableFontKeepsItsInstancesInOneRecord()
    {
        if (!TestFonts::available(TestFonts::interVariable()))
            QSKIP("font package not installed");
        const FontFileRead read = FaceReader::read(TestFonts::interVariable());
        // The named instances of a variable font are counted inside the record and do not become
        // faces of their own: one face here, with namedInstances above 1.
        QCOMPARE(read.faces.size(), 1);
        const FaceRecord& face = read.faces.first();
        QVERIFY(face.isVariable());
        QVERIFY(face.axes.contains(QStringLiteral("wght")));
        QVERIFY(face.namedInstances > 1);
        // The family is the plain name, without the name of an instance or a weight added to it.
        QCOMPARE(face.family, QStringLiteral("Inter"));
    }

    void collectionGivesEveryFace()
    {
        if (!TestFonts::available(notoCjk))
            QSKIP("font package not installed");
        const FontFileRead read = FaceReader::read(notoCjk);
        QCOMPARE(read.faces.size(), 10);
        // Coverage runs parallel to faces, so coverage[i] belongs to faces[i] and both lists must
        // have the same length.
        QCOMPARE(read.coverage.size(), 10);
        // The faces come in the order of the collection, and faceIndex is the position within the
        // file, counted from 0.
        for (int i = 0; i < read.faces.size(); ++i)
            QCOMPARE(read.faces[i].faceIndex, i);
        QVERIFY(read.faces.first().languages.contains(QStringLiteral("ja")));
        // One Hiragana letter and one ideograph, since a Japanese face needs both scripts.
        QVERIFY(FaceCoverage::coversAll(read.coverage.first(), {U'\u3042', U'\u4E00'}));
        // The coverage of tens of thousands of characters stays small.
        QVERIFY2(read.coverage.first().size() < 16 * 1024, qPrintable(QString::number(read.coverage.first().size())));
    }

    void badFilesGiveAReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray() << "File is empty";
        // The name ends in .ttf in each row, so the verdict has to come from the content and not
        // from the extension.
        QTest::newRow("text named .ttf") << QByteArray("hello, not a font\n") << "Not a font file";
        QTest::newRow("sfnt header only") << QByteArray::fromHex("0001000000000000") << "Not a font file";
    }

    void badFilesGiveAReason()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Bad.ttf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // QFile buffers what is written and the object lives on to the end of the test, so without
        // this the reader could find an empty file and report the wrong reason.
        file.close();
        const FontFileRead read = FaceReader::read(path);
        QVERIFY(read.faces.isEmpty());
        // Unreadable and gone are separate results: this file exists, so it must carry an error
        // and not count as missing.
        QVERIFY(!read.gone);
        QTEST(read.error, "reason");
        // A failed read still carries the file's stamp. That is what lets a later look tell
        // whether the bad file has changed since.
        QCOMPARE(read.stamp, *FaceReader::stamp(path));
    }

    void hugeFileIsNotRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Huge.ttf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that has to be refused.
        QVERIFY(file.resize(FaceReader::maxFileSize + 1));   // sparse: takes no disk space
        file.close();
        const FontFileRead read = FaceReader::read(path);
        QVERIFY(read.faces.isEmpty());
        // Compares only the start of the message, so the text after it may vary; QVERIFY2 prints
        // the whole message on failure.
        QVERIFY2(read.error.startsWith(QStringLiteral("File is too large")), qPrintable(read.error));
    }

    void folderIsNotAFile()
    {
        QTemporaryDir dir;
        // stamp() gives no value for a folder, although the path exists.
        QVERIFY(!FaceReader::stamp(dir.path()));
        QCOMPARE(FaceReader::read(dir.path()).error, QStringLiteral("Not a regular file"));
    }

    void missingFileIsGone()
    {
        const FontFileRead read = FaceReader::read(QStringLiteral("/nonexistent/Font.ttf"));
        // A missing file sets gone, whereas a folder, which exists, gives an error text.
        QVERIFY(read.gone);
        QVERIFY(!FaceReader::stamp(QStringLiteral("/nonexistent/Font.ttf")));
    }

    void coverageRoundTrips()
    {
        // Both ends of a range belong to it. The last range holds one character near the top of
        // Unicode, which checks the largest values and a range whose start equals its end.
        const QList<FontFaces::CodePointRange> ranges{{0x20, 0x7E}, {0xA0, 0xFF}, {0x4E00, 0x9FFF}, {0x10FFFD, 0x10FFFD}};
        QCOMPARE(FaceCoverage::decode(FaceCoverage::encode(ranges)), ranges);
        // One character from the first range, one from the second and one from the last, so the
        // search has to move past ranges that do not match.
        QVERIFY(FaceCoverage::coversAll(FaceCoverage::encode(ranges), {0x41, 0xE9, 0x10FFFD}));
        // 0x9F falls in the gap between 0x7E and 0xA0, directly before the next range, where an
        // off-by-one error would show.
        QVERIFY(!FaceCoverage::coversAll(FaceCoverage::encode(ranges), {0x41, 0x9F}));
        // Bytes that are no valid encoding decode to an empty list and not to made-up ranges.
        QVERIFY(FaceCoverage::decode(QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(FaceReaderTest)
#include "facereadertest.moc"
