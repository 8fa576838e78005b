// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/icons.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <array>
#include <memory>

namespace Icons {

namespace {

struct Entry {
    Symbol symbol;
    const char* systemName;
    const char* file; // named after the shape, under :/icons/
};

constexpr std::array entries{
    Entry{Symbol::circle, "circle", "ring"},
    Entry{Symbol::checkCircle, "checkmark.circle.fill", "disc-check"},
    Entry{Symbol::minusCircle, "minus.circle.fill", "disc-dash"},
    Entry{Symbol::folder, "folder.fill", "folder-filled"},
    Entry{Symbol::document, "doc.fill", "page-folded"},
    Entry{Symbol::textDocument, "textformat", "letters-aa"},
    Entry{Symbol::chevronRight, "chevron.right", "chevron-right"},
    Entry{Symbol::chevronDown, "chevron.down", "chevron-down"},
    Entry{Symbol::archiveBox, "archivebox.fill", "box-filled"},
    Entry{Symbol::archiveBoxOutline, "archivebox", "box-outline"},
    Entry{Symbol::star, "star.fill", "star-filled"},
    Entry{Symbol::stackedSquares, "square.stack.3d.up.fill", "layers-filled"},
    Entry{Symbol::stackedSquaresOutline, "square.stack.3d.up", "layers-outline"},
    Entry{Symbol::magnifier, "magnifyingglass", "lens"},
    Entry{Symbol::clearCross, "xmark.circle.fill", "disc-cross"},
    Entry{Symbol::plus, "plus", "plus-sign"},
    Entry{Symbol::warningTriangle, "exclamationmark.triangle.fill", "triangle-bang"},
    Entry{Symbol::characterBox, "character.textbox", "boxed-letter"},
    Entry{Symbol::folderPlus, "folder.badge.plus", "folder-plus"},
    Entry{Symbol::sideBySide, "rectangle.split.2x1.fill", "side-by-side"},
    Entry{Symbol::smartStack, "square.stack.3d.up.badge.automatic", "layers-sparkle"},
};

const Entry& entryOf(Symbol symbol)
{
    return entries[static_cast<size_t>(symbol)];
}

struct Key {
    Symbol symbol;
    int pixels;
    QRgb rgba;
    int ratioPercent; // the pixmap's device pixel ratio, kept for its metadata

    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(key.symbol), key.pixels, key.rgba, key.ratioPercent);
}

// The cache holds a few hundred small pixmaps in practice (a dozen symbols in a few
// sizes and colours); dropping it whole when it grows past the limit keeps a palette
// change from piling up stale colours.
constexpr int cacheLimit = 512;

QHash<Key, QPixmap>& cache()
{
    static QHash<Key, QPixmap> pixmaps;
    static const bool registered = [] {
        // Pixmaps must go before the application does; a static outliving it would be
        // freed after the platform's pixmap backend is gone.
        qAddPostRoutine([] { cache().clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return pixmaps;
}

QSvgRenderer* renderer(Symbol symbol)
{
    // Parsed once per symbol; the files are tiny and never change at run time.
    static std::array<std::unique_ptr<QSvgRenderer>, entries.size()> renderers;
    auto& slot = renderers[static_cast<size_t>(symbol)];
    if (!slot)
        slot = std::make_unique<QSvgRenderer>(resourcePath(symbol));
    return slot.get();
}

QImage render(Symbol symbol, int pixels, const QColor& color)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer(symbol)->render(&painter, QRectF(0, 0, pixels, pixels));
    // The files are drawn in black; keep their coverage and replace the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

// The device pixel ratios an icon carries a pixmap for: the usual desktop scales and
// every screen's own. A button asks its icon for the exact device size and gets a
// pixmap drawn at it; a ratio missing here would be scaled from the next larger one,
// softening the symbol.
QList<qreal> iconRatios()
{
    QList<qreal> ratios{1.0, 1.25, 1.5, 1.75, 2.0, 3.0};
    for (const QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        if (ratio > 0 && !ratios.contains(ratio))
            ratios.append(ratio);
    }
    return ratios;
}

} // namespace

QList<Symbol> allSymbols()
{
    QList<Symbol> symbols;
    for (const Entry& entry : entries)
        symbols.append(entry.symbol);
    return symbols;
}

Symbol fromSystemName(QStringView name, bool* known)
{
    for (const Entry& entry : entries) {
        if (name == QLatin1StringView(entry.systemName)) {
            if (known)
                *known = true;
            return entry.symbol;
        }
    }
    if (known)
        *known = false;
    return Symbol::circle;
}

QString resourcePath(Symbol symbol)
{
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1StringView(entryOf(symbol).file));
}

QPixmap pixmap(Symbol symbol, qreal logicalSize, const QColor& color, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = qMax(1, qRound(logicalSize * ratio));
    const Key key{symbol, pixels, color.rgba(), qRound(ratio * 100)};
    auto& pixmaps = cache();
    if (const auto found = pixmaps.constFind(key); found != pixmaps.constEnd())
        return *found;
    if (pixmaps.size() >= cacheLimit)
        pixmaps.clear();
    QPixmap result = QPixmap::fromImage(render(symbol, pixels, color));
    result.setDevicePixelRatio(ratio);
    pixmaps.insert(key, result);
    return result;
}

void paint(QPainter* painter, const QRectF& logicalRect, Symbol symbol, const QColor& color)
{
    const qreal side = qMin(logicalRect.width(), logicalRect.height());
    if (side <= 0)
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap face = pixmap(symbol, side, color, ratio);
    // Snap to whole device pixels so the pre-rendered pixmap is copied, not resampled.
    const QSizeF faceSize = face.deviceIndependentSize();
    QPointF origin = logicalRect.center() - QPointF(faceSize.width() / 2, faceSize.height() / 2);
    origin = QPointF(qRound(origin.x() * ratio) / ratio, qRound(origin.y() * ratio) / ratio);
    painter->drawPixmap(origin, face);
}

QIcon icon(Symbol symbol, qreal logicalSize, const QColor& color)
{
    QIcon result;
    QColor disabled = color;
    disabled.setAlphaF(color.alphaF() * 0.4);
    for (const qreal ratio : iconRatios()) {
        const QPixmap face = pixmap(symbol, logicalSize, color, ratio);
        result.addPixmap(face, QIcon::Normal);
        result.addPixmap(face, QIcon::Active);
        result.addPixmap(face, QIcon::Selected);
        result.addPixmap(pixmap(symbol, logicalSize, disabled, ratio), QIcon::Disabled);
    }
    return result;
}

QIcon icon(Symbol symbol, qreal logicalSize, const QColor& color, qreal trailingSpace)
{
    if (trailingSpace <= 0)
        return icon(symbol, logicalSize, color);
    QIcon result;
    QColor disabled = color;
    disabled.setAlphaF(color.alphaF() * 0.4);
    for (const qreal ratio : iconRatios()) {
        const QSize pixels(qCeil((logicalSize + trailingSpace) * ratio), qCeil(logicalSize * ratio));
        for (const auto& [tint, modes] :
             {std::pair{color, QList{QIcon::Normal, QIcon::Active, QIcon::Selected}},
              std::pair{disabled, QList{QIcon::Disabled}}}) {
            QPixmap padded(pixels);
            padded.fill(Qt::transparent);
            padded.setDevicePixelRatio(ratio);
            {
                QPainter painter(&padded);
                painter.drawPixmap(QPointF(0, 0), pixmap(symbol, logicalSize, tint, ratio));
            }
            for (const QIcon::Mode mode : modes)
                result.addPixmap(padded, mode);
        }
    }
    return result;
}

int cacheSize()
{
    return int(cache().size());
}

} // namespace Icons
