// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/collectionmemberdelegate.h"

#include "model/activationstate.h"
#include "ui/collections/collectionmembermodel.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/panerowpainter.h"

#include <QPainter>

namespace {
// Paints member rows from the model's roles and answers the base delegate's questions about
// tooltips, the trailing button and whether activation is possible. For a row being removed, the
// list view feeds in a path and a progress value; sizeHint and paint both read them through
// leavingProgress, so height and fading stay in step. The delegate only stores these values: the
// view must ask for the new layout or repaint itself.
constexpr int removeSize = 16;
} // namespace

CollectionMemberDelegate::CollectionMemberDelegate(QObject* parent)
    : PaneRowDelegate(CollectionMemberModel::ActivationRole, parent)
{
}

void CollectionMemberDelegate::setLeaving(const QString& path, qreal progress, bool collapse)
{
    m_leavingPath = path;
    // Bounded because 1 - progress is used as both opacity and height factor, and neither may go
    // below zero.
    m_leavingProgress = qBound<qreal>(0, progress, 1);
    m_collapsing = collapse;
}

void CollectionMemberDelegate::clearLeaving()
{
    m_leavingPath.clear();
    m_leavingProgress = 0;
    m_collapsing = false;
}

qreal CollectionMemberDelegate::leavingProgress(const QModelIndex& index) const
{
    // The row is matched by path and not by number, so it is still found after a model reset.
    // Other rows get 0, which leaves their size and opacity as they are.
    if (m_leavingPath.isEmpty() || index.data(CollectionMemberModel::PathRole).toString() != m_leavingPath)
        return 0;
    return m_leavingProgress;
}

QSize CollectionMemberDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = PaneRowDelegate::sizeHint(option, index);
    // A row 40 high at progress 0.25 becomes 30 high, and at 1 it is 0. This works only while the
    // view does not assume uniform row sizes, since then one row's hint would stand for the rest.
    if (m_collapsing)
        size.setHeight(qRound(size.height() * (1 - leavingProgress(index))));
    return size;
}

QSize CollectionMemberDelegate::trailingSize(const QModelIndex&) const
{
    return {removeSize, removeSize};
}

QString CollectionMemberDelegate::trailingToolTip(const QModelIndex&) const
{
    return tr("Remove from collection");
}

QString CollectionMemberDelegate::iconToolTip(const QModelIndex& index) const
{
    return index.data(CollectionMemberModel::ExistsRole).toBool() ? QString()
                                                                  : tr("File not found at this path");
}

bool CollectionMemberDelegate::activationEnabled(const QModelIndex& index) const
{
    // A missing member cannot be activated, matching the check in the list view's toggle.
    return index.data(CollectionMemberModel::ExistsRole).toBool();
}

void CollectionMemberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const qreal leaving = leavingProgress(index);
    // The painter is shared between rows, so the opacity and clip set below must be undone by
    // restore.
    painter->save();
    if (leaving > 0) {
        painter->setOpacity(1 - leaving);
        // The content is laid out at full height even in a shrunken row; without the clip it would
        // spill over the rows below.
        painter->setClipRect(option.rect);
    }
    // The background uses option.rect and so shrinks with the row, unlike the content.
    paintBackground(painter, option);
    const QPalette& palette = option.palette;
    // A shrinking row keeps its full-height layout, so its content slides under the
    // row below instead of being squeezed.
    QRect row = option.rect;
    row.setHeight(PaneRowLayout::rowHeight());
    const PaneRowLayout layout = layoutFor(row, index);
    const bool exists = index.data(CollectionMemberModel::ExistsRole).toBool();
    const bool isDirectory = index.data(CollectionMemberModel::IsDirectoryRole).toBool();

    PaneRowPainter::paintActivation(painter, layout,
                                    ActivationState(index.data(CollectionMemberModel::ActivationRole).toInt()), palette);

    const QRectF glyph = layout.glyph();
    // Existence is tested first, so a missing folder gets the warning and not a folder symbol.
    if (!exists)
        Icons::paint(painter, glyph, Icons::Symbol::warningTriangle, Colors::yellow());
    else if (isDirectory)
        Icons::paint(painter, glyph, Icons::Symbol::folder,
                     index.data(CollectionMemberModel::LicenseColorRole).value<QColor>());
    else
        Icons::paint(painter, glyph, Icons::fromSystemName(u"textformat"), Colors::secondaryText(palette));

    // Cutting in the middle keeps the end of the name, and with it a file's extension, in view.
    PaneRowPainter::paintTexts(painter, layout, index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                               exists ? Colors::primaryText(palette) : Colors::secondaryText(palette),
                               index.data(CollectionMemberModel::DetailRole).toString(), palette);

    QColor removeColor = Colors::secondaryText(palette);
    // Scales the colour's own alpha instead of replacing it: 0.6 becomes 0.3.
    removeColor.setAlphaF(removeColor.alphaF() * 0.5);
    Icons::paint(painter, layout.trailing, Icons::fromSystemName(u"xmark.circle.fill"), removeColor);
    painter->restore();
}
