// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/valueslider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <QTest>

// Checks a slider whose integer positions stand for real values, as assistive technology sees it
// through Qt's accessibility interfaces. A range of positions and a mapping to the values at its
// two ends are set first; reading then goes from position to value, and writing from value back to
// position.
class ValueSliderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aScreenReaderGetsTheValueNotThePosition_data();
    void aScreenReaderGetsTheValueNotThePosition();
    void settingTheValueFromAssistiveTechnologyMovesTheSlider();
};

void ValueSliderTest::aScreenReaderGetsTheValueNotThePosition_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("minimumValue");
    QTest::addColumn<double>("maximumValue");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("value");
    // The mapping is linear: position 3600 lies 2400 into a span of 8400, and 2400 / 8400 of the
    // 84 points is 24, so the value is 12 + 24 = 36.
    QTest::newRow("size in hundredths of a point") << 1200 << 9600 << 12.0 << 96.0 << 3600 << 36.0;
    // Half of the positions covers half of the ten units, so -10 + 5 = -5.
    QTest::newRow("slant below zero") << 0 << 1000 << -10.0 << 0.0 << 500 << -5.0;
    QTest::newRow("weight at its top") << 0 << 1000 << 100.0 << 900.0 << 1000 << 900.0;
}

void ValueSliderTest::aScreenReaderGetsTheValueNotThePosition()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(double, minimumValue);
    QFETCH(double, maximumValue);
    QFETCH(int, position);
    QFETCH(double, value);
    ValueSlider slider;
    slider.setAccessibleName(QStringLiteral("Setting"));
    slider.setRange(minimum, maximum);
    slider.setValueMapping(minimumValue, maximumValue);
    // The range must be set before this, since a slider clamps its position to the current range.
    slider.setValue(position);
    slider.setValueText(QStringLiteral("shown"));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&slider);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Slider);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Setting"));
    // The text is deliberately not a number, to show that the spoken value is the given text while
    // the numeric interface below still reports the mapped value.
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("shown"));
    QAccessibleValueInterface* values = accessible->valueInterface();
    QVERIFY(values);
    QCOMPARE(values->currentValue().toDouble(), value);
    QCOMPARE(values->minimumValue().toDouble(), minimumValue);
    QCOMPARE(values->maximumValue().toDouble(), maximumValue);
    // The inverse mapping must lead back to the very position the value came from.
    QCOMPARE(slider.positionOf(value), position);
}

void ValueSliderTest::settingTheValueFromAssistiveTechnologyMovesTheSlider()
{
    ValueSlider slider;
    slider.setRange(1200, 9600);
    slider.setValueMapping(12, 96);
    QSignalSpy moved(&slider, &QSlider::valueChanged);
    QAccessibleValueInterface* values = QAccessible::queryAccessibleInterface(&slider)->valueInterface();
    values->setCurrentValue(48.0);
    // 48 lies 36 above the minimum of 12, and 36 / 84 of 8400 positions is 3600, so the slider
    // stands at 1200 + 3600 = 4800.
    QCOMPARE(slider.value(), 4800);
    QCOMPARE(moved.size(), 1);
    values->setCurrentValue(500.0); // past the end stops there
    QCOMPARE(slider.value(), 9600);
}

QTEST_MAIN(ValueSliderTest)
#include "valueslidertest.moc"
