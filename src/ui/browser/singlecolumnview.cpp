// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/singlecolumnview.h"

#include "state/appstate.h"
#include "ui/browser/columnmodel.h"
#include "ui/browser/columnselection.h"
#include "ui/browser/fontnoderowdelegate.h"
#include "ui/kit/colors.h"
#include "ui/kit/filedrop.h"
#include "ui/kit/rowcontextmenu.h"
#include "ui/kit/typography.h"
#include "ui/menus/contextmenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <QCoroTask>

SingleColumnView::SingleColumnView(AppState& state, MenuActionHandler& menus, int columnIndex,
                                   const QList<FontNode>& nodes, QWidget* parent)
    : QListView(parent)
    , m_state(state)
    , m_menus(menus)
    , m_model(new ColumnModel(state, this))
    , m_delegate(new FontNodeRowDelegate(this))
    , m_columnIndex(columnIndex)
    , m_identity(identityOf(columnIndex, nodes))
    , m_scrollWhenShown(state.shouldScrollToSelection())
{
    m_model->setNodes(nodes);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFixedWidth(columnWidth);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(4096);
    // Extended, so that screen readers learn which rows are selected; the selection is
    // set here only (see selectionCommand()).
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The gap above the first row.
    setViewportMargins(0, 3, 0, 0);
    updateBackground();

    connect(m_delegate, &FontNodeRowDelegate::activationRequested, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        QCoro::Task<> task = m_state.toggleActivation(nodesFor(index.row()));
        Q_UNUSED(task);
    });
    m_selection = std::make_unique<ColumnSelection>(*selectionModel(), *m_model);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &SingleColumnView::updateCurrentMark);
}

SingleColumnView::~SingleColumnView() = default;

QString SingleColumnView::identityOf(int columnIndex, const QList<FontNode>& nodes)
{
    return QString::number(columnIndex) + u'-' + (nodes.isEmpty() ? QStringLiteral("empty") : nodes.first().id());
}

void SingleColumnView::setNodes(const QList<FontNode>& nodes)
{
    if (nodes == m_model->nodes())
        return;
    const int scroll = verticalScrollBar()->value();
    // The rows that are still there stay selected.
    const QSet<QString> selected = m_selection->ids();
    m_model->setNodes(nodes);
    m_selection->restore(selected);
    updateCurrentMark();
    m_pendingScrollValue = scroll;
    updateGeometries();
}

void SingleColumnView::setSelectedNodeId(const QString& id)
{
    if (id == m_model->selectedId())
        return;
    m_model->setSelectedId(id);
    m_selection->selectOnly(m_model->selectedRow());
    if (id.isEmpty())
        return;
    // Centring the row the user just clicked would move it under the pointer; the
    // active column only keeps a row moved by the arrow keys in view.
    const bool programmatic = m_state.shouldScrollToSelection();
    scrollToSelection(programmatic || !m_model->isInActiveColumn() ? PositionAtCenter : EnsureVisible);
}

void SingleColumnView::setActiveColumn(bool active)
{
    const bool changed = active != m_model->isInActiveColumn();
    m_model->setInActiveColumn(active);
    // The model repaints its current row; the other selected rows change colour too.
    if (changed && m_selection->count(2) > 1)
        viewport()->update();
    updateCurrentMark();
}

QItemSelectionModel::SelectionFlags SingleColumnView::selectionCommand(const QModelIndex&, const QEvent*) const
{
    return QItemSelectionModel::NoUpdate;
}

void SingleColumnView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    for (const QModelIndex& index : {previous, current}) {
        if (index.isValid())
            update(index);
    }
}

QList<FontNode> SingleColumnView::selectedNodes() const
{
    QList<FontNode> nodes = m_selection->nodes();
    if (nodes.isEmpty() && m_model->selectedRow() >= 0)
        nodes.append(m_model->nodes().at(m_model->selectedRow()));
    return nodes;
}

QList<FontNode> SingleColumnView::nodesFor(int row) const
{
    if (m_selection->isSelectedWithOthers(row))
        return m_selection->nodes();
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return {m_model->nodes().at(row)};
}

