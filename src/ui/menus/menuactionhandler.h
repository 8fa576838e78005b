// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// The one target of every context-menu item. The interface owns a single instance and
// passes it to whoever builds a menu; nothing reaches it as a global.
//
// Menus are built afresh on each secondary click. beginMenu() forgets the actions of
// every earlier menu and restarts the tags at firstTag, so the table only ever holds the
// items of the menu built last. When that menu closes the table is emptied again by a
// queued call, which runs after the chosen item's action. An item of an older menu does
// nothing when chosen, even if its tag has been handed out again.
//
// GUI thread only.
class MenuActionHandler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuActionHandler)

public:
    static constexpr int firstTag = 1000;

    explicit MenuActionHandler(QObject* parent = nullptr);
    ~MenuActionHandler() override;

    // Starts a new top-level menu: empties the table, restarts the tags and returns an
    // empty menu whose closing empties the table again. Submenus are added to it with
    // QMenu::addMenu() and get no such hook.
    std::unique_ptr<QMenu> beginMenu(QWidget* parent = nullptr);

    // Appends an item titled `title` to `menu` (the top menu or one of its submenus)
    // under the next tag and stores `action` for it. Returns the item, owned by `menu`.
    QAction* addItem(QMenu* menu, const QString& title, std::function<void()> action);

    // Runs the action stored for the item's tag, if the item is the one it was stored
    // for; anything else is ignored.
    void performAction(QAction* item);

    // Called when a top-level menu closes: posts the clearing of the table.
    void menuDidClose();

    // The tag an item was given, or -1 for an item not added through addItem().
    static int tagOf(const QAction* item);

    int nextTag() const { return m_nextTag; }
    qsizetype actionCount() const { return m_actions.size(); }

private:
    struct Entry
    {
        QPointer<QAction> item;
        std::function<void()> action;
    };
    void reset();

    QHash<int, Entry> m_actions;
    int m_nextTag = firstTag;
    // Counts the menus begun, so a clearing posted by one menu's closing cannot empty
    // the table of a menu built before it ran.
    quint64 m_menuGeneration = 0;
};
