// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRectF>

class AppState;
class QPainter;
struct FontCollection;
class QPalette;

// Draws a collection's icon into a square slot, by the one rule the sidebar row and the
// collection header share:
// - a custom image, when one was loaded, fitted into the slot with its aspect ratio
//   kept; an SVG is drawn colour-inverted in the light appearance only (monochrome SVG
//   icons are usually drawn white, for a dark background);
// - else the amber star for a favourites collection;
// - else the purple stack with a spark for a smart collection;
// - else the purple stack.
// Symbols are drawn symbolScale times the slot, centred on it, so they may overhang.
struct CollectionIcon
{
    QImage custom;          // null when there is none or it could not be loaded
    bool isSvg = false;
    bool favorites = false;
    bool smart = false;
};

// The icon the state gives a collection: its custom image if that loads, and whether it
// follows the favourites rule.
CollectionIcon collectionIconOf(const AppState& state, const FontCollection& collection);

class CollectionIconPainter final
{
public:
    static void paint(QPainter* painter, const QRectF& slot, const CollectionIcon& icon, const QPalette& palette,
                      qreal symbolScale);
    // The image actually drawn for a custom icon: inverted for an SVG in light palettes.
    static QImage customImage(const CollectionIcon& icon, const QPalette& palette);
};
