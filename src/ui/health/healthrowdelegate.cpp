// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/health/healthrowdelegate.h"

#include "model/activationstate.h"
#include "ui/health/healthmodel.h"
#include "ui/health/healthrowpainter.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/panerowpainter.h"

#include <QPainter>

// Sizes, paints and handles clicks for health rows on top of PaneRowDelegate. actionLabels()
// decides whether a row has buttons, and the trailing size, the painting, the hit test and the
// tooltip follow from its answer. Painting and clicks both take their rectangles from
// HealthRowPainter::actionRects() on the row's layout, so a click meets the button that was drawn.
// What a row shows is read from the model's roles at each call; the delegate itself keeps just the
// list's kind and the click tracker.
HealthRowDelegate::HealthRowDelegate(SidebarItem::Kind kind, QObject* parent)
    : PaneRowDelegate(HealthModel::ActivationRole, parent)
    , m_kind(kind)
{
}

QStringList HealthRowDelegate::actionLabels(const QModelIndex& index) const
{
    if (m_kind != SidebarItem::Kind::duplicates || index.data(HealthModel::IsHeaderRole).toBool())
        return {};
    // The position in this list is the Action value: 0 is reveal, 1 is keepActive. editorEvent()
    // casts the position straight to Action, so a change of order here needs the same change in
    // the enum.
    return {tr("Show in File Manager"), tr("Keep This One Active")};
}

QList<QRect> HealthRowDelegate::actionRects(const QRect& row, const QModelIndex& index) const
{
    return HealthRowPainter::actionRects(layoutFor(row, index).trailing, actionLabels(index));
}

// Measures what paint() draws at the trailing end and decides in the same order: nothing for a
// header, then buttons, then the badge. Keep the two in step, or the room reserved will not fit
// what is drawn.
QSize HealthRowDelegate::trailingSize(const QModelIndex& index) const
{
    if (index.data(HealthModel::IsHeaderRole).toBool())
        return {0, 0};
    const QStringList labels = actionLabels(index);
    if (!labels.isEmpty())
        return HealthRowPainter::actionsSize(labels);
    const QString badge = index.data(HealthModel::BadgeRole).toString();
    if (badge.isEmpty())
        return {0, 0};
    return {index.data(HealthModel::MarkedRole).toBool() ? HealthRowPainter::markedBadgeWidth(badge)
                                                          : PaneRowPainter::badgeWidth(badge),
            PaneRowPainter::badgeHeight()};
}

// Answers for the whole list, not for a row, so it is true for the header rows of the duplicates
// too; their trailing size is empty.
bool HealthRowDelegate::trailingIsButton() const
{
    return m_kind == SidebarItem::Kind::duplicates;
}

bool HealthRowDelegate::activationEnabled(const QModelIndex& index) const
{
    // A role without a value converts to 0 and would count as enabled, so the model has to answer
    // -1 explicitly for files that cannot be activated.
    return index.data(HealthModel::ActivationRole).toInt() >= 0;
}

QString HealthRowDelegate::trailingToolTip(const QModelIndex& index) const
{
    // Among rows without buttons, only the marked file of a conflict gets a tip; a marked version
    // gets none.
    if (actionLabels(index).isEmpty())
        return index.data(HealthModel::MarkedRole).toBool() && m_kind == SidebarItem::Kind::conflicts
            ? tr("The file fontconfig gives an application that asks for this name")
            : QString();
    return tr("Activate this file and deactivate the other files of the group; nothing is deleted");
}

void HealthRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette& palette = option.palette;
    if (index.data(HealthModel::IsHeaderRole).toBool()) {
        // Both flags are needed for the highlight: focus without the keyboard state leaves the
        // header with its faint band.
        const bool focused = option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(keyboardCurrentState);
        HealthRowPainter::paintHeader(painter, option.rect, index.data(Qt::DisplayRole).toString(),
                                      index.data(HealthModel::DetailRole).toString(), index.row() == 0, focused, palette);
        return;
    }
    paintBackground(painter, option);
    const PaneRowLayout layout = layoutFor(option.rect, index);
    const int activation = index.data(HealthModel::ActivationRole).toInt();
    // The sign must be tested before the cast, as -1 is no ActivationState. Such a row gets no
    // activation button, and its glyph is drawn in the secondary text colour.
    if (activation >= 0)
        PaneRowPainter::paintActivation(painter, layout, ActivationState(activation), palette);
    Icons::paint(painter, layout.glyph(), Icons::Symbol::textDocument,
                 activation >= 0 ? Colors::accent(palette) : Colors::secondaryText(palette));
    PaneRowPainter::paintTexts(painter, layout, index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                               Colors::primaryText(palette), index.data(HealthModel::DetailRole).toString(), palette);
    const QStringList labels = actionLabels(index);
    if (!labels.isEmpty()) {
        HealthRowPainter::paintActions(painter, HealthRowPainter::actionRects(layout.trailing, labels), labels, palette);
        return;
    }
    const QString badge = index.data(HealthModel::BadgeRole).toString();
    if (badge.isEmpty())
        return;
    if (index.data(HealthModel::MarkedRole).toBool())
        HealthRowPainter::paintMarkedBadge(painter, layout.trailing, badge, palette);
    else
        PaneRowPainter::paintBadge(painter, layout.trailing, badge, palette);
}

bool HealthRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const QList<QRect> rects = actionRects(option.rect, index);
    // The lambda names the button under a point, or -1 for none. Rows without buttons have no
    // rectangles, so it answers -1 for any point.
    const RowButtonClicks::Result result = m_actionClicks.feed(event, index, [&](const QPoint& point) {
        for (qsizetype i = 0; i < rects.size(); ++i) {
            if (rects.at(i).contains(point))
                return int(i);
        }
        return -1;
    });
    if (result.clicked >= 0)
        Q_EMIT actionRequested(index, Action(result.clicked));
    // The buttons see the event first, and only what the tracker did not consume goes on to the
    // base class.
    if (result.consumed)
        return true;
    return PaneRowDelegate::editorEvent(event, model, option, index);
}
