// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/health/healthlistview.h"

#include "model/fileurl.h"
#include "platform/filemanager.h"
#include "state/appstate.h"
#include "ui/health/healthmodel.h"
#include "ui/health/healthrowdelegate.h"
#include "ui/kit/rowcontextmenu.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Connects the rows of a health list to actions on the state and the file manager. Button presses,
// row clicks and menu choices arrive with a model index, from which the handlers read the path and
// activation roles before acting. Group headers have an empty path, so they fall through every
// handler without effect. An activation value below zero marks a file that is listed but cannot be
// activated here, which bars it from the browser and from keepActive().
QString accessibleNameOf(SidebarItem::Kind kind)
{
    switch (kind) {
    case SidebarItem::Kind::duplicates:
        return HealthListView::tr("Duplicate files");
    case SidebarItem::Kind::versions:
        return HealthListView::tr("Versions of one font");
    default:
        return HealthListView::tr("Name conflicts");
    }
}

} // namespace

HealthListView::HealthListView(AppState& state, SidebarItem::Kind kind, QWidget* parent)
    : PathListView(new HealthRowDelegate(kind), HealthModel::PathRole, parent)
    , m_state(state)
    , m_model(new HealthModel(state, kind, this))
    , m_reveal(&FileManager::showItems)
{
    setAccessibleName(accessibleNameOf(kind));
    setModel(m_model);
    connect(rowDelegate(), &PaneRowDelegate::activationRequested, this, [this](const QModelIndex& index) {
        const QString path = index.data(HealthModel::PathRole).toString();
        if (!path.isEmpty())
            m_state.toggleActivation(FontNode::fromPath(path, false));
    });
    // The cast holds because this constructor itself passes a HealthRowDelegate to the base class.
    connect(static_cast<HealthRowDelegate*>(rowDelegate()), &HealthRowDelegate::actionRequested, this,
            [this](const QModelIndex& index, HealthRowDelegate::Action action) {
                if (action == HealthRowDelegate::Action::reveal)
                    reveal(index);
                else
                    keepActive(index);
            });
    connect(this, &PathListView::rowClicked, this, [this](const QModelIndex& index) {
        const QString path = index.data(HealthModel::PathRole).toString();
        // Only files of the sources can be shown in the browser.
        if (!path.isEmpty() && index.data(HealthModel::ActivationRole).toInt() >= 0)
            m_state.navigateToMember(CollectionMember{path, false});
    });
}

void HealthListView::reveal(const QModelIndex& index)
{
    const QString path = index.data(HealthModel::PathRole).toString();
    // The revealer can be replaced, also with an empty function; calling an empty std::function
    // would throw.
    if (!path.isEmpty() && m_reveal)
        m_reveal({FileUrl::fromPath(path)});
}

void HealthListView::keepActive(const QModelIndex& index)
{
    const QString path = index.data(HealthModel::PathRole).toString();
    if (path.isEmpty() || index.data(HealthModel::ActivationRole).toInt() < 0)
        return;
    // The group's paths include the kept one, so the state gets the whole group along with the
    // file that stays active.
    m_state.keepOnlyActive(path, index.data(HealthModel::GroupPathsRole).toStringList());
}

void HealthListView::contextMenuEvent(QContextMenuEvent* event)
{
    showRowContextMenu(this, event, [this](const QModelIndex& index) -> std::unique_ptr<QMenu> {
        if (!index.isValid() || index.data(HealthModel::PathRole).toString().isEmpty())
            return nullptr;
        auto menu = std::make_unique<QMenu>();
        // The model may reset while the menu is open. The persistent index then becomes invalid,
        // its path reads as empty, and the chosen action does nothing.
        const QPersistentModelIndex row(index);
        menu->addAction(tr("Show in File Manager"), this, [this, row] { reveal(row); });
        if (m_model->kind() != SidebarItem::Kind::conflicts)
            menu->addAction(tr("Keep This One Active"), this, [this, row] { keepActive(row); });
        return menu;
    });
}
