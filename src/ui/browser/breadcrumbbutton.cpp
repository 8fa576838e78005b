// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/breadcrumbbutton.h"

#include "ui/kit/colors.h"
#include "ui/kit/typography.h"

#include <QFontMetricsF>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>

// Measures and paints one crumb by hand. The size hints and paintEvent() add up the same paddings,
// icon size and label width, so a crumb given its preferred width shows its whole label. Squeezed
// below that, it shortens only the label, and the tooltip still carries the full text.
BreadcrumbButton::BreadcrumbButton(const QString& label, Icons::Symbol icon, bool isCurrent, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_isCurrent(isCurrent)
{
    setText(label);
    setToolTip(label);
    setFont(Typography::ofSize(labelPixelSize));
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

BreadcrumbButton::~BreadcrumbButton() = default;

int BreadcrumbButton::contentHeight() const
{
    // The taller of text and icon, independent of the label, so crumbs in the same font share one
    // height.
    return qMax(fontMetrics().height(), iconSize);
}

int BreadcrumbButton::labelWidth(const QString& label) const
{
    // Rounded up: a label one fraction of a pixel too narrow would be shortened.
    return qCeil(QFontMetricsF(font()).horizontalAdvance(label));
}

QSize BreadcrumbButton::sizeHint() const
{
    // A label 40 pixels wide gives 6 + 10 + 4 + 40 + 6 = 66.
    const int width = horizontalPadding + iconSize + spacing + labelWidth(text()) + horizontalPadding;
    return QSize(width, verticalPadding + contentHeight() + verticalPadding);
}

QSize BreadcrumbButton::minimumSizeHint() const
{
    const QString shortest = text().left(minimumLabelCharacters) + QChar(0x2026);
    // A label of three characters or fewer is narrower whole than with the ellipsis added, so its
    // full width is the minimum.
    const int label = qMin(labelWidth(shortest), labelWidth(text()));
    return QSize(horizontalPadding + iconSize + spacing + label + horizontalPadding, sizeHint().height());
}

void BreadcrumbButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_isCurrent) {
        const QColor fill = Colors::withOpacity(Colors::separator(palette()), 0.6);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, fill);
    }
    const QRectF icon(horizontalPadding, (height() - iconSize) / 2.0, iconSize, iconSize);
    Icons::paint(&painter, icon, m_icon, Colors::secondaryText(palette()));

    const int left = horizontalPadding + iconSize + spacing;
    const QRect label(left, 0, width() - left - horizontalPadding, height());
    painter.setPen(Colors::primaryText(palette()));
    // Measured with the same rounding as sizeHint(), so a label that fits exactly is not
    // shortened.
    const QString shown = labelWidth(text()) <= label.width() ? text()
                                                              : fontMetrics().elidedText(text(), Qt::ElideRight, label.width());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
