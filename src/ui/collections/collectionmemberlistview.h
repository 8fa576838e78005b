// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontcollection.h"
#include "ui/kit/pathlistview.h"

#include <QPointer>
#include <QUuid>

#include <memory>

class AppState;
class CollectionMemberDelegate;
class CollectionMemberModel;
class MenuActionHandler;
class QMenu;
class QVariantAnimation;

// The member list of the collection pane. A click on a row opens the member in the
// browser, its activation button toggles the member (a missing member's does nothing),
// its remove button takes the member out of the collection after a short collapse of
// the row, and a secondary click shows the member's context menu.
//
// Several members can be selected (see PathListView). The button, Space, the remove
// button and the menu of a selected row then act on every selected member as one
// change: one batch, one removal, one undo step; missing members are left out of the
// activation.
class CollectionMemberListView final : public PathListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectionMemberListView)

public:
    CollectionMemberListView(AppState& state, MenuActionHandler& menuHandler, QWidget* parent = nullptr);
    ~CollectionMemberListView() override;

    void setCollectionId(const QUuid& id);
    CollectionMemberModel* memberModel() const { return m_model; }

    // The context menu of a row, built from the current state.
    std::unique_ptr<QMenu> contextMenuFor(const QModelIndex& index);

    static constexpr int removalMilliseconds = 180;
    // Up to this many rows the leaving row also collapses.
    static constexpr int collapseLimit = 400;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void toggle(const QModelIndex& index);
    QList<CollectionMember> membersActedOn(const QModelIndex& index) const;
    void open(const QModelIndex& index);
    void animateRemoval(const QModelIndex& index);
    void finishRemoval();

    AppState& m_state;
    MenuActionHandler& m_menuHandler;
    CollectionMemberModel* m_model;
    CollectionMemberDelegate* m_delegate;
    QPointer<QVariantAnimation> m_removal;
    QString m_removingPath;
};
