// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/previewtexts.h"

#include "services/fontmetadata.h"
#include "ui/preview/axisslider.h"

#include <QApplication>
#include <QSlider>
#include <QTest>

#include <limits>

namespace {
// Checks the texts for axis values, sizes and variable fonts, and how AxisSlider shows and reports
// a value. axisOf() builds the axis for both the formatting tests and the slider tests; the
// distance between its ends decides how many decimals a value gets. The tables hold one limit or
// odd input per row. The slider tests set values from code and through the inner QSlider, because
// only the second way may emit valueChanged.
VariationAxis axisOf(double minimum, double maximum, double defaultValue = 0)
{
    VariationAxis axis;
    axis.id = 0x77676874; // 'wght'
    axis.tag = QStringLiteral("wght");
    axis.name = QStringLiteral("Weight");
    axis.minValue = minimum;
    axis.maxValue = maximum;
    // The formatting tests leave this at 0, even for an axis from 100 to 900, so what they expect
    // does not depend on the default.
    axis.defaultValue = defaultValue;
    return axis;
}
} // namespace

class PreviewTextsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatAxisValue_data();
    void formatAxisValue();
    void sizeLabel_data();
    void sizeLabel();
    void variableFontType();
    void axisWithAnEmptyRangeShowsItsValueAndNoSlider();
    void axisSliderReportsValuesAcrossTheRange();
};

void PreviewTextsTest::formatAxisValue_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0-1: one decimal") << 0.0 << 1.0 << 0.5 << "0.5";
    QTest::newRow("0-10 exactly: still one decimal") << 0.0 << 10.0 << 5.0 << "5.0";
    // Just past the limit of 10 the decimals go: 5.25 becomes "5", where a range of exactly 10
    // still gives "5.0".
    QTest::newRow("0-10.5: whole numbers") << 0.0 << 10.5 << 5.25 << "5";
    QTest::newRow("100-900 midpoint") << 100.0 << 900.0 << 500.0 << "500";
    QTest::newRow("449.9 is cut, not rounded") << 100.0 << 900.0 << 449.9 << "449";
    // The range is 100 wide, so whole numbers apply; -0.5 loses its fraction and must not leave
    // "-0" behind.
    QTest::newRow("negative is cut toward zero") << -100.0 << 0.0 << -0.5 << "0";
    QTest::newRow("slant -10-0") << -10.0 << 0.0 << -5.0 << "-5.0";
    QTest::newRow("not finite") << 0.0 << 1.0 << std::numeric_limits<double>::quiet_NaN() << "–";
}

void PreviewTextsTest::formatAxisValue()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(PreviewTexts::formatAxisValue(value, axisOf(minimum, maximum)), expected);
}

void PreviewTextsTest::sizeLabel_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("low end") << 12.0 << "12 pt";
    QTest::newRow("default") << 36.0 << "36 pt";
    QTest::newRow("high end") << 96.0 << "96 pt";
    QTest::newRow("fraction is cut") << 36.99 << "36 pt";
    QTest::newRow("stored below the slider") << 3.0 << "12 pt";
    // Far outside what an int can hold, so the value has to be limited before it is converted, not
    // after.
    QTest::newRow("stored far above the slider") << 1e300 << "96 pt";
    // Infinity is not treated as a very large size, which would give 96; it falls back to the
    // default.
    QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << "36 pt";
}

void PreviewTextsTest::sizeLabel()
{
    QFETCH(double, size);
    QFETCH(QString, expected);
    QCOMPARE(PreviewTexts::sizeLabel(size), expected);
}

void PreviewTextsTest::variableFontType()
{
    QCOMPARE(PreviewTexts::variableFontType(1), QStringLiteral("Variable Font (1 axis)"));
    QCOMPARE(PreviewTexts::variableFontType(3), QStringLiteral("Variable Font (3 axes)"));
}

void PreviewTextsTest::axisWithAnEmptyRangeShowsItsValueAndNoSlider()
{
    // The minimum lies above the maximum, so there is nothing to slide over. The width is 100 -
    // 900 = -800, which is not more than 10, and the value is shown with one decimal.
    AxisSlider inverted(axisOf(900, 100, 400));
    QVERIFY(!inverted.slider());
    QCOMPARE(inverted.valueText(), QStringLiteral("400.0"));
    inverted.setValue(500);
    QCOMPARE(inverted.valueText(), QStringLiteral("500.0"));
}

void PreviewTextsTest::axisSliderReportsValuesAcrossTheRange()
{
    AxisSlider weight(axisOf(100, 900, 400));
    QVERIFY(weight.slider());
    QCOMPARE(weight.slider()->accessibleName(), QStringLiteral("Weight"));
    QCOMPARE(weight.valueText(), QStringLiteral("400"));
    QList<double> reported;
    connect(&weight, &AxisSlider::valueChanged, this, [&](quint32, double value) { reported.append(value); });
    weight.setValue(500); // from code: no report
    QVERIFY(reported.isEmpty());
    // The slider's own ends are used, so the test need not know its steps. It stands between them
    // after setValue(500), so both moves change its value and are reported; a QSlider set to the
    // value it already has emits nothing.
    weight.slider()->setValue(weight.slider()->maximum());
    weight.slider()->setValue(weight.slider()->minimum());
    QCOMPARE(reported, QList<double>({900.0, 100.0}));
    QCOMPARE(weight.valueText(), QStringLiteral("100"));
}

// AxisSlider is a widget, so a full QApplication is needed here.
QTEST_MAIN(PreviewTextsTest)
#include "previewtextstest.moc"
