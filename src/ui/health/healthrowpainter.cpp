// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/health/healthrowpainter.h"

#include "ui/kit/colors.h"
#include "ui/kit/panerowlayout.h"
#include "ui/kit/panerowpainter.h"
#include "ui/kit/typography.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace {

// Measures and draws the header band, the text buttons and the marked badge, keeping no state
// between calls. Measuring and drawing belong together: actionsSize() tells the room the buttons
// want, actionRects() divides the room they got, and paintActions() draws into those rectangles.
// markedBadgeWidth() and paintMarkedBadge() are tied in the same way by one font and one padding.
// The three paint methods save and restore the painter, so their pens, brushes and fonts do not
// leak into the rest of the row.
constexpr int buttonPadding = 8;
constexpr int buttonSpacing = 6;
constexpr int buttonHeight = 22;
constexpr qreal buttonRadius = 5;
constexpr int badgePadding = 6;
constexpr qreal badgeRadius = 4;
constexpr qreal headerBandOpacity = 0.05; // of the primary text colour

// Shared by measuring and drawing; with two different fonts the rectangles would no longer fit
// their labels.
QFont actionFont()
{
    return Typography::font(Typography::Style::caption);
}

} // namespace

QSize HealthRowPainter::actionsSize(const QStringList& labels)
{
    const QFontMetrics metrics(actionFont());
    int width = 0;
    for (const QString& label : labels)
        width += metrics.horizontalAdvance(label) + 2 * buttonPadding;
    // Labels 100 and 90 pixels wide give 116 + 106 + 6 = 228. The qMax keeps an empty list at
    // width 0, where size() - 1 would otherwise subtract a gap.
    width += buttonSpacing * int(qMax<qsizetype>(0, labels.size() - 1));
    return {width, buttonHeight};
}

QList<QRect> HealthRowPainter::actionRects(const QRect& trailing, const QStringList& labels)
{
    QList<QRect> rects;
    if (labels.isEmpty() || trailing.width() <= 0)
        return rects;
    const QFontMetrics metrics(actionFont());
    const int needed = actionsSize(labels).width();
    const int spacing = buttonSpacing * int(labels.size() - 1);
    // Only the buttons shrink, the gaps keep their size. If 228 pixels are needed and 150 are
    // there, the scale is (150 - 6) / (228 - 6), about 0.65, and widths of 116 and 106 become 75
    // and 68. If there is less room than the gaps take, the scale turns negative and the qMax
    // below makes the widths 0.
    const double scale = needed <= trailing.width() ? 1.0 : double(trailing.width() - spacing) / double(needed - spacing);
    const int top = trailing.center().y() - buttonHeight / 2;
    // QRect::right() is the last pixel inside the rectangle, so one more gives the edge to measure
    // widths from.
    int right = trailing.right() + 1;
    QList<int> widths;
    for (const QString& label : labels)
        widths.append(qMax(0, int((metrics.horizontalAdvance(label) + 2 * buttonPadding) * scale)));
    // Placed from the right edge backwards and prepended, so the result is in label order and any
    // pixels lost to rounding are left over on the left.
    for (qsizetype i = labels.size() - 1; i >= 0; --i) {
        rects.prepend(QRect(right - widths.at(i), top, widths.at(i), buttonHeight));
        right -= widths.at(i) + buttonSpacing;
    }
    return rects;
}

void HealthRowPainter::paintActions(QPainter* painter, const QList<QRect>& rects, const QStringList& labels,
                                    const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = actionFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // The lists can differ in length: actionRects() returns nothing when the trailing area has no
    // width, even if there are labels.
    for (qsizetype i = 0; i < rects.size() && i < labels.size(); ++i) {
        // Moving the outline in by half a pixel puts the 1-pixel pen on whole pixels instead of
        // across two.
        const QRectF box = QRectF(rects.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(Colors::separator(palette), 1));
        painter->setBrush(Colors::controlBackground(palette));
        painter->drawRoundedRect(box, buttonRadius, buttonRadius);
        painter->setPen(Colors::accent(palette));
        // Only half the padding is kept clear here. A full-size button thus has 4 spare pixels on
        // each side, which a narrowed one can use before its label is elided.
        const QRect text = rects.at(i).adjusted(buttonPadding / 2, 0, -buttonPadding / 2, 0);
        painter->drawText(text, Qt::AlignCenter, metrics.elidedText(labels.at(i), Qt::ElideRight, text.width()));
    }
    painter->restore();
}

