// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUuid>
#include <QWidget>

class AppState;
class CollectionHeader;
class CollectionMemberListView;
class EmptyStatePanel;
class MenuActionHandler;
class QStackedWidget;

// The pane shown in place of the browser while a collection is selected: its header,
// a divider, and either the member list or, for an empty collection, the empty state.
// The main window hands in the selected collection's id; everything shown is read from
// the state again whenever the collections, the activated fonts or the scan change.
class CollectionDetailView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectionDetailView)

public:
    CollectionDetailView(AppState& state, MenuActionHandler& menuHandler, QWidget* parent = nullptr);
    ~CollectionDetailView() override;

    void setCollectionId(const QUuid& id);
    QUuid collectionId() const { return m_collectionId; }

    CollectionHeader* header() const { return m_header; }
    CollectionMemberListView* memberList() const { return m_list; }
    bool isEmptyStateShown() const;

private:
    void refresh();
    void refreshHeader();
    void toggleAll();

    AppState& m_state;
    QUuid m_collectionId;
    CollectionHeader* m_header;
    QStackedWidget* m_body;
    EmptyStatePanel* m_empty;
    CollectionMemberListView* m_list;
};
