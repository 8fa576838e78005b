// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/activationbutton.h"

#include "ui/kit/colors.h"

#include <QPainter>

namespace {
// Room around the face for the focus ring and an easier hit.
constexpr int margin = 2;
} // namespace

// Wraps the shared painter in a clickable widget: setState stores the state, refreshes the texts
// and schedules a repaint, and paintEvent later draws from that stored state and the current
// palette. The focus ring and the pressed tint are laid over the face, so both take their geometry
// from the painter's faceRect. The constructor applies the texts once itself, because setState
// returns early when asked for the initial state.
ActivationButton::ActivationButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    applyTexts();
}

void ActivationButton::setState(ActivationState state)
{
    if (state == m_state)
        return;
    m_state = state;
    applyTexts();
    update();
}

void ActivationButton::applyTexts()
{
    const QString text = ActivationButtonPainter::toolTip(m_state);
    setToolTip(text);
    setAccessibleName(text);
}

QSize ActivationButton::sizeHint() const
{
    // 14 + 2 * 2 gives a side of 18.
    const int side = ActivationButtonPainter::size + 2 * margin;
    return {side, side};
}

QSize ActivationButton::minimumSizeHint() const
{
    return sizeHint();
}

void ActivationButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ActivationButtonPainter::paint(&painter, rect(), m_state, palette());
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Colors::accent(palette()), 1.5));
        painter.setBrush(Qt::NoBrush);
        const QRectF face = ActivationButtonPainter::faceRect(rect());
        // The 1.5 wide stroke is centred 1.25 outside the face, so it spans 0.5 to 2 and just
        // fills the margin.
        painter.drawEllipse(face.adjusted(-1.25, -1.25, 1.25, 1.25));
    }
    if (isDown()) {
        // A pressed button darkens its face a little, as flat buttons do.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colors::hoverBackground(palette()));
        painter.drawEllipse(QRectF(ActivationButtonPainter::faceRect(rect())));
    }
}
