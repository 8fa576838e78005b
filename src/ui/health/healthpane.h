// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/sidebaritem.h"

#include <QWidget>

class AppState;
class EmptyStatePanel;
class HealthListView;
class QStackedWidget;
class RoleLabel;

// The pane of one of the library's health lists (duplicates, versions or conflicts):
// a heading with what the list means and how many groups it holds, a divider, and the
// list, or an empty state once nothing is left in it (the sidebar row has gone by then,
// but the pane stays until the user goes elsewhere).
class HealthPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HealthPane)

public:
    HealthPane(AppState& state, SidebarItem::Kind kind, QWidget* parent = nullptr);
    ~HealthPane() override;

    SidebarItem::Kind kind() const { return m_kind; }
    HealthListView* list() const { return m_list; }
    bool isEmptyStateShown() const;
    QString summaryText() const;

private:
    void refresh();

    AppState& m_state;
    SidebarItem::Kind m_kind;
    RoleLabel* m_title;
    RoleLabel* m_summary;
    QStackedWidget* m_body;
    EmptyStatePanel* m_empty;
    HealthListView* m_list;
};
