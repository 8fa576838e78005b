// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QStringView>

class QPainter;

// The interface's own monochrome symbols, drawn from SVG files in the ":/icons"
// resource and tinted to one colour. Rendered at the exact device pixel size, so they
// stay sharp at any device pixel ratio. Needs a QGuiApplication; GUI thread only.
namespace Icons {

enum class Symbol {
    circle,                 // "circle": a ring
    checkCircle,            // "checkmark.circle.fill"
    minusCircle,            // "minus.circle.fill"
    folder,                 // "folder.fill"
    document,               // "doc.fill"
    textDocument,           // "textformat": the glyph shown for a font file
    chevronRight,           // "chevron.right"
    chevronDown,            // "chevron.down"
    archiveBox,             // "archivebox.fill"
    archiveBoxOutline,      // "archivebox"
    star,                   // "star.fill"
    stackedSquares,         // "square.stack.3d.up.fill"
    stackedSquaresOutline,  // "square.stack.3d.up"
    magnifier,              // "magnifyingglass"
    clearCross,             // "xmark.circle.fill"
    plus,                   // "plus"
    warningTriangle,        // "exclamationmark.triangle.fill"
    characterBox,           // "character.textbox"
    folderPlus,             // "folder.badge.plus"
    sideBySide,             // "rectangle.split.2x1.fill": the comparison
    smartStack,             // "square.stack.3d.up.badge.automatic": a smart collection
};

// Every symbol, in declaration order.
QList<Symbol> allSymbols();

// The symbol for a system image name as listed above; an unknown name gives
// Symbol::circle and *known (when given) false.
Symbol fromSystemName(QStringView name, bool* known = nullptr);

// The resource path of the symbol's SVG file.
QString resourcePath(Symbol symbol);

// The symbol in a logical square of logicalSize device-independent pixels, filled
// with color (its alpha included), at devicePixelRatio. Repeated calls with the same
// arguments return the same cached pixmap.
QPixmap pixmap(Symbol symbol, qreal logicalSize, const QColor& color, qreal devicePixelRatio);

// Draws the symbol centred in logicalRect (as a square of the rect's smaller side) at
// the painter's device pixel ratio.
void paint(QPainter* painter, const QRectF& logicalRect, Symbol symbol, const QColor& color);

// An icon with the symbol drawn at the usual device pixel ratios (1x to 3x, with the
// fractional desktop scales) and at every screen's. Disabled mode gets the colour at
// lower opacity; the other modes keep it.
QIcon icon(Symbol symbol, qreal logicalSize, const QColor& color);

// As icon(), followed by trailingSpace device-independent pixels of nothing: for a
// button whose style sets its own fixed gap between icon and text, so that the gap
// grows by trailingSpace. The button's icon size must then be
// QSize(logicalSize + trailingSpace, logicalSize), rounded up.
QIcon icon(Symbol symbol, qreal logicalSize, const QColor& color, qreal trailingSpace);

// The number of pixmaps in the cache; for tests.
int cacheSize();

} // namespace Icons
