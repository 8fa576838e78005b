// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/licensestatus.h"

#include <QGuiApplication>
#include <QTest>

// Pins how a font's tag list becomes a license status and back, and how a status is worded and
// coloured. A slot with a _data partner runs once per row of its table, and the slots share no
// state. The tag tests check the mapping in both directions: from() against fixed lists, then
// tags() fed back into from(). The dot tests take color() as their expected value, so they only
// show that the drawing follows the palette; the palette itself is checked against literal numbers
// in colours().
class LicenseStatusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsing_data();
    void parsing();
    void casesInMenuOrderWithTheirTexts();
    void tagsOfEveryStatusParseBackToIt();
    void colours_data();
    void colours();
    void menuDotIsAFilledCircleInTheStatusColour_data();
    void menuDotIsAFilledCircleInTheStatusColour();
    void menuDotIconKeepsItsColourInEveryMode();
};

// Where two statuses compete, the rows list the losing tag first, so a parser that takes the first
// known tag in list order fails. {"Partially Licensed", "Unlicensed"} must give unlicensed, and
// {"Unlicensed", "Licensed"} must give licensed. A row's values have to follow the order and types
// of the columns, as Qt Test checks them against each other.
void LicenseStatusTest::parsing_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<LicenseStatus>("expected");

    QTest::newRow("no tags") << QStringList{} << LicenseStatus::none;
    QTest::newRow("Licensed then Non-Commercial")
        << QStringList{"Licensed", "Non-Commercial"} << LicenseStatus::licensedNonCommercial;
    QTest::newRow("Non-Commercial then Licensed")
        << QStringList{"Non-Commercial", "Licensed"} << LicenseStatus::licensedNonCommercial;
    QTest::newRow("Licensed alone") << QStringList{"Licensed"} << LicenseStatus::licensed;
    QTest::newRow("Unlicensed with Licensed: Licensed wins")
        << QStringList{"Unlicensed", "Licensed"} << LicenseStatus::licensed;
    // Non-Commercial only refines Licensed. Without that partner it has no status of its own, so
    // the result is none.
    QTest::newRow("Non-Commercial alone counts for nothing")
        << QStringList{"Non-Commercial"} << LicenseStatus::none;
    QTest::newRow("case matters") << QStringList{"licensed"} << LicenseStatus::none;
    QTest::newRow("no trimming") << QStringList{" Licensed"} << LicenseStatus::none;
    QTest::newRow("Unlicensed") << QStringList{"Red", "Unlicensed"} << LicenseStatus::unlicensed;
    QTest::newRow("Unlicensed before Partially Licensed")
        << QStringList{"Partially Licensed", "Unlicensed"} << LicenseStatus::unlicensed;
    QTest::newRow("Partially Licensed before Public Domain")
        << QStringList{"Public Domain", "Partially Licensed"} << LicenseStatus::partiallyLicensed;
    QTest::newRow("Public Domain before Open Source")
        << QStringList{"Open Source", "Public Domain"} << LicenseStatus::publicDomain;
    QTest::newRow("Open Source before Trial")
        << QStringList{"Trial", "Open Source"} << LicenseStatus::openSource;
    QTest::newRow("Trial") << QStringList{"Trial", "Work"} << LicenseStatus::trial;
    QTest::newRow("user tags only") << QStringList{"Work", "Blue"} << LicenseStatus::none;
    // The combined status is shown as one text but stored as two tags. Its display text must
    // therefore not be read back as if it were a tag.
    QTest::newRow("display text is not a tag")
        << QStringList{"Licensed + Non-Commercial"} << LicenseStatus::none;
}

void LicenseStatusTest::parsing()
{
    QFETCH(QStringList, tags);
    QFETCH(LicenseStatus, expected);
    QCOMPARE(LicenseStatuses::from(tags), expected);
}

void LicenseStatusTest::casesInMenuOrderWithTheirTexts()
{
    const QList<LicenseStatus> cases = LicenseStatuses::allCases();
    QCOMPARE(cases.size(), 8);
    QStringList texts;
    for (const LicenseStatus status : cases)
        texts.append(LicenseStatuses::rawValue(status));
    QCOMPARE(texts, QStringList({"Licensed", "Licensed + Non-Commercial", "Unlicensed",
                                 "Partially Licensed", "Public Domain", "Open Source", "Trial",
                                 "No Status"}));
    // The combined status is the one case that needs two tags, while none has an empty list. That
    // is why eight statuses give seven tags below: Licensed is shared and listed once, and none
    // adds nothing.
    QCOMPARE(LicenseStatuses::tags(LicenseStatus::licensedNonCommercial),
             QStringList({"Licensed", "Non-Commercial"}));
    QVERIFY(LicenseStatuses::tags(LicenseStatus::none).isEmpty());
    QCOMPARE(LicenseStatuses::allLicenseTags(),
             QStringList({"Licensed", "Non-Commercial", "Unlicensed", "Partially Licensed",
                          "Public Domain", "Open Source", "Trial"}));
}

void LicenseStatusTest::tagsOfEveryStatusParseBackToIt()
{
    // Walking allCases() brings a new status into this check as soon as it is listed there. For
    // none the round trip goes through an empty list, which from() has to turn into none again.
    for (const LicenseStatus status : LicenseStatuses::allCases()) {
        QCOMPARE(LicenseStatuses::from(LicenseStatuses::tags(status)), status);
        for (const QString& tag : LicenseStatuses::tags(status))
            QVERIFY(LicenseStatuses::allLicenseTags().contains(tag));
    }
}

