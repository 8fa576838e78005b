// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/divider.h"

#include "ui/kit/colors.h"

#include <QPainter>

// Fixes the size at one pixel across the line and lets the layout stretch it along the other axis;
// painting fills the resulting rectangle with a translucent colour read from the current palette.
Divider::Divider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    if (orientation == Qt::Horizontal) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(1);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setFixedWidth(1);
    }
}

QSize Divider::sizeHint() const
{
    return {1, 1};
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Colors::separator(palette()));
}
