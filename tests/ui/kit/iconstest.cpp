// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

namespace {

// Checks the icon drawing by looking at pixels: names map to symbols, symbols draw distinct
// shapes, and tint, cut-outs, caching and scaling hold. Icons::pixmap serves as the reference, and
// its own output is tested first for size, shape and colour. Painting through Icons::paint and
// through a QIcon must then give the same pixels as that pixmap at the same ratio. Sizes are
// passed in logical pixels while images are read in device pixels, so most tests multiply by the
// ratio.
int inkPixels(const QImage& image)
{
    // A pixel counts when it is more than half opaque, which drops faint edge pixels. Each
    // comparison adds 0 or 1.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 128;
    return count;
}

} // namespace

class IconsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemNamesMapToTheirSymbols_data();
    void systemNamesMapToTheirSymbols();
    void everySymbolDrawsItsOwnShapeAtBothRatios_data();
    void everySymbolDrawsItsOwnShapeAtBothRatios();
    void tintKeepsTheColourAndItsAlpha();
    void cutOutsShowTheBackground();
    void pixmapsAreCachedByArguments();
    void paintUsesThePaintersRatioWithoutResampling_data();
    void paintUsesThePaintersRatioWithoutResampling();
    void iconsAreSharpAtFractionalScales_data();
    void iconsAreSharpAtFractionalScales();
    void trailingSpaceWidensTheIconWithNothing_data();
    void trailingSpaceWidensTheIconWithNothing();
};

void IconsTest::systemNamesMapToTheirSymbols_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Icons::Symbol>("symbol");
    using S = Icons::Symbol;
    QTest::newRow("circle") << "circle" << S::circle;
    QTest::newRow("check") << "checkmark.circle.fill" << S::checkCircle;
    QTest::newRow("minus") << "minus.circle.fill" << S::minusCircle;
    QTest::newRow("folder") << "folder.fill" << S::folder;
    QTest::newRow("document") << "doc.fill" << S::document;
    QTest::newRow("font file") << "textformat" << S::textDocument;
    QTest::newRow("chevron") << "chevron.right" << S::chevronRight;
    QTest::newRow("archive box") << "archivebox.fill" << S::archiveBox;
    QTest::newRow("archive box outline") << "archivebox" << S::archiveBoxOutline;
    QTest::newRow("star") << "star.fill" << S::star;
    QTest::newRow("stack") << "square.stack.3d.up.fill" << S::stackedSquares;
    QTest::newRow("stack outline") << "square.stack.3d.up" << S::stackedSquaresOutline;
    QTest::newRow("magnifier") << "magnifyingglass" << S::magnifier;
    QTest::newRow("clear") << "xmark.circle.fill" << S::clearCross;
    QTest::newRow("plus") << "plus" << S::plus;
    QTest::newRow("warning") << "exclamationmark.triangle.fill" << S::warningTriangle;
    QTest::newRow("character box") << "character.textbox" << S::characterBox;
    QTest::newRow("folder plus") << "folder.badge.plus" << S::folderPlus;
}

void IconsTest::systemNamesMapToTheirSymbols()
{
    QFETCH(QString, name);
    QFETCH(Icons::Symbol, symbol);
    // Starts as false, so a true value after the call must have been set by the lookup.
    bool known = false;
    QCOMPARE(Icons::fromSystemName(name, &known), symbol);
    QVERIFY(known);
    // An unknown name still returns some symbol, so the flag is the only way to tell. It is true
    // at this point and has to be set back.
    Icons::fromSystemName(u"no.such.symbol", &known);
    QVERIFY(!known);
}

