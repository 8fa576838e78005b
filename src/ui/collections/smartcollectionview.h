// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUuid>
#include <QWidget>

class AppState;
class CollectionHeader;
class EmptyStatePanel;
class MenuActionHandler;
class PathListView;
class QStackedWidget;
class SmartMemberModel;

// The pane shown while a smart collection is selected: the collection header (its icon,
// name, "12 fonts" and the button that activates or deactivates all members), a divider,
// and the member files, or an empty state while nothing matches. It only shows: members
// cannot be added or removed here. A click on a row opens the font in the browser, its
// button toggles the font, a secondary click shows the browser's menu for the font.
// Everything is read from the state again when the members, the smart collections or
// the activated fonts change.
class SmartCollectionView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmartCollectionView)

public:
    SmartCollectionView(AppState& state, MenuActionHandler& menuHandler, QWidget* parent = nullptr);
    ~SmartCollectionView() override;

    void setCollectionId(const QUuid& id);
    QUuid collectionId() const { return m_collectionId; }

    CollectionHeader* header() const { return m_header; }
    PathListView* memberList() const { return m_list; }
    SmartMemberModel* memberModel() const { return m_model; }
    bool isEmptyStateShown() const;

private:
    void refresh();
    void refreshHeader();
    void toggleAll();
    void toggle(const QModelIndex& index);
    void open(const QModelIndex& index);

    AppState& m_state;
    MenuActionHandler& m_menuHandler;
    QUuid m_collectionId;
    CollectionHeader* m_header;
    QStackedWidget* m_body;
    EmptyStatePanel* m_empty;
    SmartMemberModel* m_model;
    PathListView* m_list;
};
