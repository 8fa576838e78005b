// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/valueslider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <algorithm>
#include <cmath>

namespace {

// Qt's own slider interface reports positions; this one reports the slider's values.
class AccessibleValueSlider final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleValueSlider(ValueSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void*: with two base classes the value
        // interface may sit at another address than the object itself.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return slider()->valueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return slider()->valueAt(slider()->value()); }
    void setCurrentValue(const QVariant& value) override
    {
        // Going through setValue() keeps the slider's range check and its valueChanged signal.
        slider()->setValue(slider()->positionOf(value.toDouble()));
    }
    QVariant maximumValue() const override { return slider()->maximumValue(); }
    QVariant minimumValue() const override { return slider()->minimumValue(); }
    QVariant minimumStepSize() const override
    {
        // The value distance of one single step from the minimum. With positions 0 to 200 for
        // values 10 to 20 and a step of 1, this is 10.05 - 10 = 0.05.
        return slider()->valueAt(slider()->minimum() + slider()->singleStep()) - slider()->minimumValue();
    }

private:
    ValueSlider* slider() const { return static_cast<ValueSlider*>(widget()); }
};

// Returning null for other classes lets Qt go on to its other factories.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ValueSlider") && object && object->isWidgetType())
        return new AccessibleValueSlider(static_cast<ValueSlider*>(object));
    return nullptr;
}

} // namespace

ValueSlider::ValueSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    // Once for the process; Qt asks the factories for every class up the hierarchy,
    // so this one answers for ValueSlider before Qt's own answers for QSlider.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Changes only the mapping: the position stays put and no signal is sent, so the same position may
// now stand for another value.
void ValueSlider::setValueMapping(double minimumValue, double maximumValue)
{
    m_minimumValue = minimumValue;
    m_maximumValue = maximumValue;
}

double ValueSlider::valueAt(int position) const
{
    // An empty position range would divide by zero below; it reads as the minimum value.
    const int span = maximum() - minimum();
    if (span <= 0)
        return m_minimumValue;
    return m_minimumValue + (m_maximumValue - m_minimumValue) * double(position - minimum()) / span;
}

int ValueSlider::positionOf(double value) const
{
    // Written as a negation so that a NaN range is caught too, along with an empty or reversed
    // one.
    const double range = m_maximumValue - m_minimumValue;
    if (!(range > 0) || !std::isfinite(value))
        return minimum();
    // Values outside the range land on the nearest end. With positions 0 to 200 for 10 to 20,
    // 12.53 gives the fraction 0.253, then 50.6, rounded to position 51.
    const double fraction = std::clamp((value - m_minimumValue) / range, 0.0, 1.0);
    return minimum() + int(std::lround(fraction * (maximum() - minimum())));
}

void ValueSlider::setValueText(const QString& text)
{
    if (text == m_valueText)
        return;
    // Stored before the event goes out, since the accessible interface answers with this text when
    // asked for the value.
    m_valueText = text;
    QAccessibleValueChangeEvent event(this, valueAt(value()));
    QAccessible::updateAccessibility(&event);
}
