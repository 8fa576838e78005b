// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontregistry.h"
#include "services/samplerenderer.h"
#include "testfonts.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives each call a fresh white image with the text in black, so ink() and inkBounds() can tell
// text from background by darkness alone. The width is the wrapping width and 0 means no wrapping;
// it is independent of the image size, beyond which drawing is clipped.
QImage render(SampleRenderer& renderer, const SampleStyle& style, const QString& text, qreal width,
              QSize size = QSize(900, 200), QPointF origin = QPointF(0, 0))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without the fill both the ink counts and the image
    // comparisons would be random.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.draw(painter, origin, style, text, width, Qt::black);
    painter.end();
    return image;
}

// Pixels at least half dark.
int ink(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The cast holds because render() and the tests create 32-bit images, with one QRgb per
        // pixel. An image in another format would be misread here.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qGray(line[x]) < 128;
    }
    return count;
}

// Uniting with a null rectangle returns the other one, so the first dark pixel starts the bounds,
// and an image without ink gives a null rectangle. QRect's right() and bottom() are the last dark
// column and row themselves, not one past them.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// The registry is shared and filled once in initTestCase(), while each test makes its own
// renderer, so nothing a renderer has cached passes from one test to the next. The tests that drop
// or unregister fonts use a registry of their own, because doing so here would break those that
// run after them.
class SampleRendererTest final : public QObject
{
    Q_OBJECT

private:
    FontRegistry registry;
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog");

    static SampleStyle style(const QString& font, double size = 36, QHash<QString, double> axes = {})
    {
        SampleStyle s;
        s.font = font;
        s.pointSize = size;
        s.axes = std::move(axes);
        return s;
    }

private Q_SLOTS:
    // Qt Test runs this once before the tests. A QSKIP at this point skips the whole class, so the
    // tests may rely on all three fonts being registered.
    void initTestCase()
    {
        for (const QString& path : {TestFonts::dejaVuSans(), TestFonts::interVariable(), TestFonts::cantarell()}) {
            if (!TestFonts::available(path))
                QSKIP("font packages not installed");
            QVERIFY(registry.registerFont(QUrl::fromLocalFile(path)));
        }
    }

    void weightAxisChangesTheInk()
    {
        SampleRenderer renderer(registry);
        const QString inter = TestFonts::interVariable();
        const int thin = ink(render(renderer, style(inter, 36, {{QStringLiteral("wght"), 100}}), sample, 0));
        const int black = ink(render(renderer, style(inter, 36, {{QStringLiteral("wght"), 900}}), sample, 0));
        // The lower bound keeps the ratio below meaningful: if the thin text were blank, a few
        // dark pixels at weight 900 would satisfy it.
        QVERIFY2(thin > 500, qPrintable(QString::number(thin)));
        QVERIFY2(black > 1.5 * thin, qPrintable(QStringLiteral("%1 vs %2").arg(black).arg(thin)));
        // Without axis values the font's default (400) lies in between.
        const int regular = ink(render(renderer, style(inter), sample, 0));
        QVERIFY(regular > thin && regular < black);
    }

    void slantAxisChangesTheShape()
    {
        SampleRenderer renderer(registry);
        const QString inter = TestFonts::interVariable();
        // The two letters are mostly upright stems, so a slant of -10 must move their edges. Only
        // the axis value differs between the two images, which makes any difference in pixels its
        // effect.
        const QImage upright = render(renderer, style(inter, 36, {{QStringLiteral("slnt"), 0}}), QStringLiteral("Il"), 0);
        const QImage slanted = render(renderer, style(inter, 36, {{QStringLiteral("slnt"), -10}}), QStringLiteral("Il"), 0);
        QVERIFY(upright != slanted);
    }

    void postScriptNameDrawsLikeThePath()
    {
        SampleRenderer renderer(registry);
        const QImage byPath = render(renderer, style(TestFonts::dejaVuSans()), sample, 0);
        const QImage byName = render(renderer, style(QStringLiteral("DejaVuSans")), sample, 0);
        // Two blank images would also compare equal, so the ink is checked before the comparison.
        QVERIFY(ink(byPath) > 1000);
        QCOMPARE(byName, byPath);
    }

    // CFF fonts describe their outlines with cubic curves and TrueType with quadratic ones, so
    // this font covers a path that the other two do not.
    void cffOutlinesDraw()
    {
        SampleRenderer renderer(registry);
        QVERIFY(ink(render(renderer, style(TestFonts::cantarell()), sample, 0)) > 1000);
    }

