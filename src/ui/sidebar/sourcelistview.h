// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/sidebaritem.h"

#include <QListView>
#include <QUuid>

#include <memory>

class AppState;
class EmptyStatePanel;
class MenuActionHandler;
class QMenu;
class SectionHeader;
class SidebarDelegate;
class SidebarModel;

// The sidebar: the sources and the collections in one list whose selection is the
// state's sidebar selection. It adds sources (the "+" under Sources, or folders dropped
// from a file manager onto the Sources part or below the rows), creates, renames, decorates and deletes
// collections, adds dropped fonts and folders to a collection, copies fonts and folders
// dropped from a file manager onto a source row into that source (moves them with Shift
// held), toggles the activation of
// a whole source or collection (smart ones too), and hands the keyboard focus to the browser with the
// right arrow key.
//
// Keyboard: Up and Down move the selection, Right enters the browser when a source is
// selected, F2 renames the selected collection or smart collection, Space toggles the selected row's
// activation, the menu key opens the row's context menu.
class SourceListView final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceListView)

public:
    SourceListView(AppState& state, MenuActionHandler& menuHandler, QWidget* parent = nullptr);
    ~SourceListView() override;

    SidebarModel* sidebarModel() const { return m_model; }
    bool isEmptyStateShown() const;
    SectionHeader* sourcesHeader() const { return m_sourcesHeader; }
    SectionHeader* collectionsHeader() const { return m_collectionsHeader; }

    // The "+" under Sources: a folder panel, then one source per chosen folder in the
    // panel's order.
    void addFolder();
    // The "+" under Collections: creates "New Collection" (with a number when the name
    // is taken) at the top and opens its rename field with the whole name selected.
    void startNewCollection();
    void startRename(const QUuid& collectionId);
    // Opens the rename field of any row that has one (a collection or a smart collection).
    void startRename(const SidebarItem& item);
    // The icon panel; a chosen PNG or SVG becomes the collection's icon.
    void pickCollectionIcon(const QUuid& collectionId);

    // The context menu of a row, built from the current state; none for header rows.
    std::unique_ptr<QMenu> contextMenuFor(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    enum class DropKind { none, toCollection, asSources, intoSource };
    DropKind dropKindAt(const QDropEvent* event, QModelIndex* target) const;
    void showDropTarget(const QModelIndex& index);
    void toggleActivation(const QModelIndex& index);
    void placeHeaders();
    void updateEmptyState();
    void focusRequested();

    AppState& m_state;
    MenuActionHandler& m_menuHandler;
    SidebarModel* m_model;
    SidebarDelegate* m_delegate;
    SectionHeader* m_sourcesHeader = nullptr;
    SectionHeader* m_collectionsHeader = nullptr;
    EmptyStatePanel* m_emptyState;
    bool m_shownOnce = false;
};
