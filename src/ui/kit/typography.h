// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The text styles of the interface, in device-independent pixels (QFont::setPixelSize),
// so their proportions hold at any screen density. Every font a pane draws with comes
// from here; the family is the application's default font.
//
// The sizes below are those at the usual 10 pt desktop font. A larger application font
// scales all of them alike (13 px body at 10 pt, 19.5 px at 15 pt, rounded to whole
// pixels); a smaller one leaves them as they are, so the smallest texts stay legible.
// Layout spacing does not scale.
namespace Typography {

// The desktop font size at which the sizes hold as written.
constexpr qreal referencePointSize = 10;

enum class Style {
    body,     // 13
    caption,  // 10
    headline, // 13, semibold
    title2,   // 17
    title3,   // 15
};

// The font of a text style.
QFont font(Style style);

// The application font at a pixel size as written for the 10 pt desktop font, scaled,
// and a weight; monospace picks the system's fixed-pitch family instead.
QFont ofSize(qreal pixelSize, QFont::Weight weight = QFont::Normal, bool monospace = false);

// The pixel size of a style as written (at the 10 pt desktop font, unscaled), to hand
// to ofSize() with another weight.
qreal pixelSize(Style style);

// The factor the application font gives: its point size over 10, at least 1.
qreal scale();

} // namespace Typography
