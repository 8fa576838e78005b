// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The text styles of the interface, in device-independent pixels (QFont::setPixelSize),
// so their proportions hold at any screen density. Every font a pane draws with comes
// from here; the family is the application's default font.
namespace Typography {

enum class Style {
    body,     // 13
    caption,  // 10
    headline, // 13, semibold
    title2,   // 17
    title3,   // 15
};

// The font of a text style.
QFont font(Style style);

// The application font at an explicit pixel size and weight; monospace picks the
// system's fixed-pitch family instead.
QFont ofSize(qreal pixelSize, QFont::Weight weight = QFont::Normal, bool monospace = false);

// The pixel size of a style, for code that sizes icons to the text beside them.
qreal pixelSize(Style style);

} // namespace Typography