void SingleColumnView::selectAllRows()
{
    m_selection->selectAll();
}

void SingleColumnView::takeCurrentFromState()
{
    setActiveColumn(m_columnIndex == m_state.activeColumnIndex());
    const std::optional<FontNode> current = m_state.selectedNode(m_columnIndex);
    setSelectedNodeId(current ? current->id() : QString());
}

void SingleColumnView::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const QItemSelection before = m_selection->ranges();
    const int anchor = m_selection->anchorRow(m_model->selectedRow());
    m_state.selectNode(m_model->nodes().at(row), m_columnIndex);
    // The browser draws a changed path on its next turn; the selection below must not be
    // undone by that.
    takeCurrentFromState();
    if (m_model->selectedRow() != row)
        return;
    if (shift) {
        const int from = anchor < 0 ? row : anchor;
        m_selection->selectRange(from, row, modifiers.testFlag(Qt::ControlModifier), before);
        m_selection->setAnchorRow(from);
    } else if (modifiers.testFlag(Qt::ControlModifier)) {
        m_selection->toggle(row, before);
        m_selection->setAnchorRow(row);
    } else {
        m_selection->selectOnly(row);
    }
}

void SingleColumnView::extendSelection(Qt::KeyboardModifiers modifiers, const std::function<void()>& move)
{
    const QItemSelection before = m_selection->ranges();
    const int anchor = m_selection->anchorRow(m_model->selectedRow());
    move();
    takeCurrentFromState();
    const int row = m_model->selectedRow();
    if (row < 0)
        return;
    const int from = anchor < 0 ? row : anchor;
    m_selection->selectRange(from, row, modifiers.testFlag(Qt::ControlModifier), before);
    m_selection->setAnchorRow(from);
}

void SingleColumnView::updateCurrentMark()
{
    const int current = m_model->selectedRow();
    const bool marked = current >= 0 && m_model->isInActiveColumn()
        && (m_selection->count(2) > 1 || !m_selection->isSelected(current));
    const QModelIndex wanted = marked ? m_model->index(current) : QModelIndex();
    if (selectionModel()->currentIndex() != wanted)
        selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::NoUpdate);
}

void SingleColumnView::updateBackground()
{
    // Set on the viewport, a child: setting this view's own palette would stop it from
    // following the application's palette, and send another palette change.
    QPalette background = viewport()->palette();
    background.setColor(QPalette::Base, Colors::controlBackground(palette()));
    viewport()->setPalette(background);
}

void SingleColumnView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateBackground();
}

void SingleColumnView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    if (m_hasBeenShown)
        return;
    m_hasBeenShown = true;
    // The browser shows a new column before it tells it its selection; the selection is
    // there by the time the posted scroll runs.
    if (!m_scrollWhenShown)
        return;
    QTimer::singleShot(0, this, [this] {
        scrollToSelection(PositionAtCenter);
        m_state.setShouldScrollToSelection(false);
    });
}

void SingleColumnView::scrollToSelection(ScrollHint hint)
{
    const int row = m_model->selectedRow();
    if (row < 0)
        return;
    executeDelayedItemsLayout();
    const QModelIndex index = m_model->index(row);
    // A long list is laid out a batch at a time; a row the layout has not reached yet
    // has no place to scroll to. The scroll is made again once the layout is complete.
    if (!visualRect(index).isValid()) {
        m_pendingSelectionScroll = hint;
        return;
    }
    m_pendingSelectionScroll.reset();
    scrollTo(index, hint);
}

bool SingleColumnView::sendToDelegate(QMouseEvent* event, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = index.isValid() ? visualRect(index) : QRect();
    return m_delegate->editorEvent(event, m_model, option, index);
}

