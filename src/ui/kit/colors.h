// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// The one place that maps the colour roles of the interface to the palette and to
// the named colours of ui/kit/palette.h. Panes ask for a role, never for a literal,
// and read the palette again on every paint, so a change between light and dark
// (QEvent::PaletteChange) is picked up by the next repaint.
namespace Colors {

// Whether the palette is a dark one: the window colour is darker than mid-grey.
bool isDark(const QPalette& palette);

QColor accent(const QPalette& palette);            // Highlight
QColor accentText(const QPalette& palette);        // HighlightedText
QColor controlBackground(const QPalette& palette); // Base, behind fields
QColor textBackground(const QPalette& palette);    // Base, behind the preview and lists
QColor windowBackground(const QPalette& palette);  // Window
QColor separator(const QPalette& palette);         // hairlines and field borders

// Text at decreasing emphasis: Text, then Text at fixed opacities.
QColor primaryText(const QPalette& palette);
QColor secondaryText(const QPalette& palette);
QColor tertiaryText(const QPalette& palette);
QColor quaternaryText(const QPalette& palette);

// The row under the pointer, and a selected row in a column that does not have focus.
QColor hoverBackground(const QPalette& palette);
QColor selectedInactiveBackground(const QPalette& palette);

// The named colours; the same in light and dark.
QColor green();
QColor yellow();
QColor purple();
QColor amber(); // the favourites star
QColor red();
QColor orange();
QColor gray();
QColor white();

// color with its alpha multiplied by opacity (0 to 1).
QColor withOpacity(QColor color, qreal opacity);

} // namespace Colors
