// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QRectF>

// The rows of the collection member list and of the search results share one shape: an
// activation button, a 20-wide icon box, the name over a detail line, a flexible space
// of at least 8, and a trailing part (the remove button or the source badge). Painting,
// clicks and tooltips all take their rectangles from here.
struct PaneRowLayout
{
    static constexpr int horizontalInset = 16;
    static constexpr int verticalInset = 8;
    static constexpr int spacing = 10;
    static constexpr int iconBox = 20;
    static constexpr int iconSize = 16;
    static constexpr int buttonSlot = 18;
    static constexpr int minimumGap = 8;
    static constexpr int textSpacing = 2;
    static constexpr int hoverInset = 8;
    static constexpr qreal hoverRadius = 4;
    static constexpr qreal hoverOpacity = 0.08; // of the accent colour
    static constexpr qreal selectionOpacity = 0.28; // of the accent colour, for rows selected in a list

    QRect button;
    QRect icon;
    QRect name;
    QRect detail;
    QRect trailing;

    // The icon's square, centred in its box.
    QRectF glyph() const;

    // trailingWidth is the width of the trailing part (0 for none); it is capped at half
    // of the room the texts and the trailing part share.
    static PaneRowLayout of(const QRect& row, int trailingWidth, int trailingHeight);
    static int nameHeight();
    static int detailHeight();
    static int rowHeight();
};
