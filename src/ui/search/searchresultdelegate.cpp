// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/searchresultdelegate.h"

#include "model/activationstate.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/panerowpainter.h"
#include "ui/search/searchresultmodel.h"

#include <QFontMetrics>
#include <QPainter>

// Paints one search result as a pane row: activation mark, folder icon, name, detail line and
// source badge. The badge's size is reported through trailingSize() and its place comes back in
// the row layout, which also sets the width the detail line has to fit. The base class is given
// the model's activation role.
SearchResultDelegate::SearchResultDelegate(QObject* parent)
    : PaneRowDelegate(SearchResultModel::ActivationRole, parent)
{
}

// Measures the same source name that paint() draws in the badge; if the two used different texts,
// the badge would not fit its place.
QSize SearchResultDelegate::trailingSize(const QModelIndex& index) const
{
    return {PaneRowPainter::badgeWidth(index.data(SearchResultModel::SourceNameRole).toString()),
            PaneRowPainter::badgeHeight()};
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The background goes first, as everything after it is drawn on top.
    paintBackground(painter, option);
    const QPalette& palette = option.palette;
    const PaneRowLayout layout = layoutFor(option.rect, index);
    PaneRowPainter::paintActivation(painter, layout,
                                    ActivationState(index.data(SearchResultModel::ActivationRole).toInt()), palette);
    const QRectF glyph = layout.glyph();
    Icons::paint(painter, glyph, Icons::Symbol::folder, index.data(SearchResultModel::LicenseColorRole).value<QColor>());
    // The line is shortened here, to the width the layout gives it, because the count and the path
    // are not cut in the same way.
    const QString detail = detailLine(index.data(SearchResultModel::DetailRole).toString(),
                                      index.data(SearchResultModel::ParentPathRole).toString(), layout.detail.width());
    PaneRowPainter::paintTexts(painter, layout, index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                               Colors::primaryText(palette), detail, palette);
    PaneRowPainter::paintBadge(painter, layout.trailing, index.data(SearchResultModel::SourceNameRole).toString(),
                               palette);
}

// Joins count and path so that the result fits the width. With a width of 200 and 60 taken by
// count and separator, the path is elided to 140. Without a path the count stands alone, with no
// separator.
QString SearchResultDelegate::detailLine(const QString& count, const QString& parentPath, int width)
{
    if (parentPath.isEmpty())
        return count;
    // The count always shows whole; the path gives up its middle, where the folders of
    // one library differ least.
    const QString separator = tr(" \u00b7 ");
    const QFontMetrics metrics(PaneRowPainter::detailFont());
    const int room = width - metrics.horizontalAdvance(count + separator);
    // With less room than "/…/" needs, the path would tell nothing, so it is dropped along with
    // the separator. This also covers a negative room, when the count alone fills the width.
    if (room < metrics.horizontalAdvance(QStringLiteral("/\u2026/")))
        return count;
    return count + separator + metrics.elidedText(parentPath, Qt::ElideMiddle, room);
}
