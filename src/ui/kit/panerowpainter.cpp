// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/panerowpainter.h"

#include "ui/kit/activationbutton.h"
#include "ui/kit/colors.h"
#include "ui/kit/panerowlayout.h"
#include "ui/kit/typography.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {
// Draws the shared parts of a row: the accent bands, the name and detail texts, and the badge.
// Hover and selection both go through paintBand() and differ only in opacity. badgeWidth(),
// badgeHeight() and badgeText() measure with the font and padding that paintBadge() draws with, so
// a rectangle sized by them shows its text whole; these must change together. The methods here
// that alter the painter's state save and restore it.
constexpr int badgeHorizontal = 6;
constexpr int badgeVertical = 2;
constexpr qreal badgeRadius = 4;
} // namespace

QFont PaneRowPainter::nameFont()
{
    return Typography::ofSize(13, QFont::Medium);
}

QFont PaneRowPainter::detailFont()
{
    return Typography::ofSize(11);
}

QFont PaneRowPainter::badgeFont()
{
    return Typography::ofSize(10);
}

void PaneRowPainter::paintHover(QPainter* painter, const QRect& row, const QPalette& palette)
{
    paintBand(painter, row, Colors::withOpacity(Colors::accent(palette), PaneRowLayout::hoverOpacity));
}

void PaneRowPainter::paintSelection(QPainter* painter, const QRect& row, const QPalette& palette)
{
    paintBand(painter, row, Colors::withOpacity(Colors::accent(palette), PaneRowLayout::selectionOpacity));
}

void PaneRowPainter::paintBand(QPainter* painter, const QRect& row, const QColor& colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    // The band is inset at the sides only: in a row 300 wide it runs from 8 to 292, at the row's
    // full height, so the bands of adjacent rows touch.
    painter->drawRoundedRect(QRectF(row).adjusted(PaneRowLayout::hoverInset, 0, -PaneRowLayout::hoverInset, 0),
                             PaneRowLayout::hoverRadius, PaneRowLayout::hoverRadius);
    painter->restore();
}

void PaneRowPainter::paintActivation(QPainter* painter, const PaneRowLayout& layout, ActivationState state,
                                     const QPalette& palette)
{
    ActivationButtonPainter::paint(painter, layout.button, state, palette);
}

void PaneRowPainter::paintTexts(QPainter* painter, const PaneRowLayout& layout, const QString& name,
                                Qt::TextElideMode elide, const QColor& nameColor, const QString& detail,
                                const QPalette& palette)
{
    painter->save();
    const QFont primary = nameFont();
    painter->setFont(primary);
    painter->setPen(nameColor);
    // With the name at top 8 and 16 high and the detail ending at 39, the single line starts at (8
    // + 39) / 2 - 16 / 2 = 15, in whole pixels.
    if (detail.isEmpty()) {
        // Without a second line the name sits on the row's centre line.
        const QRect single(layout.name.left(), (layout.name.top() + layout.detail.bottom()) / 2 - layout.name.height() / 2,
                           layout.name.width(), layout.name.height());
        painter->drawText(single, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(primary).elidedText(name, elide, single.width()));
    } else {
        // drawText() does not shorten text, so it is elided beforehand with the metrics of the
        // very font that is set on the painter.
        painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(primary).elidedText(name, elide, layout.name.width()));
        const QFont secondary = detailFont();
        painter->setFont(secondary);
        painter->setPen(Colors::secondaryText(palette));
        // The detail is cut at its end whatever mode the caller chose for the name.
        painter->drawText(layout.detail, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(secondary).elidedText(detail, Qt::ElideRight, layout.detail.width()));
    }
    painter->restore();
}

// An advance of 40.2 gives 41 + 2 * 6 = 53, which leaves 41 for the text once paintBadge() takes
// the padding off again.
int PaneRowPainter::badgeWidth(const QString& text)
{
    // Rounded up from the exact advance: the whole-pixel advance can fall short of the
    // text by a fraction, which would elide a name that fits.
    return int(std::ceil(QFontMetricsF(badgeFont()).horizontalAdvance(text))) + 2 * badgeHorizontal;
}

int PaneRowPainter::badgeHeight()
{
    return QFontMetrics(badgeFont()).height() + 2 * badgeVertical;
}

void PaneRowPainter::paintBadge(QPainter* painter, const QRect& rect, const QString& text, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = Colors::quaternaryText(palette);
    // Scales the colour's own alpha instead of replacing it: 0.5 becomes 0.15, so a more
    // transparent palette colour also gives a fainter badge.
    fill.setAlphaF(fill.alphaF() * 0.3);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(rect), badgeRadius, badgeRadius);
    painter->setFont(badgeFont());
    painter->setPen(Colors::tertiaryText(palette));
    const QRect inner = rect.adjusted(badgeHorizontal, 0, -badgeHorizontal, 0);
    // badgeText() takes the whole rectangle and subtracts the padding itself; given inner, it
    // would subtract it twice and elide text that fits.
    painter->drawText(inner, Qt::AlignCenter, badgeText(text, rect));
    painter->restore();
}

QString PaneRowPainter::badgeText(const QString& text, const QRect& rect)
{
    const qreal room = rect.width() - 2 * badgeHorizontal;
    const QFontMetricsF metrics(badgeFont());
    // The half pixel absorbs fractional differences: in a room of 41 an advance of 41.4 stays
    // whole and runs slightly into the padding, while 41.6 is elided.
    if (metrics.horizontalAdvance(text) <= room + 0.5)
        return text;
    return metrics.elidedText(text, Qt::ElideMiddle, room);
}
