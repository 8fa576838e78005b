// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/busyindicator.h"

#include "ui/kit/colors.h"

#include <QAccessible>
#include <QPainter>
#include <QTimerEvent>

namespace {

// Draws a small ring of spokes and turns it one spoke per timer tick. Showing the widget starts
// the timer and hiding it stops it; in between, each tick advances step and asks for a repaint,
// and painting reads step to shade the spokes.
constexpr int spokes = 8;
constexpr int side = 14;
constexpr int frameMilliseconds = 100;

} // namespace

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAccessibleName(tr("Busy"));
}

BusyIndicator::~BusyIndicator() = default;

QSize BusyIndicator::sizeHint() const
{
    return {side, side};
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    timer.start(frameMilliseconds, this);
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    timer.stop();
    QWidget::hideEvent(event);
}

void BusyIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer.timerId())
        return QWidget::timerEvent(event);
    // Wraps from 7 back to 0, so step stays a valid spoke index.
    step = (step + 1) % spokes;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // QRectF gives the exact centre, (7, 7) for a side of 14; the integer QRect::center() would
    // give (6, 6) and set the ring off centre.
    painter.translate(QRectF(rect()).center());
    const qreal outer = side / 2.0;
    QPen pen(Colors::secondaryText(palette()), 1.6, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade out.
        const int age = (step - i + spokes) % spokes;
        QColor color = pen.color();
        color.setAlphaF(color.alphaF() * (1.0 - age / qreal(spokes)));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        // Spoke 2 of 8 stands at 90 degrees. The save and restore around it keep the rotations
        // from adding up.
        painter.rotate(360.0 * i / spokes);
        painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer + 1));
        painter.restore();
    }
}