void LicenseStatusTest::colours_data()
{
    QTest::addColumn<LicenseStatus>("status");
    QTest::addColumn<QColor>("selected");
    const auto srgb = [](double r, double g, double b) { return QColor::fromRgbF(r, g, b); };
    QTest::newRow("licensed") << LicenseStatus::licensed << srgb(0.5, 1.0, 0.5);
    QTest::newRow("non-commercial") << LicenseStatus::licensedNonCommercial << srgb(0.92, 0.81, 0.65);
    QTest::newRow("unlicensed") << LicenseStatus::unlicensed << srgb(1.0, 0.5, 0.5);
    QTest::newRow("partially") << LicenseStatus::partiallyLicensed << srgb(1.0, 1.0, 0.5);
    QTest::newRow("public domain") << LicenseStatus::publicDomain << srgb(0.8, 0.6, 1.0);
    QTest::newRow("open source") << LicenseStatus::openSource << srgb(0.5, 0.75, 1.0);
    QTest::newRow("trial") << LicenseStatus::trial << srgb(1.0, 0.75, 0.4);
    QTest::newRow("none") << LicenseStatus::none << srgb(1.0, 1.0, 1.0);
}

void LicenseStatusTest::colours()
{
    QFETCH(LicenseStatus, status);
    QFETCH(QColor, selected);
    // Comparing rgba() reduces both colours to 8 bits per channel. QColor keeps 16 bits per
    // channel, so comparing the objects directly would also depend on differences too small to
    // show.
    QCOMPARE(LicenseStatuses::selectedColor(status).rgba(), selected.rgba());
    QCOMPARE(LicenseStatuses::color(status).alpha(), 255);
    QVERIFY(LicenseStatuses::color(status) != LicenseStatuses::selectedColor(status));
    // Two normal colours are pinned to exact values. For the other statuses the test asks only
    // that the normal colour is opaque and differs from the selected one.
    if (status == LicenseStatus::licensedNonCommercial)
        QCOMPARE(LicenseStatuses::color(status).rgba(), QColor::fromRgbF(0.82, 0.71, 0.55).rgba());
    if (status == LicenseStatus::openSource)
        QCOMPARE(LicenseStatuses::color(status).rgba(), QColor::fromRgbF(0.2, 0.5, 1.0).rgba());
}

void LicenseStatusTest::menuDotIsAFilledCircleInTheStatusColour_data()
{
    QTest::addColumn<LicenseStatus>("status");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("trial at 1x") << LicenseStatus::trial << 1.0;
    QTest::newRow("licensed at 2x") << LicenseStatus::licensed << 2.0;
    QTest::newRow("no status at 1.5x") << LicenseStatus::none << 1.5;
}

void LicenseStatusTest::menuDotIsAFilledCircleInTheStatusColour()
{
    QFETCH(LicenseStatus, status);
    QFETCH(qreal, ratio);
    const QImage dot = LicenseStatuses::menuDotImage(status, ratio);
    // The size in device-independent units is the pixel size divided by the image's own ratio, so
    // the image has to carry that ratio. At 1.5x it must be 18 pixels wide, and 18 / 1.5 gives 12.
    QCOMPARE(dot.deviceIndependentSize(), QSizeF(12, 12));
    QCOMPARE(dot.width(), qRound(12 * ratio));
    const QColor expected = LicenseStatuses::color(status);
    const int mid = dot.width() / 2;
    QCOMPARE(dot.pixelColor(mid, mid).rgba(), expected.rgba());
    // An exact match one row below the top edge needs a fully covered pixel, so the circle must
    // nearly fill the image. At 1x the far corner of pixel (6, 1) lies about 5.1 from the centre
    // (6, 6), which a radius close to 6 still covers.
    QCOMPARE(dot.pixelColor(mid, 1).rgba(), expected.rgba());
    // The nearest point of the corner pixel is about 7.1 from the centre at 1x, outside a radius
    // of 6. A filled square or an opaque background would fail here.
    QCOMPARE(dot.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(dot.pixelColor(dot.width() - 1, dot.height() - 1).alpha(), 0);
}

void LicenseStatusTest::menuDotIconKeepsItsColourInEveryMode()
{
    const QIcon icon = LicenseStatuses::menuDotIcon(LicenseStatus::unlicensed);
    const QColor expected = LicenseStatuses::color(LicenseStatus::unlicensed);
    // An icon may be tinted or greyed for modes such as Selected and Disabled. The dot's colour
    // carries the meaning, so each of these modes must give the same unlicensed colour.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled}) {
        const QImage image = icon.pixmap(QSize(12, 12), 1.0, mode).toImage();
        QCOMPARE(image.size(), QSize(12, 12));
        QCOMPARE(image.pixelColor(6, 6).rgba(), expected.rgba());
    }
    // The requested size is in device-independent units, so 12 at a ratio of 2 must yield 24 real
    // pixels.
    const QImage large = icon.pixmap(QSize(12, 12), 2.0).toImage();
    QCOMPARE(large.size(), QSize(24, 24));
}

// The icon test needs a QGuiApplication; ctest runs it on the offscreen platform.
QTEST_MAIN(LicenseStatusTest)
#include "licensestatustest.moc"
