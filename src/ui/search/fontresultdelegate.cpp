// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/fontresultdelegate.h"

#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/panerowpainter.h"
#include "ui/search/fontresultmodel.h"
#include "ui/search/fontresultpainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The selection band has the hover band's shape, a little stronger.
constexpr qreal selectionOpacity = 0.22;

// Draws a font result row from the model's roles, in a family form or a face form chosen by
// KindRole. paint lays down the background, then takes one layout from the base class and places
// the button, icon, texts and badge in it. trailingSize measures the badge that paint later draws,
// so both must use the same source name. The outlines are only borrowed and may be missing.
bool isFamily(const QModelIndex& index)
{
    return FontResultModel::RowKind(index.data(FontResultModel::KindRole).toInt()) == FontResultModel::RowKind::family;
}

} // namespace

// The activation role goes to the base class, while outlines is kept as a plain pointer that is
// never deleted here; its owner must keep it alive or replace it through setOutlines.
FontResultDelegate::FontResultDelegate(FamilyNameOutlines* outlines, QObject* parent)
    : PaneRowDelegate(FontResultModel::ActivationRole, parent)
    , m_outlines(outlines)
{
}

// Families and faces without a source name have no badge and so ask for no room.
QSize FontResultDelegate::trailingSize(const QModelIndex& index) const
{
    const QString source = index.data(FontResultModel::SourceNameRole).toString();
    if (isFamily(index) || source.isEmpty())
        return {0, 0};
    return {PaneRowPainter::badgeWidth(source), PaneRowPainter::badgeHeight()};
}

// Only a family's icon is a disclosure chevron with something to explain; the tip names what a
// click would do, not the present state.
QString FontResultDelegate::iconToolTip(const QModelIndex& index) const
{
    if (!isFamily(index))
        return {};
    return index.data(FontResultModel::ExpandedRole).toBool() ? tr("Hide the styles") : tr("Show the styles");
}

void FontResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette& palette = option.palette;
    if (option.state & QStyle::State_Selected) {
        // Saving and restoring keeps antialiasing from carrying over to the rest of the row.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF band = QRectF(option.rect).adjusted(PaneRowLayout::hoverInset, 0, -PaneRowLayout::hoverInset, 0);
        QPainterPath path;
        path.addRoundedRect(band, PaneRowLayout::hoverRadius, PaneRowLayout::hoverRadius);
        painter->fillPath(path, Colors::withOpacity(Colors::accent(palette), selectionOpacity));
        painter->restore();
    } else {
        // Called only for unselected rows: the selection band replaces this background and is not
        // drawn over it.
        paintBackground(painter, option);
    }
    const PaneRowLayout layout = layoutFor(option.rect, index);
    PaneRowPainter::paintActivation(painter, layout,
                                    ActivationState(index.data(FontResultModel::ActivationRole).toInt()), palette);
    const QColor primary = Colors::primaryText(palette);
    if (isFamily(index)) {
        const bool expanded = index.data(FontResultModel::ExpandedRole).toBool();
        Icons::paint(painter, layout.glyph(), expanded ? Icons::Symbol::chevronDown : Icons::Symbol::chevronRight,
                     Colors::secondaryText(palette));
        const bool ready = index.data(FontResultModel::SampleReadyRole).toBool();
        // Until the sample is ready a null pointer is passed, which has the name drawn in the
        // interface font.
        FontResultPainter::paintFamilyName(painter, layout.name, index.data(Qt::DisplayRole).toString(),
                                           ready ? m_outlines : nullptr,
                                           index.data(FontResultModel::SamplePathRole).toString(), primary);
        // The name is already painted, so this layout has an empty rectangle in its place and the
        // call gets no name text. Passing the full layout and the name would draw it a second time
        // over the sample.
        PaneRowPainter::paintTexts(painter, PaneRowLayout{layout.button, layout.icon, QRect(), layout.detail, layout.trailing},
                                   QString(), Qt::ElideRight, primary,
                                   index.data(FontResultModel::DetailRole).toString(), palette);
        return;
    }
    Icons::paint(painter, layout.glyph(), Icons::Symbol::textDocument, Colors::secondaryText(palette));
    PaneRowPainter::paintTexts(painter, layout, index.data(Qt::DisplayRole).toString(), Qt::ElideRight, primary,
                               index.data(FontResultModel::DetailRole).toString(), palette);
    PaneRowPainter::paintBadge(painter, layout.trailing, index.data(FontResultModel::SourceNameRole).toString(), palette);
}
