// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/collectioniconpainter.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"

#include <QCache>
#include <QPainter>
#include <QPalette>

// Describes a collection's icon as plain data and draws it. collectionIconOf() fills in the custom
// image, the SVG flag and the favourites flag; it leaves smart at false, so a caller that wants
// the smart symbol sets it. paint() prefers the custom image, passed through customImage() for a
// possible inversion, and falls back to a symbol when that image is null.
CollectionIcon collectionIconOf(const AppState& state, const FontCollection& collection)
{
    CollectionIcon icon;
    if (collection.iconPath) {
        if (const std::optional<QImage> image = state.collectionIcon(FileUrl::fromPath(*collection.iconPath)))
            icon.custom = *image;
        icon.isSvg = FileUrl::extension(*collection.iconPath).toLower() == u"svg";
    }
    icon.favorites = state.isFavorites(collection.name);
    return icon;
}

QImage CollectionIconPainter::customImage(const CollectionIcon& icon, const QPalette& palette)
{
    if (icon.custom.isNull() || !icon.isSvg || Colors::isDark(palette))
        return icon.custom;
    // Inverting costs a pass over the pixels; rows repaint often, icons change rarely.
    static QCache<qint64, QImage> inverted(64);
    // cacheKey() changes when an image's contents do, so an altered icon misses the cache instead
    // of getting an old inversion.
    if (const QImage* cached = inverted.object(icon.custom.cacheKey()))
        return *cached;
    // InvertRgb leaves alpha alone: opaque white becomes opaque black and transparent areas stay
    // transparent.
    QImage image = icon.custom.convertToFormat(QImage::Format_ARGB32);
    image.invertPixels(QImage::InvertRgb);
    // The cache owns the new copy and may delete it at any insertion, so the local image is what
    // is returned.
    inverted.insert(icon.custom.cacheKey(), new QImage(image));
    return image;
}

void CollectionIconPainter::paint(QPainter* painter, const QRectF& slot, const CollectionIcon& icon,
                                  const QPalette& palette, qreal symbolScale)
{
    if (!icon.custom.isNull()) {
        const QImage image = customImage(icon, palette);
        QSizeF size = image.size();
        // A 200 x 100 image in a 20 x 20 slot becomes 20 x 10, with 5 pixels free above and below.
        size.scale(slot.size(), Qt::KeepAspectRatio);
        const QRectF target(slot.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
        painter->restore();
        return;
    }
    const qreal side = slot.width() * symbolScale;
    const QRectF frame(slot.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    if (icon.favorites)
        Icons::paint(painter, frame, Icons::Symbol::star, Colors::amber());
    else if (icon.smart)
        Icons::paint(painter, frame, Icons::Symbol::smartStack, Colors::purple());
    else
        Icons::paint(painter, frame, Icons::Symbol::stackedSquares, Colors::purple());
}