void SingleColumnView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_deferredClick = QPersistentModelIndex();
    if (!index.isValid()) {
        QListView::mousePressEvent(event);
        return;
    }
    // Other buttons leave the selection and the current mark alone: a secondary click
    // opens the menu of the row or of the selection it is part of.
    if (event->button() != Qt::LeftButton)
        return;
    // Only focus follows the click (to the browser, through the focus proxy); the
    // list's own mouse selection is not used.
    setFocus(Qt::MouseFocusReason);
    if (sendToDelegate(event, index))
        return;
    m_dragIndex = index;
    m_dragStart = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (modifiers == Qt::NoModifier && m_selection->isSelectedWithOthers(index.row())) {
        m_deferredClick = index;
        return;
    }
    clickRow(index.row(), modifiers);
}

void SingleColumnView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragIndex.isValid() && event->buttons().testFlag(Qt::LeftButton)
        && (event->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        const QPersistentModelIndex index = m_dragIndex;
        m_dragIndex = QPersistentModelIndex();
        m_deferredClick = QPersistentModelIndex();
        startDrag(index);
        return;
    }
    // The list's own handling of a move with the button held would select rows and
    // move its current index, both of which are this view's to set.
    if (event->buttons().testFlag(Qt::LeftButton))
        return;
    QListView::mouseMoveEvent(event);
}

void SingleColumnView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragIndex = QPersistentModelIndex();
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        const QPersistentModelIndex deferred = std::exchange(m_deferredClick, QPersistentModelIndex());
        if (deferred.isValid() && deferred == index) {
            clickRow(index.row(), Qt::NoModifier);
            return;
        }
        sendToDelegate(event, index);
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void SingleColumnView::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void SingleColumnView::dragMoveEvent(QDragMoveEvent* event)
{
    if (FileDrop::externalPaths(event).isEmpty() || m_state.columnFolder(m_columnIndex).isEmpty()) {
        event->ignore();
        return;
    }
    FileDrop::accept(event, false);
}

void SingleColumnView::dropEvent(QDropEvent* event)
{
    const QStringList paths = FileDrop::externalPaths(event);
    const QString folder = m_state.columnFolder(m_columnIndex);
    if (paths.isEmpty() || folder.isEmpty()) {
        event->ignore();
        return;
    }
    FileDrop::accept(event, true);
    m_state.dropFiles(paths, folder, FileDrop::wantsMove(event));
}

void SingleColumnView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click on the button toggles again, as a second click on any button
    // does; a second click on a row selects it again, which changes nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        sendToDelegate(event, index);
}

void SingleColumnView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        showMenu(nodesFor(index.row()), event->globalPos());
}

void SingleColumnView::showSelectionMenu()
{
    const QList<FontNode> nodes = selectedNodes();
    const QModelIndex index = m_model->index(m_model->selectedRow());
    if (nodes.isEmpty() || !index.isValid())
        return;
    scrollTo(index, EnsureVisible);
    const QRect row = visualRect(index);
    showMenu(nodes, viewport()->mapToGlobal(QPoint(row.left() + row.height(), row.bottom())));
}

void SingleColumnView::toggleSelection()
{
    const QList<FontNode> nodes = selectedNodes();
    if (nodes.isEmpty())
        return;
    QCoro::Task<> task = m_state.toggleActivation(nodes);
    Q_UNUSED(task);
}

void SingleColumnView::selectForKey(int key)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const int current = m_model->selectedRow();
    const int page = qMax(1, viewport()->height() / qMax(1, sizeHintForRow(0)) - 1);
    switch (key) {
    case Qt::Key_Home:
        selectRow(0);
        break;
    case Qt::Key_End:
        selectRow(count - 1);
        break;
    case Qt::Key_PageUp:
        selectRow(current < 0 ? 0 : qMax(0, current - page));
        break;
    case Qt::Key_PageDown:
        selectRow(current < 0 ? 0 : qMin(count - 1, current + page));
        break;
    default:
        break;
    }
}

