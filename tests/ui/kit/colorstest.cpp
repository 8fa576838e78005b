// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/colors.h"
#include "ui/kit/typography.h"

#include <QApplication>
#include <QTest>

namespace {

// Checks the colour roles and font styles that the widgets draw with. The palette tests run
// against a light and a dark palette built here, so they do not depend on the desktop theme for
// the window, text and base colours; every other role keeps the application's default. The
// remaining tests need no palette and compare fixed colours and font sizes directly.
QPalette paletteWith(QColor window, QColor text, QColor base)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    return palette;
}

// Near-white window with black text. The window differs slightly from the pure white base, so a
// mix-up of the two roles would show.
QPalette light() { return paletteWith(QColor(0xf6, 0xf5, 0xf4), Qt::black, Qt::white); }
// The reverse case: a window of 0x24 per channel, white text, and a base a little darker than the
// window.
QPalette dark() { return paletteWith(QColor(0x24, 0x24, 0x24), Qt::white, QColor(0x1e, 0x1e, 0x1e)); }

} // namespace

// Colour roles and text styles: the appearance follows the window palette, text levels
// keep their order of emphasis, and sizes are pixels, not points.
class ColorsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appearanceFollowsTheWindowColour();
    void textLevelsFadeInOrder_data();
    void textLevelsFadeInOrder();
    void namedColoursAreOpaqueAndTheSameInBothAppearances();
    void textStylesArePixelSizes_data();
    void textStylesArePixelSizes();
};

void ColorsTest::appearanceFollowsTheWindowColour()
{
    QVERIFY(!Colors::isDark(light()));
    QVERIFY(Colors::isDark(dark()));
}

void ColorsTest::textLevelsFadeInOrder_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << light();
    QTest::newRow("dark") << dark();
}

void ColorsTest::textLevelsFadeInOrder()
{
    QFETCH(QPalette, palette);
    const QColor text = palette.color(QPalette::Text);
    // Listed from strongest to faintest; the loop below depends on this order.
    const QList<QColor> levels{Colors::primaryText(palette), Colors::secondaryText(palette),
                               Colors::tertiaryText(palette), Colors::quaternaryText(palette)};
    // rgb() leaves alpha out, so this compares the colour alone and the fading is checked
    // separately.
    for (const QColor& level : levels)
        QCOMPARE(level.rgb(), text.rgb()); // same hue as the text, only fainter
    // Starts at 1 because each level is compared with the one before it. Equal alphas fail too,
    // and the message gives the index of the level that is not fainter.
    for (qsizetype i = 1; i < levels.size(); ++i)
        QVERIFY2(levels[i].alphaF() < levels[i - 1].alphaF(), qPrintable(QString::number(i)));
    QVERIFY(Colors::tertiaryText(palette).alphaF() >= 0.3); // still readable
    // Accent and control background must be the palette's own colours, unchanged, so that a
    // theme's choice comes through.
    QCOMPARE(Colors::accent(palette), palette.color(QPalette::Highlight));
    QCOMPARE(Colors::controlBackground(palette), palette.color(QPalette::Base));
    QVERIFY(Colors::separator(palette).alpha() > 0);
}

void ColorsTest::namedColoursAreOpaqueAndTheSameInBothAppearances()
{
    const QList<QColor> named{Colors::green(), Colors::yellow(), Colors::purple(), Colors::amber(),
                              Colors::red(),   Colors::orange(), Colors::gray()};
    for (const QColor& color : named)
        QCOMPARE(color.alpha(), 255);
    // Each says something of its own (a status, a warning), so no two look alike.
    for (qsizetype i = 0; i < named.size(); ++i) {
        // Starting after i takes each pair once and never compares a colour with itself: seven
        // colours give 21 pairs.
        for (qsizetype j = i + 1; j < named.size(); ++j) {
            const QColor& a = named[i];
            const QColor& b = named[j];
            // Channel differences added up. Two colours that differ by 20 in red and 20 in green
            // reach 40 and just pass.
            const int distance = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
            QVERIFY2(distance >= 40, qPrintable(a.name() + QStringLiteral(" and ") + b.name()));
        }
    }
    QVERIFY(qAbs(Colors::withOpacity(Colors::green(), 0.5).alphaF() - 0.5) < 0.01);
}

void ColorsTest::textStylesArePixelSizes_data()
{
    QTest::addColumn<Typography::Style>("style");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("semibold");
    QTest::newRow("body") << Typography::Style::body << 13 << false;
    QTest::newRow("caption") << Typography::Style::caption << 10 << false;
    QTest::newRow("headline") << Typography::Style::headline << 13 << true;
    QTest::newRow("title 2") << Typography::Style::title2 << 17 << false;
    QTest::newRow("title 3") << Typography::Style::title3 << 15 << false;
}

void ColorsTest::textStylesArePixelSizes()
{
    QFETCH(Typography::Style, style);
    QFETCH(int, pixels);
    QFETCH(bool, semibold);
    const QFont font = Typography::font(style);
    // QFont reports a pixel size of -1 when its size was set in points, so this also catches a
    // font made with a point size.
    QCOMPARE(font.pixelSize(), pixels);
    // Two truth values are compared: headline must be exactly DemiBold, while the others may have
    // any weight but that one.
    QCOMPARE(font.weight() == QFont::DemiBold, semibold);
    QCOMPARE(Typography::ofSize(12, QFont::Medium).pixelSize(), 12);
    QCOMPARE(Typography::ofSize(12, QFont::Medium).weight(), QFont::Medium);
}

QTEST_MAIN(ColorsTest)
#include "colorstest.moc"