void IconsTest::everySymbolDrawsItsOwnShapeAtBothRatios_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void IconsTest::everySymbolDrawsItsOwnShapeAtBothRatios()
{
    QFETCH(qreal, ratio);
    // Kept for one ratio only, because each data row runs the function anew.
    QList<QImage> seen;
    for (const Icons::Symbol symbol : Icons::allSymbols()) {
        // The resource path names the symbol in the failure messages.
        const QString name = Icons::resourcePath(symbol);
        const QPixmap pixmap = Icons::pixmap(symbol, 16, Qt::black, ratio);
        // The pixmap holds device pixels, 32 by 32 at 2x, but must still report 16 by 16 in
        // logical size or it would be laid out twice as large.
        QCOMPARE(pixmap.size(), QSize(qRound(16 * ratio), qRound(16 * ratio)));
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(16, 16));
        const QImage image = pixmap.toImage();
        const int ink = inkPixels(image);
        // Not empty (a missing resource draws nothing), not a filled square either.
        QVERIFY2(ink > image.width() * image.height() / 20, qPrintable(name));
        QVERIFY2(ink < image.width() * image.height() * 9 / 10, qPrintable(name));
        // Each new image is compared with all earlier ones, so every pair is covered once. Two
        // symbols that load the same drawing fail here.
        for (const QImage& other : std::as_const(seen))
            QVERIFY2(other != image, qPrintable(name + QStringLiteral(" repeats another symbol")));
        seen.append(image);
    }
}

void IconsTest::tintKeepsTheColourAndItsAlpha()
{
    // A half-transparent colour, since an opaque one would not show whether the tint's alpha is
    // kept.
    const QColor half = QColor::fromRgb(0x33, 0xd1, 0x7a, 128);
    const QImage image = Icons::pixmap(Icons::Symbol::star, 24, half, 1.0).toImage();
    // Just below the middle, well inside the star, where the shape covers the whole pixel and only
    // the tint decides the alpha.
    const QColor centre = image.pixelColor(12, 13);
    // Premultiplied storage rounds each channel by a step at most.
    QVERIFY(qAbs(centre.red() - half.red()) <= 2);
    QVERIFY(qAbs(centre.green() - half.green()) <= 2);
    QVERIFY(qAbs(centre.blue() - half.blue()) <= 2);
    QVERIFY(qAbs(centre.alpha() - 128) <= 1);
}

void IconsTest::cutOutsShowTheBackground()
{
    // The cross of the clear button and the dash of the mixed state are holes in a
    // disc; drawn on a coloured row they must show the row, not a white mark.
    for (const Icons::Symbol symbol : {Icons::Symbol::clearCross, Icons::Symbol::minusCircle}) {
        const QImage image = Icons::pixmap(symbol, 24, Qt::red, 1.0).toImage();
        // The centre lies in the hole of both symbols and must be fully clear. The point eight
        // pixels above it lies in the disc and must be fully opaque.
        QCOMPARE(image.pixelColor(12, 12).alpha(), 0);
        QCOMPARE(image.pixelColor(12, 4).alpha(), 255);
    }
}

void IconsTest::pixmapsAreCachedByArguments()
{
    // Held for the whole test, so that its cache key stays in use and can be compared with the
    // later ones.
    const QPixmap first = Icons::pixmap(Icons::Symbol::folder, 13, Qt::blue, 2.0);
    const int size = Icons::cacheSize();
    // Equal cache keys mean that both pixmaps share the same data, which a second drawing would
    // not. The unchanged cache size confirms that no entry was added.
    QCOMPARE(Icons::pixmap(Icons::Symbol::folder, 13, Qt::blue, 2.0).cacheKey(), first.cacheKey());
    QCOMPARE(Icons::cacheSize(), size);
    // From here one argument changes at a time: colour, then ratio, then size. Each has to be part
    // of the key, or a wrong icon would be handed out.
    QVERIFY(Icons::pixmap(Icons::Symbol::folder, 13, Qt::red, 2.0).cacheKey() != first.cacheKey());
    QVERIFY(Icons::pixmap(Icons::Symbol::folder, 13, Qt::blue, 1.0).cacheKey() != first.cacheKey());
    QVERIFY(Icons::pixmap(Icons::Symbol::folder, 14, Qt::blue, 2.0).cacheKey() != first.cacheKey());
}

