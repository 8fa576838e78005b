// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/glyphmapdelegate.h"

#include "ui/kit/colors.h"
#include "ui/kit/typography.h"
#include "ui/preview/glyphmapmodel.h"

#include <QPainter>

namespace {
// Paints one cell of the glyph grid: highlight, focus outline, glyph outline and caption, in that
// order, so the glyph lies on top of its background. setStyle() must have supplied the font before
// paint() can ask the renderer for its glyphs. It does not repaint anything, so the caller has to
// update the view.
constexpr int cellWidth = 56;
constexpr int cellHeight = 64;
constexpr int captionHeight = 14;
constexpr qreal glyphSize = 30;
constexpr qreal cornerRadius = 4;
} // namespace

GlyphMapDelegate::GlyphMapDelegate(SampleRenderer& renderer, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_renderer(renderer)
{
}

void GlyphMapDelegate::setStyle(const SampleStyle& style)
{
    m_style = style;
    m_style.pointSize = glyphSize;
}

QSize GlyphMapDelegate::cellSize()
{
    return {cellWidth, cellHeight};
}

// The same for every index, which the grid's uniform item sizes rely on.
QSize GlyphMapDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return cellSize();
}

void GlyphMapDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette& palette = option.palette;
    // The inset turns 56 by 64 into 54 by 62, leaving a gap between neighbours and room for the
    // focus line.
    const QRectF cell = QRectF(option.rect).adjusted(1, 1, -1, -1);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected || option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? Colors::accent(palette) : Colors::hoverBackground(palette));
        painter->drawRoundedRect(cell, cornerRadius, cornerRadius);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Colors::accent(palette), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(cell, cornerRadius, cornerRadius);
    }

    const QColor ink = selected ? Colors::accentText(palette) : Colors::primaryText(palette);
    const SampleRenderer::Glyph glyph = m_renderer.glyph(m_style, index.data(GlyphMapModel::GlyphRole).toUInt());
    const QRectF glyphBox(cell.left(), cell.top(), cell.width(), cell.height() - captionHeight);
    if (!glyph.outline.isEmpty()) {
        // Centres the line box, not the ink, so glyphs of one font share a baseline. With a box 48
        // high, a line height of 36 and an ascender of 28, the baseline lies 6 + 28 = 34 below the
        // top.
        const qreal baseline = glyphBox.top() + (glyphBox.height() - glyph.lineHeight) / 2 + glyph.ascender;
        const qreal left = glyphBox.center().x() - glyph.advance / 2;
        painter->save();
        // Keeps a tall or wide glyph out of the caption and the neighbouring cells; the inner
        // restore() lifts the clip before the caption is drawn.
        painter->setClipRect(glyphBox);
        painter->translate(left, baseline);
        painter->fillPath(glyph.outline, ink);
        painter->restore();
    }

    const QString code = index.data(GlyphMapModel::CodePointTextRole).toString();
    painter->setFont(Typography::ofSize(9));
    painter->setPen(selected ? Colors::accentText(palette) : Colors::tertiaryText(palette));
    // Drops the "U+" prefix, so "U+0416" reads "0416". A glyph without a code point shows its
    // glyph id instead.
    painter->drawText(QRectF(cell.left(), cell.bottom() - captionHeight, cell.width(), captionHeight),
                      Qt::AlignCenter, code.isEmpty() ? QString::number(index.data(GlyphMapModel::GlyphRole).toUInt())
                                                      : code.mid(2));
    painter->restore();
}
