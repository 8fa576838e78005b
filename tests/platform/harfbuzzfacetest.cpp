// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/harfbuzzface.h"
#include "testfonts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Whether any mapping of this process covers the address.
bool isMapped(const void* address)
{
    // A line of the kernel's map begins with a hexadecimal "start-end" pair and a space, so
    // cutting at the first space leaves the two addresses to split at the dash.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // An unreadable map answers false, which fails the check made before the face is dropped in
    // bytesGoBackToTheSystem instead of passing for released memory.
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const quintptr at = quintptr(address);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        // The end address is exclusive: a range of 1000-3000 covers 0x1000 to 0x2fff. The empty
        // piece after the last newline yields one part and is skipped by the size check.
        if (range.size() == 2 && at >= range[0].toULongLong(nullptr, 16) && at < range[1].toULongLong(nullptr, 16))
            return true;
    }
    return false;
}

} // namespace

// Checks font faces against real fonts: loading and releasing the file's bytes, refusing unusable
// input, cleaning axis settings, shaping text and listing layout tables. A test opens a face,
// verifies it before use, and builds an Instance on it where text has to be shaped. The tests
// share no state, so they can run in any order or alone.
class HarfBuzzFaceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsTheFileItsBytes()
    {
        const auto face = HarfBuzzFace::open(TestFonts::dejaVuSans());
        QVERIFY(face);
        QFile file(TestFonts::dejaVuSans());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(face->bytes(), file.readAll());
        QCOMPARE(face->byteCount(), file.size());
        // The count belongs to the very font file the test fonts supply; another release of that
        // font can change it.
        QCOMPARE(face->glyphCount(), 6253u);
        QVERIFY(face->hasCharacter(U'A'));
        QVERIFY(!face->hasCharacter(U'\u6F22'));
    }

    // With glibc, freeing a mapped block raises the size from which malloc maps memory, so a
    // second block of that size may come from the heap and stay mapped after it is freed. One
    // round could not show that.
    void bytesGoBackToTheSystem()
    {
        // Twice: the C library's heap would keep the second block of this size.
        for (int round = 0; round < 2; ++round) {
            auto face = HarfBuzzFace::open(TestFonts::dejaVuSans());
            QVERIFY(face);
            // The raw pointer is kept as an address to look up and is not read through, since its
            // memory is meant to be gone after the reset.
            const void* bytes = face->bytes().constData();
            // Without this check the one after the reset would also pass for an address that was
            // never mapped.
            QVERIFY(isMapped(bytes));
            face.reset();
            QVERIFY2(!isMapped(bytes), qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    void unusableFilesOpenNothing()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe.ttf"));
        // Opening a pipe for reading normally waits for a writer, and none ever comes here. Mode
        // 0600 lets the owner read it, so a refusal is not down to permissions.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!HarfBuzzFace::open(pipe));   // does not block
        QVERIFY(!HarfBuzzFace::open(dir.path()));
        QVERIFY(!HarfBuzzFace::open(dir.filePath(QStringLiteral("missing.ttf"))));
        QVERIFY(!HarfBuzzFace::fromBytes(QByteArray("not a font")));
        QVERIFY(!HarfBuzzFace::fromBytes(QByteArray()));
    }

    void axisValuesAreSortedAndSound()
    {
        // Two of the six settings survive. A tag of seven letters, an empty tag, a NaN and an
        // infinity are dropped without spoiling the rest.
        const QList<HarfBuzzFace::AxisValue> values = HarfBuzzFace::axisValues(
            {{QStringLiteral("wght"), 700}, {QStringLiteral("opsz"), 12}, {QStringLiteral("toolong"), 1},
             {QString(), 1}, {QStringLiteral("slnt"), qQNaN()}, {QStringLiteral("wdth"), qInf()}});
        QCOMPARE(values.size(), 2);
        // The first letter sits in the highest byte, so "opsz" is 0x6F70737A and numeric order is
        // alphabetical order: it comes before "wght" although it was passed after it.
        QCOMPARE(values[0].tag, quint32('o') << 24 | quint32('p') << 16 | quint32('s') << 8 | quint32('z'));
        QCOMPARE(values[1].value, 700.0f);
        // A short tag is padded with spaces, as OpenType tags are.
        QCOMPARE(HarfBuzzFace::axisValues({{QStringLiteral("ab"), 1}}).first().tag, quint32(0x61622020));
    }

    void shapesInVisualOrder()
    {
        const auto face = HarfBuzzFace::open(TestFonts::dejaVuSans());
        QVERIFY(face);
        const HarfBuzzFace::Instance font(*face, {});
        const QString text = QStringLiteral("ab שלום");
        const HarfBuzzFace::ShapedRun latin = font.shape(text, 0, 2);
        QVERIFY(!latin.rightToLeft);
        QCOMPARE(latin.glyphs.size(), 2);
        QCOMPARE(latin.glyphs[0].cluster, 0u);
        QVERIFY(latin.glyphs[0].xAdvance > 0);
        // Start 3 and length 4 select the Hebrew word after "ab" and the space.
        const HarfBuzzFace::ShapedRun hebrew = font.shape(text, 3, 4);
        QVERIFY(hebrew.rightToLeft);
        // Clusters index the whole text, not the run: the word covers 3 to 6, and in visual order
        // its last letter is leftmost.
        QCOMPARE(hebrew.glyphs.first().cluster, 6u);   // the last letter is drawn first
        const HarfBuzzFace::LineMetrics metrics = font.lineMetrics();
        QVERIFY(metrics.ascender > 0 && metrics.descender < 0);
        QVERIFY(!font.outline(latin.glyphs[0].glyph).isEmpty());
    }
    void layoutTablesListFeaturesScriptsAndLanguages()
    {
        const auto inter = HarfBuzzFace::open(TestFonts::interVariable());
        QVERIFY(inter);
        QStringList tags;
        QString openDigits;
        for (const HarfBuzzFace::LayoutFeature& feature : inter->layoutFeatures()) {
            tags.append(HarfBuzzFace::tagText(feature.tag));
            if (tags.last() == QLatin1String("ss01"))
                openDigits = feature.fontName;
        }
        QVERIFY(tags.contains(QStringLiteral("kern")));   // from GPOS
        QVERIFY(tags.contains(QStringLiteral("zero")));   // from GSUB
        // A font may register one feature several times for different scripts and languages; the
        // list names it once.
        QCOMPARE(tags.count(QStringLiteral("kern")), 1);
        QCOMPARE(openDigits, QStringLiteral("Open digits"));

        const auto dejaVu = HarfBuzzFace::open(TestFonts::dejaVuSans());
        QVERIFY(dejaVu);
        const QList<HarfBuzzFace::LayoutScript> scripts = dejaVu->layoutScripts();
        // The iterator is checked against the end before it is read, so a font without the script
        // fails the test instead of crashing it.
        const auto cyrillic = std::find_if(scripts.cbegin(), scripts.cend(), [](const HarfBuzzFace::LayoutScript& s) {
            return s.script == HarfBuzzFace::tagFrom(u"cyrl");
        });
        QVERIFY(cyrillic != scripts.cend());
        QVERIFY(cyrillic->languages.contains(HarfBuzzFace::tagFrom(u"SRB")));
    }

    void featuresAndLanguageChangeTheGlyphs()
    {
        const auto inter = HarfBuzzFace::open(TestFonts::interVariable());
        QVERIFY(inter);
        const HarfBuzzFace::Instance font(*inter, {});
        const QString zero = QStringLiteral("0");
        HarfBuzzFace::ShapingOptions slashed;
        // The value 1 switches the feature on. The same digit is then shaped with and without it
        // on one instance, so the option alone can account for a different glyph.
        slashed.features.append({HarfBuzzFace::tagFrom(u"zero"), 1});
        QVERIFY(font.shape(zero, 0, 1).glyphs.at(0).glyph != font.shape(zero, 0, 1, slashed).glyphs.at(0).glyph);

        // Serbian italics and forms differ in DejaVu's locl for the Cyrillic be.
        const auto dejaVu = HarfBuzzFace::open(TestFonts::dejaVuSans());
        const HarfBuzzFace::Instance sans(*dejaVu, {});
        const QString be = QStringLiteral("\u0431");
        HarfBuzzFace::ShapingOptions serbian;
        // OpenType files languages under a script, so both tags are given to reach the Serbian
        // forms.
        serbian.script = HarfBuzzFace::tagFrom(u"cyrl");
        serbian.language = HarfBuzzFace::tagFrom(u"SRB");
        QVERIFY(sans.shape(be, 0, 1).glyphs.at(0).glyph != sans.shape(be, 0, 1, serbian).glyphs.at(0).glyph);
    }

    void glyphMappingPairsEveryCodePointWithItsGlyph()
    {
        const auto face = HarfBuzzFace::open(TestFonts::dejaVuSans());
        const QList<HarfBuzzFace::MappedGlyph> mapping = face->glyphMapping();
        QCOMPARE(mapping.size(), face->codePoints().size());
        const HarfBuzzFace::Instance font(*face, {});
        const auto a = std::find_if(mapping.cbegin(), mapping.cend(),
                                    [](const HarfBuzzFace::MappedGlyph& m) { return m.codePoint == U'a'; });
        QVERIFY(a != mapping.cend());
        // Shaping a lone "a" gives an independent answer to compare the mapping with.
        QCOMPARE(a->glyph, font.shape(QStringLiteral("a"), 0, 1).glyphs.at(0).glyph);
    }
};

QTEST_GUILESS_MAIN(HarfBuzzFaceTest)
#include "harfbuzzfacetest.moc"