    // Empty text still takes up the height of one line, as an empty paragraph would, but has no
    // width, no outline and no ink.
    void emptyTextIsOneEmptyLine()
    {
        SampleRenderer renderer(registry);
        const SampleLayout layout = renderer.layout(style(TestFonts::dejaVuSans()), QString(), 400);
        QVERIFY(layout.fontFound);
        QCOMPARE(layout.lineCount, 1);
        QVERIFY(layout.lineHeight > 36);
        QCOMPARE(layout.height, layout.lineHeight);
        QCOMPARE(layout.width, 0.0);
        QVERIFY(layout.outline().isEmpty());
        QCOMPARE(ink(render(renderer, style(TestFonts::dejaVuSans()), QString(), 400)), 0);
    }

    void missingCharactersDoNotBreakIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CJK") << QStringLiteral("漢字かな");
        QTest::newRow("emoji") << QStringLiteral("😀👍🏽");
        QTest::newRow("mixed with Latin") << QStringLiteral("Font 漢字 😀 done");
        // Half of a surrogate pair is not valid UTF-16, so it is built from a single QChar instead
        // of a literal.
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D));
        QTest::newRow("control characters") << QStringLiteral("a\tb\u0001c\u200Bd");
        QTest::newRow("right to left") << QStringLiteral("שלום עולם مرحبا بالعالم");
    }

    void missingCharactersDoNotBreakIt()
    {
        QFETCH(QString, text);
        SampleRenderer renderer(registry);
        // The width of 120 is narrow for 36-point text, so wrapping is exercised together with the
        // missing glyphs. The drawn image is discarded, as the test only asks that drawing gets
        // through.
        for (const QString& font : {TestFonts::interVariable(), TestFonts::cantarell()}) {
            const SampleLayout layout = renderer.layout(style(font), text, 120);
            QVERIFY(layout.fontFound);
            QVERIFY(layout.lineCount >= 1);
            QVERIFY(std::isfinite(layout.height));
            render(renderer, style(font), text, 120);
        }
    }

    void missingGlyphsAreCounted()
    {
        SampleRenderer renderer(registry);
        QCOMPARE(renderer.layout(style(TestFonts::dejaVuSans()), sample).missingGlyphs, 0);
        // The two ideographs are counted and the Latin letters around them are not, so the
        // expected number is 2 and not 4.
        QCOMPARE(renderer.layout(style(TestFonts::dejaVuSans()), QStringLiteral("A漢字B")).missingGlyphs, 2);
    }

    void narrowWidthWraps()
    {
        SampleRenderer renderer(registry);
        const SampleStyle s = style(TestFonts::dejaVuSans());
        const SampleLayout wide = renderer.layout(s, sample, 2000);
        const SampleLayout narrow = renderer.layout(s, sample, 300);
        QCOMPARE(wide.lineCount, 1);
        QVERIFY(narrow.lineCount > 2);
        QVERIFY(narrow.height > 2 * wide.height);
        QVERIFY(narrow.width <= 300);
        QVERIFY(narrow.outline().boundingRect().bottom() <= narrow.height);
        // The break falls at the space, not inside the second word, and the space itself
        // does not count towards the width.
        const qreal room = renderer.layout(s, QStringLiteral("aaaa bb"), 0).width;
        const SampleLayout atSpace = renderer.layout(s, QStringLiteral("aaaa bbbb"), room);
        // Two lines alone prove little here, since a break inside the second word would give "aaaa
        // bb" and "bb", also two. The width check that follows tells them apart: such a break
        // would measure as wide as the room, while a break at the space gives the wider of the two
        // words.
        QCOMPARE(atSpace.lineCount, 2);
        QCOMPARE(atSpace.width, qMax(renderer.layout(s, QStringLiteral("aaaa"), 0).width,
                                     renderer.layout(s, QStringLiteral("bbbb"), 0).width));
        // A run of several spaces at the break must not produce a line of its own.
        QCOMPARE(renderer.layout(s, QStringLiteral("aaaa   bbbb"), room).lineCount, 2);
    }

    void longWordBreaksBetweenGlyphs()
    {
        SampleRenderer renderer(registry);
        const SampleStyle s = style(TestFonts::dejaVuSans());
        const QString word = QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis");
        const SampleLayout unwrapped = renderer.layout(s, word, 0);
        const SampleLayout wrapped = renderer.layout(s, word, 200);
        QCOMPARE(unwrapped.lineCount, 1);
        // Lines of at most 200 cannot hold the word in fewer than its width divided by 200. An
        // unwrapped width of 950 would give int(4.75), so at least 4 lines.
        QVERIFY(wrapped.lineCount >= int(unwrapped.width / 200));
        QVERIFY(wrapped.width <= 200);
        // Every glyph is still drawn.
        const QImage one = render(renderer, s, word, 0, QSize(2000, 100));
        const QImage many = render(renderer, s, word, 200, QSize(400, 1000));
        // Glyphs can land at other fractions of a pixel after wrapping, which changes their edges
        // slightly. The tolerance is a fiftieth of the ink: with 5000 dark pixels, the counts must
        // differ by less than 100.
        QVERIFY(qAbs(ink(one) - ink(many)) < ink(one) / 50);
    }

    void glyphBreaksKeepMarksWithTheirLetter()
    {
        SampleRenderer renderer(registry);
        // x with a combining acute has no precomposed form, so it stays two glyphs.
        QString word;
        for (int i = 0; i < 10; ++i)
            word += QStringLiteral("x\u0301");
        // A width of 1 is too narrow for any letter, so a line takes the least it can hold. Ten
        // letters with their accents must give 10 lines; a break between letter and mark would
        // give up to 20.
        const SampleLayout layout = renderer.layout(style(TestFonts::dejaVuSans()), word, 1);
        QCOMPARE(layout.missingGlyphs, 0);
        QCOMPARE(layout.lineCount, 10);
    }

    void lineFeedStartsANewLine()
    {
        SampleRenderer renderer(registry);
        const SampleStyle s = style(TestFonts::dejaVuSans());
        QCOMPARE(renderer.layout(s, QStringLiteral("one\ntwo"), 0).lineCount, 2);
        // A line feed at the very end opens one more line, which stays empty but counts.
        QCOMPARE(renderer.layout(s, QStringLiteral("one\n"), 0).lineCount, 2);
    }

    void heightFollowsTheSize()
    {
        SampleRenderer renderer(registry);
        const SampleLayout small = renderer.layout(style(TestFonts::dejaVuSans(), 12), sample);
        const SampleLayout large = renderer.layout(style(TestFonts::dejaVuSans(), 96), sample);
        // 96 is 8 times 12, so height and width must grow by exactly that factor. Rounding line
        // heights or advances to whole pixels at each size would break this.
        QVERIFY(qAbs(large.height - 8 * small.height) < 0.01);
        QVERIFY(qAbs(large.width - 8 * small.width) < 0.01);
    }

    void drawsAtTheOrigin()
    {
        SampleRenderer renderer(registry);
        const SampleStyle s = style(TestFonts::dejaVuSans());
        const SampleLayout layout = renderer.layout(s, QStringLiteral("Hamburg"), 0);
        const QPointF origin(100, 50);
        const QRect bounds = inkBounds(render(renderer, s, QStringLiteral("Hamburg"), 0, QSize(500, 200), origin));
        // The origin is the top left corner of the layout, not the baseline. If it were taken as
        // the baseline, the letters would rise above row 50.
        QVERIFY(bounds.left() >= 100 && bounds.top() >= 50);
        QVERIFY(bounds.right() <= 100 + layout.width + 1);
        QVERIFY(bounds.bottom() <= 50 + layout.height);
    }

    void overlappingContoursStayFilled()
    {
        SampleRenderer renderer(registry);
        const SampleLayout layout = renderer.layout(style(TestFonts::interVariable(), 96, {{QStringLiteral("wght"), 900}}),
                                                    QStringLiteral("AKkx"));
        QVERIFY(!layout.glyphs.isEmpty());
        // QPainterPath starts with the odd-even rule, which leaves holes where contours overlap,
        // as they may in variable fonts. Winding fill has to be set on each glyph and again on the
        // joined outline, hence both checks.
        for (const QPainterPath& glyph : layout.glyphs)
            QCOMPARE(glyph.fillRule(), Qt::WindingFill);
        QCOMPARE(layout.outline().fillRule(), Qt::WindingFill);
    }

    // An unknown name must not fall back to another font. The layout reports fontFound as false
    // with zero height, and drawing it leaves the image white.
    void unknownFontDrawsNothing()
    {
        SampleRenderer renderer(registry);
        const SampleLayout layout = renderer.layout(style(QStringLiteral("NoSuchFont-Regular")), sample);
        QVERIFY(!layout.fontFound);
        QCOMPARE(layout.height, 0.0);
        QCOMPARE(ink(render(renderer, style(QStringLiteral("NoSuchFont-Regular")), sample, 0)), 0);
    }

    void oddStylesAreHarmless_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("weight");
        QTest::newRow("zero size") << 0.0 << 400.0;
        QTest::newRow("negative size") << -5.0 << 400.0;
        QTest::newRow("not a number size") << qQNaN() << 400.0;
        QTest::newRow("weight beyond range") << 36.0 << 5000.0;
        QTest::newRow("not a number weight") << 36.0 << qQNaN();
        QTest::newRow("infinite weight") << 36.0 << qInf();
    }

    void oddStylesAreHarmless()
    {
        QFETCH(double, size);
        QFETCH(double, weight);
        SampleRenderer renderer(registry);
        // An axis tag has four characters, so "toolong" cannot name one. It has to be tolerated
        // along with the odd sizes and weights; the only demand on the result is a finite height.
        const SampleLayout layout = renderer.layout(style(TestFonts::interVariable(), size, {{QStringLiteral("wght"), weight},
                                                                                          {QStringLiteral("toolong"), 1}}),
                                                    sample, 300);
        QVERIFY(std::isfinite(layout.height));
        render(renderer, style(TestFonts::interVariable(), size, {{QStringLiteral("wght"), weight}}), sample, 300);
    }

    void characterSet()
    {
        SampleRenderer renderer(registry);
        const QList<char32_t> codePoints = renderer.codePoints(TestFonts::dejaVuSans());
        QVERIFY(codePoints.size() > 3000);
        // The code points must come in ascending order. This check alone would let duplicates
        // through.
        QVERIFY(std::is_sorted(codePoints.begin(), codePoints.end()));
        QVERIFY(codePoints.contains(U'A'));
        QVERIFY(codePoints.contains(U'\u20AC'));
        QVERIFY(!codePoints.contains(U'\u6F22'));
        QVERIFY(renderer.hasCharacter(TestFonts::dejaVuSans(), U'~'));
        QVERIFY(!renderer.hasCharacter(TestFonts::dejaVuSans(), U'\u6F22'));
        QVERIFY(renderer.codePoints(QStringLiteral("NoSuchFont")).isEmpty());

        // The four lines of the preview all draw.
        for (const QString& line : {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
                                    QStringLiteral("0123456789"), QStringLiteral("!@#$%^&*(){}[]<>/?|\\~`+=_-")}) {
            const SampleLayout layout = renderer.layout(style(TestFonts::interVariable(), 20), line, 0);
            QCOMPARE(layout.lineCount, 1);
            QCOMPARE(layout.missingGlyphs, 0);
            QVERIFY(!layout.outline().isEmpty());
        }
    }

    void fontLetGoDrawsTheSamePixelsAgain()
    {
        // The first font is read from this directory again at the end of the test, so the
        // directory has to outlive the whole sequence. QTemporaryDir deletes its files when it is
        // destroyed.
        QTemporaryDir dir;
        const QString first = TestFonts::copyInto(TestFonts::interVariable(), dir.path(), QStringLiteral("First.ttf"));
        const QString second = TestFonts::copyInto(TestFonts::dejaVuSans(), dir.path(), QStringLiteral("Second.ttf"));
        FontRegistry small(1);   // only the font in use stays in memory
        SampleRenderer renderer(small);
        QVERIFY(small.registerFont(QUrl::fromLocalFile(first)));
        const SampleStyle s = style(first, 36, {{QStringLiteral("wght"), 700}});
        const QImage before = render(renderer, s, sample, 600);
        QVERIFY(ink(before) > 1000);
        // A weak pointer watches the face without keeping it alive. A shared pointer held here
        // would itself stop the bytes from being released.
        const std::weak_ptr<const HarfBuzzFace> firstBytes = small.findByPath(first)->face;

        QVERIFY(small.registerFont(QUrl::fromLocalFile(second)));
        // Differing from the first image shows that the second font was really drawn, and not
        // outlines kept from the first.
        QVERIFY(render(renderer, style(second), sample, 600) != before);
        QVERIFY(!small.isLoaded(first));
        // The renderer's outline cache does not keep the bytes that were let go.
        QVERIFY(firstBytes.expired());

        // The bytes are gone by now, so this rendering has to load the font again and apply the
        // weight of 700 afresh. Identical pixels show that letting a font go cannot be seen in the
        // result.
        QCOMPARE(render(renderer, s, sample, 600), before);
        QVERIFY(small.isLoaded(first));
        QVERIFY(!small.isLoaded(second));
    }

    void layoutOutlivesUnregistration()
    {
        FontRegistry own;
        QVERIFY(own.registerFont(QUrl::fromLocalFile(TestFonts::dejaVuSans())));
        SampleRenderer renderer(own);
        const SampleLayout before = renderer.layout(style(TestFonts::dejaVuSans()), sample);
        own.unregisterFont(QUrl::fromLocalFile(TestFonts::dejaVuSans()));
        // A new layout fails once the font is unregistered, so the drawing below can only come
        // from what the earlier layout holds itself.
        QVERIFY(!renderer.layout(style(TestFonts::dejaVuSans()), sample).fontFound);
        QImage image(900, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        before.draw(painter, QPointF(0, 0), Qt::black);
        painter.end();
        QVERIFY(ink(image) > 1000);
    }
};

QTEST_GUILESS_MAIN(SampleRendererTest)
#include "samplerenderertest.moc"
