// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/pathlistview.h"

#include "model/fileurl.h"
#include "ui/kit/panerowdelegate.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

// Shows rows that stand for files, reports clicks on them and lets their paths be dragged out. A
// left press records the row, the position and whether it hit a button; a move past the drag
// distance turns that record into a drag, and a release on the same row turns it into rowClicked.
// m_keepsSelection, set on the press, makes selectionCommand() hold the selection until the
// release or the end of the drag. rowsActedOn() decides for presses, drags and the space key
// whether one row or the whole selection is meant.
PathListView::PathListView(PaneRowDelegate* delegate, int pathRole, QWidget* parent)
    : QListView(parent)
    , m_delegate(delegate)
    , m_pathRole(pathRole)
{
    // setItemDelegate() does not take ownership, so the view becomes the parent and deletes the
    // delegate with itself. The delegate must not be null.
    delegate->setParent(this);
    setItemDelegate(delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Relies on the delegate giving each row the same height; Qt then need not measure the rows
    // one by one.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // The rows stand 4 apart from the top and bottom edges.
    setViewportMargins(0, 4, 0, 4);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setDragEnabled(false); // drags are started here, from any row (see mouseMoveEvent())
}

void PathListView::selectSeveralRows()
{
    // The flag and the selection mode have to change together: the methods here test the flag,
    // while Qt follows the mode.
    m_selectsSeveral = true;
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QModelIndexList PathListView::rowsActedOn(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    // With rows 2, 5 and 7 selected, row 5 stands for all three, but row 3 stands for itself only.
    if (!m_selectsSeveral || !selectionModel()->isSelected(index))
        return {index};
    QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.size() < 2)
        return {index};
    // Puts the rows in list order, since the selection model returns them in the order of its
    // ranges.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}

void PathListView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QListView::initViewItemOption(option);
    // Also clears the flag when the condition is false, as Qt may have set it for the window's own
    // keyboard focus state.
    option->state.setFlag(PaneRowDelegate::keyboardCurrentState, m_keyboardCurrent && hasFocus());
}

QItemSelectionModel::SelectionFlags PathListView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // While a press on a row of a selection of several may become its drag, the
    // selection stays; the release of a click without a drag selects the row alone.
    if (m_keepsSelection && event
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove))
        return QItemSelectionModel::NoUpdate;
    return QListView::selectionCommand(index, event);
}

void PathListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    // Must be settled before the base handler below, which asks selectionCommand() during the
    // press. A left press with Ctrl or Shift is meant to change the selection, so it does not hold
    // it; a right press does.
    m_keepsSelection = m_selectsSeveral && index.isValid() && rowsActedOn(index).size() > 1
        && (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && plain));
    // A persistent index follows its row if the model changes before the release and turns invalid
    // if the row is removed. Presses of other buttons clear it.
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_pressPos = event->position().toPoint();
    m_keyboardCurrent = false;
    m_pressOnButton = index.isValid() && m_delegate->isOnButton(visualRect(index), index, m_pressPos);
    QListView::mousePressEvent(event);
}

void PathListView::mouseMoveEvent(QMouseEvent* event)
{
    // A press that began on a button never becomes a drag, however far the pointer moves.
    if ((event->buttons() & Qt::LeftButton) && m_pressed.isValid() && !m_pressOnButton
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex index = m_pressed;
        // Cleared before the drag starts, so that further moves cannot start another one and a
        // later release is not taken for a click.
        m_pressed = QPersistentModelIndex();
        startPathDrag(index);
        m_keepsSelection = false;
        return;
    }
    QListView::mouseMoveEvent(event);
}

void PathListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // In a list that selects several rows, Ctrl and Shift make a click a selection only.
    const bool selecting = m_selectsSeveral && (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    // A click needs press and release on the same row with neither on a button; sliding off a
    // button onto its row does nothing.
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index == m_pressed && !m_pressOnButton
        && !selecting && !m_delegate->isOnButton(visualRect(index), index, event->position().toPoint());
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    m_keepsSelection = false;
    // Emitted after the base handler, so receivers already see the selection this click leaves
    // behind.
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
            // For a selection the request goes through a row whose button works; the
            // view then acts on the whole selection.
            for (const QModelIndex& row : rowsActedOn(current)) {
                // Rows that refuse are skipped, and the loop stops at the first that accepts, so
                // one key press emits at most one request.
                if (m_delegate->requestActivation(row))
                    break;
            }
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
    // Only a key that really moved the current row turns the mark on. The repaint is needed
    // because initViewItemOption() reads the flag while painting.
    if (currentIndex() != current) {
        m_keyboardCurrent = true;
        viewport()->update();
    }
}

QMimeData* PathListView::mimeDataFor(const QModelIndex& index) const
{
    QStringList paths;
    QList<QUrl> urls;
    for (const QModelIndex& row : rowsActedOn(index)) {
        // A row may stand for several files (a font family): the role then gives a list.
        const QVariant value = row.data(m_pathRole);
        // A single value is wrapped in a list so both forms share the loop below. A missing value
        // becomes an empty string, which is skipped there.
        const QStringList own = value.typeId() == QMetaType::QStringList ? value.toStringList() : QStringList{value.toString()};
        for (const QString& path : own) {
            // Rows may share a file: a row with /a and /b followed by one with /a gives two paths,
            // in order of first appearance.
            if (path.isEmpty() || paths.contains(path))
                continue;
            paths << path;
            urls << FileUrl::fromPath(path);
        }
    }
    // Null tells startPathDrag() that there is nothing to drag; otherwise the caller owns the
    // returned object.
    if (paths.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(paths.join(u'\n'));
    data->setUrls(urls);
    return data;
}

void PathListView::startPathDrag(const QModelIndex& index)
{
    QMimeData* data = mimeDataFor(index);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt disposes of the drag object once it is over.
    drag->setMimeData(data);
    // Runs until the drop or cancel. Copy is the only action offered, so a target is never invited
    // to move the files.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
