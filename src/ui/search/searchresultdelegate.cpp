// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/searchresultdelegate.h"

#include "model/activationstate.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/panerowpainter.h"
#include "ui/search/searchresultmodel.h"

#include <QPainter>

SearchResultDelegate::SearchResultDelegate(QObject* parent)
    : PaneRowDelegate(SearchResultModel::ActivationRole, parent)
{
}

QSize SearchResultDelegate::trailingSize(const QModelIndex& index) const
{
    return {PaneRowPainter::badgeWidth(index.data(SearchResultModel::SourceNameRole).toString()),
            PaneRowPainter::badgeHeight()};
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintBackground(painter, option);
    const QPalette& palette = option.palette;
    const PaneRowLayout layout = layoutFor(option.rect, index);
    PaneRowPainter::paintActivation(painter, layout,
                                    ActivationState(index.data(SearchResultModel::ActivationRole).toInt()), palette);
    const QRectF glyph = layout.glyph();
    Icons::paint(painter, glyph, Icons::Symbol::folder, index.data(SearchResultModel::LicenseColorRole).value<QColor>());
    PaneRowPainter::paintTexts(painter, layout, index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                               Colors::primaryText(palette), index.data(SearchResultModel::DetailRole).toString(),
                               palette);
    PaneRowPainter::paintBadge(painter, layout.trailing, index.data(SearchResultModel::SourceNameRole).toString(),
                               palette);
}
