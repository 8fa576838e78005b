// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/fontnoderowdelegate.h"

#include "ui/browser/columnmodel.h"
#include "ui/browser/fontnoderowpainter.h"

#include "ui/kit/activationbuttonpainter.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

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
    row.isSelected = index.data(ColumnModel::IsSelectedRole).toBool();
    row.isInActiveColumn = index.data(ColumnModel::IsInActiveColumnRole).toBool();
    row.isHovered = option.state.testFlag(QStyle::State_MouseOver);
    FontNodeRowPainter::paint(painter, option.rect, row, option.palette);
}

QSize FontNodeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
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
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

bool FontNodeRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton
            || !FontNodeRowPainter::buttonRect(option.rect).contains(mouse->position().toPoint()))
            return false;
        m_pressedButton = index;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressedButton.isValid())
            return false;
        const bool sameButton = m_pressedButton == index
                                && FontNodeRowPainter::buttonRect(option.rect).contains(mouse->position().toPoint());
        m_pressedButton = QPersistentModelIndex();
        if (sameButton)
            Q_EMIT activationRequested(index);
        return true;
    }
    default:
        return false;
    }
}
