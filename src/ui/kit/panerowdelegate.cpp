// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/panerowdelegate.h"

#include "model/activationstate.h"
#include "ui/kit/activationbutton.h"
#include "ui/kit/panerowpainter.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

// Gives list rows their height and turns mouse events on their parts into signals and tooltips.
// Clicks, tooltips and isOnButton() take their rectangles from layoutFor(), which joins the row's
// rectangle with the trailing size a subclass reports, so they agree on where each part lies.
// Activation clicks go on to requestActivation(), which asks activationEnabled() before it emits;
// a view can call it directly for the keyboard.
PaneRowDelegate::PaneRowDelegate(int activationRole, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_activationRole(activationRole)
{
}

QSize PaneRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The height does not depend on the index, which is what allows a view to use uniform item
    // sizes.
    return {0, PaneRowLayout::rowHeight()};
}

PaneRowLayout PaneRowDelegate::layoutFor(const QRect& row, const QModelIndex& index) const
{
    const QSize trailing = trailingSize(index);
    return PaneRowLayout::of(row, trailing.width(), trailing.height());
}

bool PaneRowDelegate::isOnButton(const QRect& row, const QModelIndex& index, const QPoint& point) const
{
    const PaneRowLayout layout = layoutFor(row, index);
    // A trailing part that is no button, such as a badge, counts as part of the row, so a click
    // there is a click on the row.
    return layout.button.contains(point) || (trailingIsButton() && layout.trailing.contains(point));
}

bool PaneRowDelegate::requestActivation(const QModelIndex& index)
{
    // The return value tells callers whether the signal was emitted, so they can try another row
    // when this one refuses.
    if (!index.isValid() || !activationEnabled(index))
        return false;
    Q_EMIT activationRequested(index);
    return true;
}

void PaneRowDelegate::paintBackground(QPainter* painter, const QStyleOptionViewItem& option)
{
    const bool hovered = option.state & QStyle::State_MouseOver;
    // The view sets the keyboard flag for its rows alike; State_HasFocus narrows it down to the
    // current one.
    const bool marked = option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(keyboardCurrentState);
    // Only lists that select several rows have selected rows.
    if (option.state.testFlag(QStyle::State_Selected))
        PaneRowPainter::paintSelection(painter, option.rect, option.palette);
    // Hover and keyboard mark share one band, so a row with both is not tinted twice. On a
    // selected row this band lies over the selection's.
    if (hovered || marked)
        PaneRowPainter::paintHover(painter, option.rect, option.palette);
}

bool PaneRowDelegate::activationEnabled(const QModelIndex&) const
{
    return true;
}

QString PaneRowDelegate::trailingToolTip(const QModelIndex&) const
{
    return {};
}

QString PaneRowDelegate::iconToolTip(const QModelIndex&) const
{
    return {};
}

bool PaneRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    enum Button { activation, trailing };
    const PaneRowLayout layout = layoutFor(option.rect, index);
    // The callback names the button under a point: 0 for activation, 1 for a trailing button, -1
    // for neither.
    const RowButtonClicks::Result result = m_clicks.feed(event, index, [&](const QPoint& point) {
        if (layout.button.contains(point))
            return int(activation);
        return trailingIsButton() && layout.trailing.contains(point) ? int(trailing) : -1;
    });
    if (result.clicked == trailing)
        Q_EMIT trailingRequested(index);
    else if (result.clicked == activation)
        requestActivation(index);
    return result.consumed;
}

bool PaneRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const PaneRowLayout layout = layoutFor(option.rect, index);
    QString text;
    // A model without a value in this role yields 0 here, which is then taken as the state.
    if (layout.button.contains(event->pos()))
        text = ActivationButtonPainter::toolTip(ActivationState(index.data(m_activationRole).toInt()));
    else if (layout.trailing.contains(event->pos()))
        text = trailingToolTip(index);
    else if (layout.icon.contains(event->pos()))
        text = iconToolTip(index);
    // Without a text of its own the row falls back to Qt's handling, which shows the model's
    // Qt::ToolTipRole if there is one.
    if (text.isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}
