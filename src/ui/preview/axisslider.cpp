// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/axisslider.h"

#include "ui/kit/rolelabel.h"
#include "ui/kit/valueslider.h"
#include "ui/preview/previewtexts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>


namespace {
constexpr int rowSpacing = 2;

// The widest the value text can get: the texts of both ends with every digit replaced
// by the font's widest one. Qt 6.4 cannot ask a font for tabular figures, so a
// right-aligned label of this width keeps the number from shifting while dragging.
int valueTextWidth(const VariationAxis& axis, const QFontMetrics& metrics)
{
    QChar widest = u'0';
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    int width = 0;
    for (const double end : {axis.minValue, axis.maxValue, axis.defaultValue}) {
        QString text = PreviewTexts::formatAxisValue(end, axis);
        for (QChar& c : text) {
            if (c.isDigit())
                c = widest;
        }
        width = qMax(width, metrics.horizontalAdvance(text));
    }
    return width;
}
} // namespace

AxisSlider::AxisSlider(const VariationAxis& axis, QWidget* parent)
    : QWidget(parent)
    , m_axis(axis)
    , m_value(axis.defaultValue)
    , m_valueLabel(new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);

    auto* row = new QHBoxLayout;
    auto* name = new RoleLabel(axis.name, Typography::Style::caption, RoleLabel::Role::primary, this);
    row->addWidget(name);
    row->addStretch(1);
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valueLabel->setMinimumWidth(valueTextWidth(axis, m_valueLabel->fontMetrics()));
    row->addWidget(m_valueLabel);
    column->addLayout(row);

    if (axis.minValue <= axis.maxValue) {
        m_slider = new ValueSlider(this);
        m_slider->setRange(0, steps);
        m_slider->setValueMapping(axis.minValue, axis.maxValue);
        // The arrow keys move by a hundredth of the range and Page Up/Down by a tenth;
        // a single step of the slider's own would take a thousand presses end to end.
        m_slider->setSingleStep(steps / 100);
        m_slider->setPageStep(steps / 10);
        m_slider->setAccessibleName(axis.name);
        name->setBuddy(m_slider);
        column->addWidget(m_slider);
        connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
            m_value = m_slider->valueAt(position);
            m_valueLabel->setText(valueText());
            m_slider->setValueText(valueText());
            Q_EMIT valueChanged(m_axis.id, m_value);
        });
    }
    setValue(m_value);
}

void AxisSlider::setValue(double value)
{
    m_value = value;
    m_valueLabel->setText(valueText());
    if (m_slider) {
        m_slider->setValueText(valueText());
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(m_slider->positionOf(value));
    }
}

QSlider* AxisSlider::slider() const
{
    return m_slider;
}

QString AxisSlider::valueText() const
{
    return PreviewTexts::formatAxisValue(m_value, m_axis);
}
