// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menus/menuactionhandler.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

MenuActionHandler::MenuActionHandler(QObject* parent)
    : QObject(parent)
{
}

MenuActionHandler::~MenuActionHandler() = default;

std::unique_ptr<QMenu> MenuActionHandler::beginMenu(QWidget* parent)
{
    reset();
    ++m_menuGeneration;
    auto menu = std::make_unique<QMenu>(parent);
    connect(menu.get(), &QMenu::aboutToHide, this, &MenuActionHandler::menuDidClose);
    return menu;
}

QAction* MenuActionHandler::addItem(QMenu* menu, const QString& title, std::function<void()> action)
{
    const int tag = m_nextTag++;
    auto* item = new QAction(title, menu);
    item->setData(tag);
    m_actions.insert(tag, Entry{item, std::move(action)});
    connect(item, &QAction::triggered, this, [this, item] { performAction(item); });
    menu->addAction(item);
    return item;
}

void MenuActionHandler::performAction(QAction* item)
{
    const auto found = m_actions.constFind(tagOf(item));
    // Tags restart at every menu, so an item of an older menu can carry a tag that now
    // belongs to another item; only the item the action was stored for may run it.
    if (found == m_actions.cend() || found->item != item || !found->action)
        return;
    // The action may build or close a menu, which resets the table; run a copy.
    const std::function<void()> action = found->action;
    action();
}

void MenuActionHandler::menuDidClose()
{
    // A menu hides before the chosen item is triggered, so the clearing waits for the
    // event loop; the handler's own lifetime guards the call. A menu built in between
    // (a secondary click that closed this menu and opened the next) keeps its table.
    const quint64 generation = m_menuGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_menuGeneration)
            reset();
    });
}

int MenuActionHandler::tagOf(const QAction* item)
{
    bool ok = false;
    const int tag = item ? item->data().toInt(&ok) : -1;
    return ok ? tag : -1;
}

void MenuActionHandler::reset()
{
    m_actions.clear();
    m_nextTag = firstTag;
}
