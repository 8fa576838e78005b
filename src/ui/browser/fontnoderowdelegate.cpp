// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/fontnoderowdelegate.h"

#include "ui/browser/columnmodel.h"
#include "ui/browser/fontnoderowpainter.h"

#include "ui/kit/activationbuttonpainter.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

// Connects the list view to the row painter: it gathers a row's roles and view state into one
// struct for drawing, and answers tooltips and mouse events using the painter's own geometry. The
// hit area of the button and the test for a shortened name therefore match what is drawn. The view
// calls editorEvent() itself and selects or drags the row only when a press was not consumed here.
FontNodeRowDelegate::FontNodeRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

FontNodeRowDelegate::~FontNodeRowDelegate() = default;

void FontNodeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    FontNodeRowPainter::Row row;
    row.name = index.data(Qt::DisplayRole).toString();
    row.isDirectory = index.data(ColumnModel::IsDirectoryRole).toBool();
    row.activation = index.data(ColumnModel::ActivationStateRole).value<ActivationState>();
    row.license = index.data(ColumnModel::LicenseStatusRole).value<LicenseStatus>();
    // The view's selection, which holds the current row unless the user took it out; the
    // focus state marks the current row while several are selected.
    row.isSelected = option.state.testFlag(QStyle::State_Selected);
    row.isCurrent = option.state.testFlag(QStyle::State_HasFocus);
    row.isInActiveColumn = index.data(ColumnModel::IsInActiveColumnRole).toBool();
    row.isHovered = option.state.testFlag(QStyle::State_MouseOver);
    FontNodeRowPainter::paint(painter, option.rect, row, option.palette);
}

QSize FontNodeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The height does not depend on the index, which the view relies on when it sets uniform item
    // sizes.
    return QSize(option.rect.width(), FontNodeRowPainter::rowHeight());
}

bool FontNodeRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString tip;
    if (FontNodeRowPainter::buttonRect(option.rect).contains(event->pos())) {
        tip = ActivationButtonPainter::toolTip(index.data(ColumnModel::ActivationStateRole).value<ActivationState>());
    } else {
        const QString name = index.data(Qt::DisplayRole).toString();
        const bool isDirectory = index.data(ColumnModel::IsDirectoryRole).toBool();
        if (FontNodeRowPainter::isNameElided(option.rect, name, isDirectory))
            tip = name;
    }
    // An empty tip hides the one left from another row or from the button; otherwise the row's
    // rectangle bounds where the tip stays up.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    // Reported as handled even without a tip, so no further tooltip handling follows.
    return true;
}

bool FontNodeRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const QRect button = FontNodeRowPainter::buttonRect(option.rect);
    // A row has a single button, numbered 0; -1 means the point is beside it. m_clicks outlives
    // the call because press and release arrive as separate events.
    const RowButtonClicks::Result result =
        m_clicks.feed(event, index, [&](const QPoint& point) { return button.contains(point) ? 0 : -1; });
    // Raised before returning; the view answers by toggling this row, or the whole selection if
    // the row is selected with others.
    if (result.clicked == 0)
        Q_EMIT activationRequested(index);
    return result.consumed;
}
