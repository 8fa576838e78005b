// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/fontmetadata.h"

#include <QWidget>

class QSlider;
class ValueSlider;
class RoleLabel;

// One variation axis: its name and current value above a slider over the axis's range.
// The slider moves in 1000 steps across the range, which is finer than a pixel of any
// reasonable pane, and reports the value of its step; setValue shows any value exactly
// in the text. An axis whose minimum exceeds its maximum has no range to slide over:
// it shows the name and value only.
class AxisSlider final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AxisSlider)

public:
    static constexpr int steps = 1000;

    explicit AxisSlider(const VariationAxis& axis, QWidget* parent = nullptr);

    const VariationAxis& axis() const { return m_axis; }
    double value() const { return m_value; }
    // Shows value without emitting valueChanged.
    void setValue(double value);

    QSlider* slider() const;
    QString valueText() const;

Q_SIGNALS:
    // The user moved the slider.
    void valueChanged(quint32 axisId, double value);

private:
    VariationAxis m_axis;
    double m_value = 0;
    RoleLabel* m_valueLabel = nullptr;
    ValueSlider* m_slider = nullptr;
};
