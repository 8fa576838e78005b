// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/samplerenderer.h"

#include <QStyledItemDelegate>

// A cell of the glyph map: the glyph drawn by our renderer in the style's font and axis
// values, centred on its advance, with its code point below in the caption size. Hover
// and selection tint the cell. Cells have one size, cellSize().
class GlyphMapDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlyphMapDelegate)

public:
    // The renderer must outlive the delegate.
    explicit GlyphMapDelegate(SampleRenderer& renderer, QObject* parent = nullptr);

    // The style's size is ignored: glyphs are drawn to fit the cell.
    void setStyle(const SampleStyle& style);

    static QSize cellSize();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    SampleRenderer& m_renderer;
    SampleStyle m_style;
};
