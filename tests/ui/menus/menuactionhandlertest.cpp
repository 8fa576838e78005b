// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menus/menuactionhandler.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Every slot builds its own handler, so tags and table entries do not carry over between tests.
// The slots add items through addItem(), run them by trigger(), by a real click or by
// performAction(), and read the bookkeeping back with tagOf(), nextTag() and actionCount().
class MenuActionHandlerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tagsCountUpFromAThousandForEachMenu()
    {
        MenuActionHandler handler;
        auto first = handler.beginMenu();
        QCOMPARE(MenuActionHandler::tagOf(handler.addItem(first.get(), QStringLiteral("a"), [] {})), 1000);
        // A submenu shares the count of the menu it sits in: "a" takes 1000, "b" takes 1001, and
        // 1002 is next.
        QMenu* submenu = first->addMenu(QStringLiteral("sub"));
        QCOMPARE(MenuActionHandler::tagOf(handler.addItem(submenu, QStringLiteral("b"), [] {})), 1001);
        QCOMPARE(handler.nextTag(), 1002);

        // The first menu is still alive here, yet beginMenu() empties the table and restarts the
        // tags. Items of two living menus can therefore carry the same number.
        auto second = handler.beginMenu();
        QCOMPARE(handler.actionCount(), 0);
        QCOMPARE(MenuActionHandler::tagOf(handler.addItem(second.get(), QStringLiteral("c"), [] {})), 1000);
        // QMenu made this action itself in addMenu(), so it never went through addItem() and has
        // no tag.
        QCOMPARE(MenuActionHandler::tagOf(submenu->menuAction()), -1);
    }

    void anOlderMenusItemsAreInert()
    {
        MenuActionHandler handler;
        QStringList ran;
        auto older = handler.beginMenu();
        QAction* olderItem = handler.addItem(older.get(), QStringLiteral("Remove Source"), [&] { ran << "older"; });
        auto newer = handler.beginMenu();
        QAction* newerItem = handler.addItem(newer.get(), QStringLiteral("Show"), [&] { ran << "newer"; });
        // Both carry tag 1000; only the item the action was stored for runs it.
        QCOMPARE(MenuActionHandler::tagOf(olderItem), MenuActionHandler::tagOf(newerItem));
        olderItem->trigger();
        QVERIFY(ran.isEmpty());
        newerItem->trigger();
        QCOMPARE(ran, QStringList{"newer"});

        // An item the handler never saw does nothing either.
        QAction stranger(QStringLiteral("stranger"));
        // At this moment 1000 is the tag of newerItem, so a look-up by number alone would append
        // "newer" again and the size would be 2.
        stranger.setData(1000);
        handler.performAction(&stranger);
        QCOMPARE(ran.size(), 1);
    }

    void closingClearsTheTableAfterTheChosenActionRan()
    {
        MenuActionHandler handler;
        QWidget window;
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Starts at -1 to tell an action that never ran from one that found an empty table, which
        // would give 0.
        int ranWithEntries = -1;
        auto menu = handler.beginMenu();
        handler.addItem(menu.get(), QStringLiteral("First"), [] {});
        QAction* chosen = handler.addItem(menu.get(), QStringLiteral("Second"),
                                          [&] { ranWithEntries = int(handler.actionCount()); });
        // A real popup and click matter here: QMenu hides before the clicked action is triggered,
        // so a table emptied directly on hiding would be gone too early.
        menu->popup(window.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        QTest::mouseClick(menu.get(), Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QVERIFY(!menu->isVisible());
        // The action ran while its table was still there; the clearing followed.
        QCOMPARE(ranWithEntries, 2);
        QTRY_COMPARE(handler.actionCount(), 0);
        QCOMPARE(handler.nextTag(), 1000);
    }

    void aMenuBuiltBeforeTheClearingKeepsItsTable()
    {
        MenuActionHandler handler;
        auto closing = handler.beginMenu();
        handler.addItem(closing.get(), QStringLiteral("old"), [] {});
        // No events are processed between hiding this menu and building the next, so a clearing
        // queued by the close is still pending when beginMenu() is called.
        closing->popup(QPoint(0, 0));
        closing->hide();
        // A secondary click elsewhere closes one menu and builds the next in one event.
        bool ran = false;
        auto next = handler.beginMenu();
        QAction* item = handler.addItem(next.get(), QStringLiteral("new"), [&] { ran = true; });
        // Gives the pending clearing its chance to run; the one entry of the new menu must survive
        // it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(handler.actionCount(), 1);
        item->trigger();
        QVERIFY(ran);
    }

    void theClearingOutlivesNoHandler()
    {
        auto handler = std::make_unique<MenuActionHandler>();
        auto menu = handler->beginMenu();
        handler->addItem(menu.get(), QStringLiteral("x"), [] {});
        // Called by hand, so the handler can be destroyed before the event loop has run what the
        // close left behind. The test passes if processEvents() then returns without touching the
        // dead handler.
        handler->menuDidClose();
        handler.reset();
        QCoreApplication::processEvents();
        QVERIFY(menu);
    }
};

QTEST_MAIN(MenuActionHandlerTest)
#include "menuactionhandlertest.moc"
