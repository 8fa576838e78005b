// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/columndivider.h"

#include "ui/kit/colors.h"

#include <QPainter>

// Fixes the widget at one pixel across its orientation and lets it expand along it, then fills
// that strip with a separator colour taken from the current palette at each paint.
ColumnDivider::ColumnDivider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
{
    if (orientation == Qt::Vertical) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

ColumnDivider::~ColumnDivider() = default;

void ColumnDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Colors::separator(palette()));
}
