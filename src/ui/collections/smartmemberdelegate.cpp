// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/smartmemberdelegate.h"

#include "model/activationstate.h"
#include "ui/collections/smartmembermodel.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/panerowpainter.h"

#include <QPainter>

// Draws a member row in a fixed sequence: background, activation button, file glyph, then the name
// with its detail text. One layout, computed from the row's rectangle and index, places the last
// three. The activation role handed to the base class is also the one painted here.
SmartMemberDelegate::SmartMemberDelegate(QObject* parent)
    : PaneRowDelegate(SmartMemberModel::ActivationRole, parent)
{
}

void SmartMemberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The save and the restore at the end bracket the painting, so pen, brush or clip changes do
    // not carry over to the next row.
    painter->save();
    paintBackground(painter, option);
    const QPalette& palette = option.palette;
    const PaneRowLayout layout = layoutFor(option.rect, index);
    PaneRowPainter::paintActivation(painter, layout,
                                    ActivationState(index.data(SmartMemberModel::ActivationRole).toInt()), palette);
    Icons::paint(painter, layout.glyph(), Icons::Symbol::textDocument, Colors::secondaryText(palette));
    PaneRowPainter::paintTexts(painter, layout, index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                               Colors::primaryText(palette), index.data(SmartMemberModel::DetailRole).toString(),
                               palette);
    painter->restore();
}