void IconsTest::paintUsesThePaintersRatioWithoutResampling_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void IconsTest::paintUsesThePaintersRatioWithoutResampling()
{
    QFETCH(qreal, ratio);
    QImage canvas(qRound(40 * ratio), qRound(40 * ratio), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
        // The painter must end before the canvas is read.
        QPainter painter(&canvas);
        Icons::paint(&painter, QRectF(10, 10, 14, 14), Icons::Symbol::checkCircle, Qt::black);
    }
    // The face lands on whole device pixels and equals the cached pixmap exactly.
    const QImage face = Icons::pixmap(Icons::Symbol::checkCircle, 14, Qt::black, ratio).toImage();
    // The target starts at logical 10, which is device pixel 10 at 1x and 20 at 2x.
    const int origin = qRound(10 * ratio);
    // The area is brought to the pixmap's own format, so that equal pixels also have equal stored
    // values.
    const QImage placed = canvas.copy(origin, origin, face.width(), face.height())
                              .convertToFormat(face.format());
    // A copy without pixel data counts as -1, which no real count can equal. Comparing totals
    // first gives a clear failure before the pixel by pixel check.
    QCOMPARE(placed.bits() ? inkPixels(placed) : -1, inkPixels(face));
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            QCOMPARE(placed.pixel(x, y), face.pixel(x, y));
}

void IconsTest::iconsAreSharpAtFractionalScales_data()
{
    QTest::addColumn<qreal>("ratio");
    // At 12 logical pixels this asks for 15 device pixels; 1.5x asks for 18 and 2x for 24.
    QTest::newRow("1.25x") << 1.25;
    QTest::newRow("1.5x") << 1.5;
    QTest::newRow("2x") << 2.0;
}

void IconsTest::iconsAreSharpAtFractionalScales()
{
    // What a button at this scale asks its icon for is the symbol drawn at that size,
    // not a larger one scaled down.
    QFETCH(qreal, ratio);
    const QIcon icon = Icons::icon(Icons::Symbol::circle, 12, Qt::black);
    // Converted because images in different formats do not compare as equal, even with the same
    // picture.
    const QImage asked = icon.pixmap(QSize(12, 12), ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage drawn = Icons::pixmap(Icons::Symbol::circle, 12, Qt::black, ratio).toImage();
    QCOMPARE(asked.size(), drawn.size());
    QCOMPARE(asked, drawn);
}

void IconsTest::trailingSpaceWidensTheIconWithNothing_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void IconsTest::trailingSpaceWidensTheIconWithNothing()
{
    QFETCH(qreal, ratio);
    // The last argument is the clear space in logical pixels: a 12 pixel symbol plus 2 makes the
    // icon 14 wide and 12 high.
    const QIcon icon = Icons::icon(Icons::Symbol::checkCircle, 12, Qt::black, 2);
    const QPixmap padded = icon.pixmap(QSize(14, 12), ratio);
    // At 2x this is 28 by 24 device pixels.
    QCOMPARE(padded.size(), QSize(14, 12) * ratio);
    const QImage image = padded.toImage();
    // The symbol on the left as it is alone, then clear columns.
    const QImage face = Icons::pixmap(Icons::Symbol::checkCircle, 12, Qt::black, ratio).toImage();
    QCOMPARE(inkPixels(image.copy(0, 0, face.width(), face.height())), inkPixels(face));
    // What remains to the right of the symbol: 2 columns at 1x, and 28 - 24 = 4 at 2x.
    QCOMPARE(inkPixels(image.copy(face.width(), 0, image.width() - face.width(), image.height())), 0);
    // Disabled is drawn lighter, as without the space.
    const QImage disabled = icon.pixmap(QSize(14, 12), ratio, QIcon::Disabled).toImage();
    // Logical point (6, 2) lies in the upper part of the disc, clear of the check mark. It is
    // device pixel (12, 4) at 2x.
    const int alpha = disabled.pixelColor(int(6 * ratio), int(2 * ratio)).alpha();
    // Above 0 shows that the symbol is still drawn, and below 128 that it is fainter than half.
    // inkPixels cannot be used here, as it skips such pixels.
    QVERIFY2(alpha > 0 && alpha < 128, qPrintable(QString::number(alpha)));
}

QTEST_MAIN(IconsTest)
#include "iconstest.moc"
