// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/sidebarselectionbinding.h"

#include "state/appstate.h"
#include "ui/sidebar/sidebarmodel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

// Keeps the view's selected row and the state's selection equal. A selection made in the view is
// written to the state, whose signal then runs the selection handler if the value differs from
// m_last, and finally shows the result in the view. m_showing stops that last step from being read
// as a new choice.
SidebarSelectionBinding::SidebarSelectionBinding(AppState& state, SidebarModel& model, QAbstractItemView& view)
    : QObject(&view)
    , m_state(state)
    , m_model(model)
    , m_view(view)
    , m_last(state.sidebarSelection())
{
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SidebarSelectionBinding::viewSelectionChanged);
    connect(&state, &AppState::sidebarSelectionChanged, this, &SidebarSelectionBinding::stateSelectionChanged);
    // Replaced rows lose their selection; put it back from the state.
    connect(&model, &SidebarModel::rowsReplaced, this, &SidebarSelectionBinding::showStateSelection);
    showStateSelection();
}

void SidebarSelectionBinding::viewSelectionChanged()
{
    // Selection changes caused by showStateSelection() or by rows being replaced are not the
    // user's; passing them on would clear the state's selection.
    if (m_showing || m_model.isReplacing())
        return;
    const QModelIndexList rows = m_view.selectionModel()->selectedRows();
    const std::optional<SidebarItem> item = rows.isEmpty() ? std::nullopt : m_model.itemAt(rows.first().row());
    if (item != m_state.sidebarSelection())
        m_state.setSidebarSelection(item);
}

void SidebarSelectionBinding::stateSelectionChanged()
{
    const std::optional<SidebarItem> now = m_state.sidebarSelection();
    if (now != m_last) {
        // Stored before the handler runs, so a signal raised from inside it with the same
        // selection is not handled a second time.
        m_last = now;
        m_state.handleSidebarSelectionChange();
    } else if (m_state.programmaticNavTarget()) {
        m_state.setProgrammaticNavTarget(std::nullopt);
    }
    showStateSelection();
}

void SidebarSelectionBinding::showStateSelection()
{
    const std::optional<SidebarItem> selection = m_state.sidebarSelection();
    const int row = selection ? m_model.rowOf(*selection) : -1;
    QItemSelectionModel* selectionModel = m_view.selectionModel();
    const QModelIndex target = row >= 0 ? m_model.index(row) : QModelIndex();
    const QModelIndexList current = selectionModel->selectedRows();
    // One selected row is expected with a target, none without. If that already holds, the view is
    // neither touched nor scrolled.
    if (current.size() == (target.isValid() ? 1 : 0) && (!target.isValid() || current.first() == target))
        return;
    m_showing = true;
    if (target.isValid()) {
        selectionModel->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        m_view.scrollTo(target);
    } else {
        selectionModel->clearSelection();
    }
    m_showing = false;
}
