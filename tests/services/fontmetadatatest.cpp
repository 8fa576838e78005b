// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontmetadata.h"
#include "testfonts.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Checks what FontMetadata::load reads from font files and how formatFileSize words a size.
// Installed fonts, located through TestFonts, give known names, axes and counts, while odd names,
// broken contents, a pipe and a link are created in the shared temporary folder. That folder lives
// as long as the test object, so files from earlier rows and tests are still there later. An empty
// optional from load is the expected answer for anything that is not a readable font.
class FontMetadataTest final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString copyTo(const QString& source, const QString& name)
    {
        return TestFonts::copyInto(source, dir.path(), name);
    }

private Q_SLOTS:
    // The full name is not simply family plus style: the static font has style "Book" but full
    // name "DejaVu Sans", while Cantarell does carry its style.
    void namesOfRealFonts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("postScriptName");
        QTest::addColumn<QString>("familyName");
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("fileType");

        QTest::newRow("static TrueType") << TestFonts::dejaVuSans() << "DejaVuSans" << "DejaVu Sans" << "Book"
                                         << "DejaVu Sans" << "TrueType Font";
        QTest::newRow("variable TrueType") << TestFonts::interVariable() << "Inter" << "Inter" << "Regular"
                                           << "Inter" << "TrueType Font";
        QTest::newRow("CFF OpenType") << TestFonts::cantarell() << "Cantarell-Regular" << "Cantarell"
                                      << "Regular" << "Cantarell Regular" << "OpenType Font";
    }

    void namesOfRealFonts()
    {
        QFETCH(QString, path);
        // The skip covers the current row only, so the other fonts are still tested.
        if (!TestFonts::available(path))
            QSKIP("font package not installed");
        const std::optional<FontMetadata> m = FontMetadata::load(QUrl::fromLocalFile(path));
        QVERIFY(m.has_value());
        QTEST(m->postScriptName, "postScriptName");
        QTEST(m->familyName, "familyName");
        QTEST(m->styleName, "styleName");
        QTEST(m->fullName, "fullName");
        QTEST(m->fileType, "fileType");
        // A loose lower bound, so the row does not depend on the exact glyph count of the
        // installed font.
        QVERIFY(m->glyphCount > 100);
        // Holds only for fonts small enough to be shown in kB; a file of 999600 bytes would
        // already read "1 MB".
        QVERIFY(m->fileSize.endsWith(u" kB"));
    }

    void staticFontHasNoAxes()
    {
        const std::optional<FontMetadata> m = FontMetadata::load(QUrl::fromLocalFile(TestFonts::dejaVuSans()));
        QVERIFY(m.has_value());
        QVERIFY(m->variationAxes.isEmpty());
        // The exact count ties this test to a particular build of the font; a font with more or
        // fewer glyphs needs a new number.
        QCOMPARE(m->glyphCount, 6253);
    }

    void variableFontAxes()
    {
        if (!TestFonts::available(TestFonts::interVariable()))
            QSKIP("fonts-inter-variable not installed");
        const std::optional<FontMetadata> m = FontMetadata::load(QUrl::fromLocalFile(TestFonts::interVariable()));
        QVERIFY(m.has_value());
        // Must come before the indexing below: a mismatch ends the test here instead of reading
        // past the list.
        QCOMPARE(m->variationAxes.size(), 2);

        const VariationAxis& weight = m->variationAxes[0];
        QCOMPARE(weight.tag, QStringLiteral("wght"));
        // The id is the four tag characters packed into 32 bits, first character highest: "wght"
        // gives 0x77676874.
        QCOMPARE(weight.id, (quint32('w') << 24) | (quint32('g') << 16) | (quint32('h') << 8) | quint32('t'));
        QCOMPARE(weight.name, QStringLiteral("Weight"));
        QCOMPARE(weight.minValue, 100.0);
        QCOMPARE(weight.maxValue, 900.0);
        QCOMPARE(weight.defaultValue, 400.0);

        const VariationAxis& slant = m->variationAxes[1];
        QCOMPARE(slant.tag, QStringLiteral("slnt"));
        QCOMPARE(slant.name, QStringLiteral("Slant"));
        QCOMPARE(slant.minValue, -10.0);
        QCOMPARE(slant.maxValue, 0.0);
        // The default sits at the upper end of the range, so this axis only goes negative from its
        // default.
        QCOMPARE(slant.defaultValue, 0.0);
    }

    // The content is the same TrueType font in every row and only the name changes. Case is
    // ignored, and a name that consists of a dot and "ttf" counts as having no extension.
    void fileTypeComesFromTheExtensionOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileType");
        QTest::newRow("capital TTF") << "Sans.TTF" << "TrueType Font";
        QTest::newRow("TrueType content named otf") << "Sans.otf" << "OpenType Font";
        QTest::newRow("ttc") << "Sans.ttc" << "TrueType Collection";
        QTest::newRow("otc") << "Sans.Otc" << "OpenType Collection";
        QTest::newRow("dfont") << "Sans.dfont" << "Data Fork Suitcase";
        QTest::newRow("other extension") << "Sans.woff" << "Font File";
        QTest::newRow("no extension") << "Sans" << "Font File";
        QTest::newRow("dot file") << ".ttf" << "Font File";
    }

    void fileTypeComesFromTheExtensionOnly()
    {
        QFETCH(QString, name);
        const QString path = copyTo(TestFonts::dejaVuSans(), name);
        QVERIFY(!path.isEmpty());
        const std::optional<FontMetadata> m = FontMetadata::load(QUrl::fromLocalFile(path));
        QVERIFY(m.has_value());
        QTEST(m->fileType, "fileType");
        // The name still comes from the content, so a misleading or missing extension must not
        // stop the font from being parsed.
        QCOMPARE(m->postScriptName, QStringLiteral("DejaVuSans"));
    }

    void nonFontsGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("plain text named ttf") << QByteArray("This is not a font.\n");
        QTest::newRow("empty file") << QByteArray();
        // The length is given explicitly because the data starts with a zero byte; without it the
        // array would end there and repeat the empty row.
        QTest::newRow("truncated header") << QByteArray("\x00\x01\x00\x00\x00\x10", 6);
    }

    void nonFontsGiveNothing()
    {
        QFETCH(QByteArray, content);
        QFile file(dir.filePath(QStringLiteral("NotAFont.ttf")));
        // Every row reuses this file name in the shared folder, so the previous row's content has
        // to be cut off, above all for the empty row.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the buffered bytes before load opens the file by its path.
        file.close();
        QVERIFY(!FontMetadata::load(QUrl::fromLocalFile(file.fileName())).has_value());
    }

    // Covers a missing file, a folder and an empty URL, each of which must give an empty optional.
    void unreadablePathsGiveNothing()
    {
        QVERIFY(!FontMetadata::load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.ttf")))).has_value());
        QVERIFY(!FontMetadata::load(QUrl::fromLocalFile(dir.path())).has_value());
        QVERIFY(!FontMetadata::load(QUrl()).has_value());
    }

    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
    // blocking open would hang the test.
    void namedPipeDoesNotBlock()
    {
        const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("Pipe.ttf")));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        QVERIFY(!FontMetadata::load(QUrl::fromLocalFile(QFile::decodeName(pipe))).has_value());
    }

    void symlinkIsFollowed()
    {
        const QString link = dir.filePath(QStringLiteral("Link.ttf"));
        QVERIFY(QFile::link(TestFonts::dejaVuSans(), link));
        const std::optional<FontMetadata> m = FontMetadata::load(QUrl::fromLocalFile(link));
        QVERIFY(m.has_value());
        QCOMPARE(m->familyName, QStringLiteral("DejaVu Sans"));
        // The size must be that of the font the link points to, not of the link itself. The
        // expected text uses the default locale.
        QCOMPARE(m->fileSize, FontMetadata::formatFileSize(QFileInfo(TestFonts::dejaVuSans()).size(),
                                                             QLocale()));
    }

    // Units step by 1000 and rounding can push a value into the next one: 999499 stays "999 kB",
    // while 999600 would round to 1000 kB and becomes "1 MB". Megabytes keep one decimal and
    // gigabytes two, so 1234567 gives "1.2 MB".
    void fileSizeFormatting_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(512) << "512 bytes";
        QTest::newRow("one kilobyte is 1000 bytes") << qint64(1000) << "1 kB";
        QTest::newRow("kilobytes are whole") << qint64(759720) << "760 kB";
        QTest::newRow("rounding up to the next unit") << qint64(999600) << "1 MB";
        QTest::newRow("megabytes have one decimal") << qint64(1234567) << "1.2 MB";
        QTest::newRow("zero decimal dropped") << qint64(2000000) << "2 MB";
        QTest::newRow("gigabytes have two decimals") << qint64(1250000000) << "1.25 GB";
        QTest::newRow("just below rounding up") << qint64(999499) << "999 kB";
    }

    void fileSizeFormatting()
    {
        QFETCH(qint64, bytes);
        // A fixed locale keeps the decimal separator independent of the machine's settings.
        QTEST(FontMetadata::formatFileSize(bytes, QLocale(QLocale::English, QLocale::UnitedStates)), "text");
    }

    void fileSizeOfARealFont()
    {
        const std::optional<FontMetadata> m = FontMetadata::load(QUrl::fromLocalFile(TestFonts::dejaVuSans()));
        QVERIFY(m.has_value());
        // 759720 is the exact byte size of the expected font file, so this too depends on the
        // installed build.
        QCOMPARE(m->fileSize, FontMetadata::formatFileSize(759720));
    }

    void loadsInParallel()
    {
        // Each thread has its own FreeType library; two threads must not disturb each other.
        QList<QFuture<bool>> runs;
        for (int t = 0; t < 4; ++t) {
            runs.append(QtConcurrent::run([] {
                for (int i = 0; i < 50; ++i) {
                    const auto m = FontMetadata::load(QUrl::fromLocalFile(TestFonts::dejaVuSans()));
                    // Failure is passed back as a bool because QVERIFY returns without a value,
                    // which does not fit this lambda, and it keeps the test macros on the test's
                    // own thread.
                    if (!m || m->postScriptName != u"DejaVuSans")
                        return false;
                }
                return true;
            }));
        }
        // result() waits for its run to finish, so the test passes only after all 200 loads have
        // succeeded.
        for (QFuture<bool>& run : runs)
            QVERIFY(run.result());
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(FontMetadataTest)
#include "fontmetadatatest.moc"
