// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/fontresultlistview.h"

#include "services/samplerenderer.h"
#include "state/appstate.h"
#include "ui/kit/rowcontextmenu.h"
#include "ui/menus/contextmenus.h"
#include "ui/search/familyfaceloader.h"
#include "ui/search/fontresultdelegate.h"
#include "ui/search/fontresultmodel.h"
#include "ui/search/fontresultpainter.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

// Shows the matching families and faces and turns clicks, keys and context menus into calls on the
// model and AppState. For activation and menus, rowsFor widens one row to the rows acted on, the
// model gives their paths, and fontNodes makes nodes of them. Opening takes a single row through
// openRow. Expanding and collapsing stay within the model.
QList<FontNode> fontNodes(const QStringList& paths)
{
    QList<FontNode> nodes;
    for (const QString& path : paths)
        nodes.append(FontNode::fromPath(path, false));
    return nodes;
}

} // namespace

// The outlines are built on the renderer and the model on the loader, so each of those has to
// exist first.
FontResultListView::FontResultListView(AppState& state, MenuActionHandler* menus, QWidget* parent)
    : PathListView(new FontResultDelegate(nullptr), FontResultModel::PathsRole, parent)
    , m_state(state)
    , m_menus(menus)
    , m_renderer(std::make_unique<SampleRenderer>(state.fontRegistry()))
    , m_outlines(std::make_unique<FamilyNameOutlines>(*m_renderer))
    , m_loader(new FamilyFaceLoader(state.fontRegistry(), this))
    , m_model(new FontResultModel(state, *m_loader, this))
{
    setAccessibleName(tr("Matching fonts"));
    // The delegate is created for the base class before the outlines exist, so it starts with null
    // and receives them here.
    static_cast<FontResultDelegate*>(rowDelegate())->setOutlines(m_outlines.get());
    setModel(m_model);
    selectSeveralRows();
    connect(rowDelegate(), &PaneRowDelegate::activationRequested, this, [this](const QModelIndex& index) {
        if (index.isValid())
            toggleRows(rowsFor(index.row()));
    });
    // A click on a family shows or hides its faces; one on a face opens it.
    connect(this, &PathListView::rowClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        if (m_model->kindAt(index.row()) == FontResultModel::RowKind::family)
            m_model->setExpanded(index.row(), !m_model->isExpanded(index.row()));
        else
            openRow(index.row());
    });
}

// Defined here because deleting through the unique_ptr members needs their complete types.
FontResultListView::~FontResultListView() = default;

QList<int> FontResultListView::rowsFor(int row) const
{
    QList<int> rows;
    for (const QModelIndex& index : rowsActedOn(m_model->index(row)))
        rows.append(index.row());
    return rows;
}

// Gathers the paths of all the rows before one toggleActivation call, so several rows change
// together. Rows without paths cause no call.
void FontResultListView::toggleRows(const QList<int>& rows)
{
    const QStringList paths = m_model->pathsOf(rows);
    if (!paths.isEmpty())
        m_state.toggleActivation(fontNodes(paths));
}

void FontResultListView::openRow(int row)
{
    // Return pressed without a current row arrives here as -1.
    if (row < 0 || row >= m_model->rowCount())
        return;
    QString path;
    if (m_model->kindAt(row) == FontResultModel::RowKind::face) {
        path = m_model->faceAt(row).path;
    } else {
        const FamilyHit& family = m_model->familyAt(row);
        // A family opens at its sample file, or at its first face when it has no sample. With
        // neither, the path stays empty and nothing opens.
        path = family.samplePath.isEmpty() && !family.faces.isEmpty() ? family.faces.first().path : family.samplePath;
    }
    // Leaving the search resets the model under this call: the path is a copy.
    if (!path.isEmpty())
        m_state.navigateToFace(path);
}

void FontResultListView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Enter on the numeric keypad carries KeypadModifier, so it has to be let in. Keys with other
    // modifiers, such as Shift with an arrow, go straight to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openRow(row);
            event->accept();
            return;
        case Qt::Key_Space:
            // After Ctrl+A there may be a selection without a current row.
            if (row < 0 && selectionModel()->hasSelection()) {
                // The first selected row stands in for the missing current one. With a current
                // row, Space is left to the base class.
                toggleRows(rowsFor(selectionModel()->selectedRows().first().row()));
                event->accept();
                return;
            }
            break;
        case Qt::Key_Escape:
            // Being open and having a text are set separately in the state, so Escape resets both.
            // The filters are not changed here.
            m_state.setFontSearchOpen(false);
            m_state.setSearchQuery(QString());
            event->accept();
            return;
        case Qt::Key_Right:
            // On a face, Right does nothing, yet the key is still consumed below.
            if (row >= 0 && m_model->kindAt(row) == FontResultModel::RowKind::family)
                m_model->setExpanded(row, true);
            event->accept();
            return;
        case Qt::Key_Left:
            if (row >= 0) {
                // From a face this finds the family it belongs to, so Left collapses that family
                // and moves up to it. The row number is used again after collapsing, which relies
                // on the hidden rows lying below the family.
                const int family = m_model->familyRowOf(row);
                m_model->setExpanded(family, false);
                setCurrentIndex(m_model->index(family));
            }
            event->accept();
            return;
        case Qt::Key_Up:
            // Covers the first row and also -1, when there is no current row. The signal lets a
            // listener take over when Up has nowhere to go in the list.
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
    PathListView::keyPressEvent(event);
}

void FontResultListView::contextMenuEvent(QContextMenuEvent* event)
{
    showRowContextMenu(this, event, [this](const QModelIndex& index) -> std::unique_ptr<QMenu> {
        // Null is returned in three cases: there is no menu handler, the index is invalid, or the
        // rows have no files. Otherwise the menu covers the same rows that the activation button
        // would toggle.
        if (!m_menus || !index.isValid())
            return nullptr;
        const QStringList paths = m_model->pathsOf(rowsFor(index.row()));
        if (paths.isEmpty())
            return nullptr;
        return buildNodeContextMenu(*m_menus, fontNodes(paths), m_state);
    });
}
