// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/panerowlayout.h"

#include "ui/kit/panerowpainter.h"

#include <QFontMetrics>

// Splits a row rectangle into the parts of a pane row, working from the left edge for button and
// icon, from the right edge for the trailing part, and giving the texts what remains. The text
// heights come from the painter's fonts, so rowHeight() and of() follow those fonts. They are
// measured on first use and then kept for the life of the process.
int PaneRowLayout::nameHeight()
{
    static const int height = QFontMetrics(PaneRowPainter::nameFont()).height();
    return height;
}

int PaneRowLayout::detailHeight()
{
    static const int height = QFontMetrics(PaneRowPainter::detailFont()).height();
    return height;
}

int PaneRowLayout::rowHeight()
{
    return verticalInset * 2 + nameHeight() + textSpacing + detailHeight();
}

PaneRowLayout PaneRowLayout::of(const QRect& row, int trailingWidth, int trailingHeight)
{
    PaneRowLayout layout;
    const int centerY = row.top() + row.height() / 2;
    int x = row.left() + horizontalInset;
    layout.button = QRect(x, centerY - buttonSlot / 2, buttonSlot, buttonSlot);
    x += buttonSlot + spacing;
    layout.icon = QRect(x, centerY - iconBox / 2, iconBox, iconBox);
    x += iconBox + spacing;
    // QRect::right() is the last pixel inside, so the 1 makes this an exclusive edge. A row 300
    // wide from 0 gives 284; with x at 74, the trailing part is capped at (284 - 74 - 8) / 2 =
    // 101.
    const int right = row.right() - horizontalInset + 1;
    // A trailing part never takes more than half of what the texts and it share, so a
    // long source name cannot squeeze the row's own name away.
    trailingWidth = qMin(trailingWidth, qMax(0, (right - x - minimumGap) / 2));
    layout.trailing = QRect(right - trailingWidth, centerY - trailingHeight / 2, trailingWidth, trailingHeight);
    const int textRight = (trailingWidth > 0 ? layout.trailing.left() - minimumGap : right);
    const int textWidth = qMax(0, textRight - x);
    const int textHeight = nameHeight() + textSpacing + detailHeight();
    const int top = centerY - textHeight / 2;
    layout.name = QRect(x, top, textWidth, nameHeight());
    layout.detail = QRect(x, top + nameHeight() + textSpacing, textWidth, detailHeight());
    return layout;
}

QRectF PaneRowLayout::glyph() const
{
    // Goes through QRectF because QRect::center() rounds to whole pixels: a box from 44, 20 wide,
    // has its centre at 54, not 53.
    const QPointF center = QRectF(icon).center();
    return {center - QPointF(iconSize / 2.0, iconSize / 2.0), QSizeF(iconSize, iconSize)};
}
