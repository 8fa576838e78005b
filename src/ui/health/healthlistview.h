// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/sidebaritem.h"
#include "ui/kit/pathlistview.h"

#include <QUrl>

#include <functional>

class AppState;
class HealthModel;

// The rows of one health list. A click on a file row (or Return) shows the file in the
// browser; its activation button (or Space) activates or deactivates that file alone.
// A duplicate's "Show in File Manager" shows the file in the desktop's file manager and
// "Keep This One Active" activates it and deactivates the other files of its group, in
// one batch; the context menu (also from the menu key) offers both. Nothing is deleted.
class HealthListView final : public PathListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HealthListView)

public:
    using Revealer = std::function<void(const QList<QUrl>&)>;

    HealthListView(AppState& state, SidebarItem::Kind kind, QWidget* parent = nullptr);

    HealthModel* healthModel() const { return m_model; }
    // What shows files in the file manager; FileManager::showItems unless replaced.
    void setRevealer(Revealer revealer) { m_reveal = std::move(revealer); }

    void reveal(const QModelIndex& index);
    void keepActive(const QModelIndex& index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppState& m_state;
    HealthModel* m_model;
    Revealer m_reveal;
};
