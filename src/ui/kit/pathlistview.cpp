// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/pathlistview.h"

#include "model/fileurl.h"
#include "ui/kit/panerowdelegate.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

PathListView::PathListView(PaneRowDelegate* delegate, int pathRole, QWidget* parent)
    : QListView(parent)
    , m_delegate(delegate)
    , m_pathRole(pathRole)
{
    delegate->setParent(this);
    setItemDelegate(delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setUpPaneList(this);
    // The rows stand 4 apart from the top and bottom edges.
    setViewportMargins(0, 4, 0, 4);
    setDragEnabled(false); // drags are started here, from any row, without a selection
}

void PathListView::setUpPaneList(QListView* view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setUniformItemSizes(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->setBackgroundRole(QPalette::Base);
    view->setAutoFillBackground(true);
}

void PathListView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QListView::initViewItemOption(option);
    option->state.setFlag(PaneRowDelegate::keyboardCurrentState, m_keyboardCurrent && hasFocus());
}

void PathListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_pressPos = event->position().toPoint();
    m_keyboardCurrent = false;
    m_pressOnButton = index.isValid() && m_delegate->isOnButton(visualRect(index), index, m_pressPos);
    QListView::mousePressEvent(event);
}

void PathListView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && m_pressed.isValid() && !m_pressOnButton
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex index = m_pressed;
        m_pressed = QPersistentModelIndex();
        startPathDrag(index);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void PathListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index == m_pressed && !m_pressOnButton
        && !m_delegate->isOnButton(visualRect(index), index, event->position().toPoint());
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (click)
        Q_EMIT rowClicked(index);
}

void PathListView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Q_EMIT rowClicked(current);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Space) {
            m_delegate->requestActivation(current);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
    if (currentIndex() != current) {
        m_keyboardCurrent = true;
        viewport()->update();
    }
}

QMimeData* PathListView::mimeDataFor(const QModelIndex& index) const
{
    const QString path = index.data(m_pathRole).toString();
    if (path.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(path);
    data->setUrls({FileUrl::fromPath(path)});
    return data;
}

void PathListView::startPathDrag(const QModelIndex& index)
{
    QMimeData* data = mimeDataFor(index);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
