// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/licensecolors.h"

#include "ui/kit/colors.h"
#include "ui/kit/palette.h"

#include <QGuiApplication>
#include <QTest>

// The colours follow from the tags on a folder: a table from tags to the named colour
// the user sees, then the properties every status shares.
class LicenseColorsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourOfTags_data();
    void colourOfTags();
    void everyStatusHasItsOwnColourAndALighterSelectedOne();
    void menuDotIsAFilledCircleInTheStatusColour_data();
    void menuDotIsAFilledCircleInTheStatusColour();
    void menuDotIconKeepsItsColourInEveryMode();
};

void LicenseColorsTest::colourOfTags_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("no tags: gray") << QStringList{} << Colors::gray();
    QTest::newRow("Licensed: green") << QStringList{"Licensed"} << Colors::green();
    // The tags are given in the reverse of the order in the row's name, so the result must not
    // depend on which comes first.
    QTest::newRow("Licensed and Non-Commercial: tan")
        << QStringList{"Non-Commercial", "Licensed"} << QColor(Palette::nonCommercialTan);
    // A user tag such as "Work" may stand beside a licence tag without changing the colour.
    QTest::newRow("Unlicensed: red") << QStringList{"Work", "Unlicensed"} << Colors::red();
    QTest::newRow("Partially Licensed: yellow")
        << QStringList{"Partially Licensed"} << Colors::yellow();
    QTest::newRow("Public Domain: purple") << QStringList{"Public Domain"} << Colors::purple();
    QTest::newRow("Open Source: blue")
        << QStringList{"Open Source"} << QColor(Palette::openSourceBlue);
    QTest::newRow("Trial: orange") << QStringList{"Trial"} << Colors::orange();
    // "Red" is a user tag here, not a licence status, so it gives the same gray as a folder
    // without tags.
    QTest::newRow("user tags only: gray") << QStringList{"Red", "Work"} << Colors::gray();
}

void LicenseColorsTest::colourOfTags()
{
    QFETCH(QStringList, tags);
    QFETCH(QColor, expected);
    // Comparing rgba() looks at the 8-bit channels. QColor's own equality also compares the colour
    // model and finer component values, which may differ for the same visible colour.
    QCOMPARE(LicenseColors::color(LicenseStatuses::from(tags)).rgba(), expected.rgba());
}

void LicenseColorsTest::everyStatusHasItsOwnColourAndALighterSelectedOne()
{
    // Holds the colours met so far, so a status that repeats an earlier one fails under its own
    // name.
    QSet<QRgb> seen;
    for (const LicenseStatus status : LicenseStatuses::allCases()) {
        const QColor normal = LicenseColors::color(status);
        const QColor selected = LicenseColors::selectedColor(status);
        const QString name = LicenseStatuses::rawValue(status);
        // The lookup has to precede the insert, or each colour would find itself in the set.
        QVERIFY2(!seen.contains(normal.rgba()), qPrintable(name));
        seen.insert(normal.rgba());
        QCOMPARE(normal.alpha(), 255);
        QCOMPARE(selected.alpha(), 255);
        // A selected row has a dark accent background; its label must be lighter.
        QVERIFY2(selected.lightnessF() > normal.lightnessF(), qPrintable(name));
    }
}

void LicenseColorsTest::menuDotIsAFilledCircleInTheStatusColour_data()
{
    QTest::addColumn<LicenseStatus>("status");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("trial at 1x") << LicenseStatus::trial << 1.0;
    QTest::newRow("licensed at 2x") << LicenseStatus::licensed << 2.0;
    QTest::newRow("no status at 1.5x") << LicenseStatus::none << 1.5;
}

void LicenseColorsTest::menuDotIsAFilledCircleInTheStatusColour()
{
    QFETCH(LicenseStatus, status);
    QFETCH(qreal, ratio);
    const QImage dot = LicenseColors::menuDotImage(status, ratio);
    QCOMPARE(dot.deviceIndependentSize(), QSizeF(12, 12));
    // The image grows with the ratio while its logical size stays 12 by 12: 12 pixels at 1x, 18 at
    // 1.5x and 24 at 2x.
    QCOMPARE(dot.width(), qRound(12 * ratio));
    const QColor expected = LicenseColors::color(status);
    // The middle is pixel 6, 9 or 12 for the three ratios in the table.
    const int mid = dot.width() / 2;
    QCOMPARE(dot.pixelColor(mid, mid).rgba(), expected.rgba());
    // One pixel below the top edge is still in full colour, so the circle nearly fills the image's
    // height.
    QCOMPARE(dot.pixelColor(mid, 1).rgba(), expected.rgba());
    // Transparent corners tell a circle from a filled square. Two opposite corners are enough to
    // catch a dot that is square or pushed to one side.
    QCOMPARE(dot.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(dot.pixelColor(dot.width() - 1, dot.height() - 1).alpha(), 0);
}

void LicenseColorsTest::menuDotIconKeepsItsColourInEveryMode()
{
    const QIcon icon = LicenseColors::menuDotIcon(LicenseStatus::unlicensed);
    const QColor expected = LicenseColors::color(LicenseStatus::unlicensed);
    // Qt derives a grayed pixmap for a disabled icon when none is supplied, and a style may tint a
    // selected one. The dot's colour carries meaning, so it must be the same in all four modes.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled}) {
        const QImage image = icon.pixmap(QSize(12, 12), 1.0, mode).toImage();
        QCOMPARE(image.size(), QSize(12, 12));
        QCOMPARE(image.pixelColor(6, 6).rgba(), expected.rgba());
    }
    // At a device pixel ratio of 2 the icon must supply 24 real pixels for 12 logical ones, not a
    // 12-pixel image to be stretched.
    const QImage large = icon.pixmap(QSize(12, 12), 2.0).toImage();
    QCOMPARE(large.size(), QSize(24, 24));
}

QTEST_MAIN(LicenseColorsTest)
#include "licensecolorstest.moc"