void SingleColumnView::keyboardSearch(const QString& search)
{
    const QList<FontNode>& nodes = m_model->nodes();
    if (search.isEmpty() || nodes.isEmpty())
        return;
    if (!m_typingTimer.isValid() || m_typingTimer.elapsed() > QApplication::keyboardInputInterval())
        m_typedPrefix.clear();
    m_typingTimer.start();
    const bool stepping = m_typedPrefix.size() == 1 && search.compare(m_typedPrefix, Qt::CaseInsensitive) == 0;
    if (!stepping)
        m_typedPrefix += search;
    const int selected = m_model->selectedRow();
    const int start = stepping ? selected + 1 : qMax(0, selected);
    for (int i = 0; i < nodes.size(); ++i) {
        const int row = int((start + i) % nodes.size());
        if (nodes.at(row).nameView().startsWith(m_typedPrefix, Qt::CaseInsensitive)) {
            selectRow(row);
            return;
        }
    }
}

void SingleColumnView::selectRow(int row)
{
    if (row >= 0 && row < m_model->rowCount() && row != m_model->selectedRow())
        m_state.selectNode(m_model->nodes().at(row), m_columnIndex);
}

void SingleColumnView::showMenu(const QList<FontNode>& nodes, const QPoint& globalPosition)
{
    if (nodes.isEmpty())
        return;
    std::unique_ptr<QMenu> menu;
    if (nodes.size() == 1) {
        const FontNode node = nodes.first();
        menu = buildNodeContextMenu(m_menus, node, m_state.activationState(node), m_state,
                                    [this, node] { toggle(node); });
    } else {
        menu = buildNodeContextMenu(m_menus, nodes, m_state);
    }
    // The menu takes the pointer while it is open, and when it closes with the pointer
    // elsewhere this list is never told that the pointer left: the row under the menu
    // would stay drawn as hovered.
    connect(menu.get(), &QMenu::aboutToHide, this, [this] {
        if (!viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()))) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(viewport(), &leave);
        }
    });
    popUpContextMenu(std::move(menu), this, globalPosition);
}

void SingleColumnView::updateGeometries()
{
    QListView::updateGeometries();
    if (m_pendingSelectionScroll) {
        const int row = m_model->selectedRow();
        const QModelIndex index = m_model->index(row);
        if (row < 0)
            m_pendingSelectionScroll.reset();
        else if (visualRect(index).isValid())
            scrollTo(index, *std::exchange(m_pendingSelectionScroll, std::nullopt));
    }
    if (m_pendingScrollValue < 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(qMin(m_pendingScrollValue, bar->maximum()));
    if (bar->maximum() >= m_pendingScrollValue)
        m_pendingScrollValue = -1;
}

void SingleColumnView::toggle(const FontNode& node)
{
    if (node.isNull())
        return;
    // The task runs on by itself on the GUI thread; the state refuses it while a batch
    // or a refresh is running.
    QCoro::Task<> task = m_state.toggleActivation(node);
    Q_UNUSED(task);
}

QMimeData* SingleColumnView::dragData(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return m_model->mimeData(m_selection->isSelectedWithOthers(index.row()) ? m_selection->indexes()
                                                                             : QModelIndexList{index});
}

void SingleColumnView::startDrag(const QModelIndex& index)
{
    QMimeData* data = dragData(index);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect row = visualRect(index);
    QPixmap picture = viewport()->grab(row);
    // A drag of several rows shows the row it started from with how many go along.
    const qsizetype items = data->urls().size();
    if (items > 1) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = Typography::font(Typography::Style::caption);
        const QString count = QLocale().toString(items);
        const QFontMetrics metrics(font);
        const int height = metrics.height() + 2;
        const int width = qMax(height, metrics.horizontalAdvance(count) + height / 2 + 2);
        const QRectF badge(row.width() - width - 4, (row.height() - height) / 2.0, width, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colors::accent(palette()));
        painter.drawRoundedRect(badge, height / 2.0, height / 2.0);
        painter.setPen(Colors::accentText(palette()));
        painter.setFont(font);
        painter.drawText(badge, Qt::AlignCenter, count);
    }
    drag->setPixmap(picture);
    drag->setHotSpot(m_dragStart - row.topLeft());
    drag->exec(Qt::CopyAction);
}
