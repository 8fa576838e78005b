// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

// A horizontal slider for a real-valued setting. Its integer positions stand for values
// from minimumValue (at minimum()) to maximumValue (at maximum()), evenly spaced; the
// owner keeps the value text ("36 pt", "500") up to date with setValueText().
//
// What it adds to QSlider is what a screen reader hears: the value and its text, not
// the position (a size slider in hundredths of a point would otherwise read "3600").
// Setting the value through assistive technology moves the slider to the nearest
// position and emits valueChanged like a drag.
class ValueSlider final : public QSlider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValueSlider)

public:
    explicit ValueSlider(QWidget* parent = nullptr);

    void setValueMapping(double minimumValue, double maximumValue);
    double minimumValue() const { return m_minimumValue; }
    double maximumValue() const { return m_maximumValue; }

    // The value the position stands for, and the position nearest to a value.
    double valueAt(int position) const;
    int positionOf(double value) const;

    QString valueText() const { return m_valueText; }
    void setValueText(const QString& text);

private:
    double m_minimumValue = 0;
    double m_maximumValue = 1;
    QString m_valueText;
};
