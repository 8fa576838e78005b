// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/fontresultlistview.h"

#include "services/samplerenderer.h"
#include "state/appstate.h"
#include "ui/kit/pathlistview.h"
#include "ui/kit/rowcontextmenu.h"
#include "ui/menus/contextmenus.h"
#include "ui/search/familyfaceloader.h"
#include "ui/search/fontresultdelegate.h"
#include "ui/search/fontresultmodel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

QList<FontNode> fontNodes(const QStringList& paths)
{
    QList<FontNode> nodes;
    for (const QString& path : paths)
        nodes.append(FontNode::fromPath(path, false));
    return nodes;
}

} // namespace

FontResultListView::FontResultListView(AppState& state, MenuActionHandler* menus, QWidget* parent)
    : QListView(parent)
    , m_state(state)
    , m_menus(menus)
    , m_renderer(std::make_unique<SampleRenderer>(state.fontRegistry()))
    , m_loader(new FamilyFaceLoader(state.fontRegistry(), this))
    , m_delegate(new FontResultDelegate(m_renderer.get(), this))
    , m_model(new FontResultModel(state, *m_loader, this))
{
    setAccessibleName(tr("Matching fonts"));
    setItemDelegate(m_delegate);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    PathListView::setUpPaneList(this);
    setViewportMargins(0, 4, 0, 4);
    connect(m_delegate, &PaneRowDelegate::activationRequested, this, [this](const QModelIndex& index) {
        if (index.isValid())
            toggleRows(rowsFor(index.row()));
    });
}

FontResultListView::~FontResultListView() = default;

QList<int> FontResultListView::rowsFor(int row) const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    const bool inSelection = std::any_of(selected.begin(), selected.end(), [&](const QModelIndex& i) { return i.row() == row; });
    if (!inSelection)
        return {row};
    QList<int> rows;
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FontResultListView::toggleRows(const QList<int>& rows)
{
    const QStringList paths = m_model->pathsOf(rows);
    if (!paths.isEmpty())
        m_state.toggleActivation(fontNodes(paths));
}

void FontResultListView::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    QString path;
    if (m_model->kindAt(row) == FontResultModel::RowKind::face) {
        path = m_model->faceAt(row).path;
    } else {
        const FamilyHit& family = m_model->familyAt(row);
        path = family.samplePath.isEmpty() && !family.faces.isEmpty() ? family.faces.first().path : family.samplePath;
    }
    // Leaving the search resets the model under this call: the path is a copy.
    if (!path.isEmpty())
        m_state.navigateToFace(path);
}

void FontResultListView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QListView::initViewItemOption(option);
    option->state.setFlag(PaneRowDelegate::keyboardCurrentState, m_keyboardCurrent && hasFocus());
}

void FontResultListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_keyboardCurrent = false;
    m_pressOnButton = index.isValid() && m_delegate->isOnButton(visualRect(index), index, event->position().toPoint());
    QListView::mousePressEvent(event);
}

void FontResultListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Shift and Ctrl clicks only select.
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index == m_pressed && !m_pressOnButton
        && event->modifiers() == Qt::NoModifier
        && !m_delegate->isOnButton(visualRect(index), index, event->position().toPoint());
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!click)
        return;
    const int row = index.row();
    if (m_model->kindAt(row) == FontResultModel::RowKind::family)
        m_model->setExpanded(row, !m_model->isExpanded(row));
    else
        openRow(row);
}

void FontResultListView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openRow(row);
            event->accept();
            return;
        case Qt::Key_Space:
            // After Ctrl+A there may be a selection without a current row.
            if (row >= 0)
                toggleRows(rowsFor(row));
            else if (selectionModel()->hasSelection())
                toggleRows(rowsFor(selectionModel()->selectedRows().first().row()));
            event->accept();
            return;
        case Qt::Key_Escape:
            m_state.setFontSearchOpen(false);
            m_state.setSearchQuery(QString());
            event->accept();
            return;
        case Qt::Key_Right:
            if (row >= 0 && m_model->kindAt(row) == FontResultModel::RowKind::family)
                m_model->setExpanded(row, true);
            event->accept();
            return;
        case Qt::Key_Left:
            if (row >= 0) {
                const int family = m_model->familyRowOf(row);
                m_model->setExpanded(family, false);
                setCurrentIndex(m_model->index(family));
                m_keyboardCurrent = true;
            }
            event->accept();
            return;
        case Qt::Key_Up:
            if (row <= 0) {
                Q_EMIT leftAtTop();
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
    if (currentIndex() != current) {
        m_keyboardCurrent = true;
        viewport()->update();
    }
}

void FontResultListView::contextMenuEvent(QContextMenuEvent* event)
{
    showRowContextMenu(this, event, [this](const QModelIndex& index) -> std::unique_ptr<QMenu> {
        if (!m_menus || !index.isValid())
            return nullptr;
        const QStringList paths = m_model->pathsOf(rowsFor(index.row()));
        if (paths.isEmpty())
            return nullptr;
        return buildNodeContextMenu(*m_menus, fontNodes(paths), m_state);
    });
}