void HealthRowPainter::paintHeader(QPainter* painter, const QRect& row, const QString& title, const QString& detail,
                                   bool first, bool focused, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The 2 pixels at the top keep the band clear of the hairline drawn along the row's upper
    // edge.
    const QRect band = row.adjusted(PaneRowLayout::hoverInset, 2, -PaneRowLayout::hoverInset, -2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(focused ? Colors::withOpacity(Colors::accent(palette), PaneRowLayout::hoverOpacity * 2)
                              : Colors::withOpacity(Colors::primaryText(palette), headerBandOpacity));
    painter->drawRoundedRect(QRectF(band), PaneRowLayout::hoverRadius, PaneRowLayout::hoverRadius);
    if (!first) {
        painter->setPen(QPen(Colors::separator(palette), 1));
        painter->drawLine(QPointF(row.left() + PaneRowLayout::horizontalInset, row.top() + 0.5),
                          QPointF(row.right() - PaneRowLayout::horizontalInset, row.top() + 0.5));
    }
    // The band is already inset by hoverInset, so only the difference is added; the text then
    // starts at horizontalInset from the row's edge, in line with the hairline.
    const QRect text = band.adjusted(PaneRowLayout::horizontalInset - PaneRowLayout::hoverInset, 0,
                                     -(PaneRowLayout::horizontalInset - PaneRowLayout::hoverInset), 0);
    const QFont titleFont = Typography::ofSize(13, QFont::DemiBold);
    const QFont detailFont = PaneRowPainter::detailFont();
    const int titleHeight = QFontMetrics(titleFont).height();
    const int detailHeight = QFontMetrics(detailFont).height();
    // Title, gap and detail are centred as one block, with heights taken from the fonts.
    const int top = text.center().y() - (titleHeight + PaneRowLayout::textSpacing + detailHeight) / 2;
    painter->setFont(titleFont);
    painter->setPen(Colors::primaryText(palette));
    const QRect titleRect(text.left(), top, text.width(), titleHeight);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(title, Qt::ElideMiddle, titleRect.width()));
    painter->setFont(detailFont);
    painter->setPen(Colors::secondaryText(palette));
    const QRect detailRect(text.left(), top + titleHeight + PaneRowLayout::textSpacing, text.width(), detailHeight);
    painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(detailFont).elidedText(detail, Qt::ElideRight, detailRect.width()));
    painter->restore();
}

int HealthRowPainter::markedBadgeWidth(const QString& text)
{
    // One pixel more than the text needs: elidedText() may cut a text at exactly its width.
    return QFontMetrics(PaneRowPainter::badgeFont()).horizontalAdvance(text) + 2 * badgePadding + 1;
}

void HealthRowPainter::paintMarkedBadge(QPainter* painter, const QRect& rect, const QString& text, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = PaneRowPainter::badgeFont();
    const int height = PaneRowPainter::badgeHeight();
    // The box keeps badgeHeight() whatever the height of rect. Dividing by 2.0 keeps the half
    // pixel of an odd height.
    const QRectF box(rect.left(), rect.center().y() - height / 2.0, rect.width(), height);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Colors::accent(palette));
    painter->drawRoundedRect(box, badgeRadius, badgeRadius);
    painter->setFont(font);
    painter->setPen(Colors::accentText(palette));
    // For a text 50 pixels wide, markedBadgeWidth() gives 63, which leaves 51 here, so the text is
    // not cut unless the layout made rect narrower.
    painter->drawText(box, Qt::AlignCenter,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, int(box.width()) - 2 * badgePadding));
    painter->restore();
}
