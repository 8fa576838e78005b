// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowfixture.h"

#include "ui/application.h"
#include "ui/browser/columnarea.h"
#include "ui/browser/columnbrowserview.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/kit/inputfield.h"
#include "ui/window/detailarea.h"
#include "ui/window/welcomepanel.h"
#include "scanning/filesystemservice.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QEventLoop>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

class MainWindowTest : public QObject
{
    Q_OBJECT

    static QStringList itemsOf(QMenu* menu)
    {
        QStringList items;
        for (QAction* action : menu->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + u'|' + action->shortcut().toString(QKeySequence::PortableText));
        }
        return items;
    }

    static QMenu* menuNamed(QMainWindow& window, const QString& title)
    {
        for (QAction* action : window.menuBar()->actions()) {
            if (action->menu() && action->text().remove(u'&') == title)
                return action->menu();
        }
        return nullptr;
    }

private Q_SLOTS:
    void showingLoadsOnceAndClosingQuits()
    {
        WindowFixture f;
        f.persistence->saveSources({{QUuid::createUuid(), f.temp.path(), QStringLiteral("fonts")}});
        MainWindow window(*f.state);
        QVERIFY(f.state->sources().isEmpty());
        window.show();
        QCOMPARE(f.state->sources().size(), 1);
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());

        // Showing it again reads nothing.
        f.persistence->saveSources({});
        window.hide();
        window.show();
        QCOMPARE(f.state->sources().size(), 1);

        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        QTimer::singleShot(0, &window, &QWidget::close);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(quitting.count(), 1);
    }

    // Start-up shows the window the way the application does; the welcome pane the
    // constructor made is replaced by the restored source's pane during that first
    // showing. The running event loop must free it, not keep it until exit.
    void aPaneReplacedDuringTheFirstShowingIsFreedByTheRunningLoop()
    {
        WindowFixture f;
        f.persistence->saveSources({{QUuid::createUuid(), f.temp.path(), QStringLiteral("fonts")}});
        MainWindow window(*f.state);
        QPointer<WelcomePanel> welcome = window.detailArea()->findChild<WelcomePanel*>();
        QVERIFY(welcome);

        Application::showAtStart(window, *f.state, {});
        // A loop at the level of the application's own, which QTest's waits are not:
        // they send deferred deletions of every level explicitly.
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (window.isVisible() && !welcome)
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(window.isVisible());
        QCOMPARE(f.state->sources().size(), 1);
        QVERIFY2(!welcome, "the replaced pane is still alive with the event loop running");
        QVERIFY(f.waitUntilIdle());
    }

    void theWindowStartsAtItsDefaultSizeWithAnEmptyTitle()
    {
        WindowFixture f;
        f.openWindow();
        MainWindow& window = *f.window;
        QCOMPARE(window.size(), MainWindow::defaultSize);
        QCOMPARE(window.minimumSize(), MainWindow::minimumWindowSize);
        QCOMPARE(window.windowTitle(), QString());
        QCOMPARE(window.sidebar()->width(), MainWindow::sidebarIdealWidth);

        // The toolbar can be neither moved nor hidden, and offers no menu to hide it.
        const QList<QToolBar*> toolbars = window.findChildren<QToolBar*>();
        QCOMPARE(toolbars.size(), 1);
        QVERIFY(!toolbars.first()->isMovable());
        QVERIFY(!toolbars.first()->isFloatable());
        QVERIFY(!toolbars.first()->toggleViewAction()->isVisible());
        QCOMPARE(window.createPopupMenu(), nullptr);
        QCOMPARE(window.searchField()->width(), MainWindow::searchFieldWidth);
        QCOMPARE(window.searchField()->lineEdit()->placeholderText(), QStringLiteral("Search\u2026"));
        QVERIFY(!window.searchField()->accessibleName().isEmpty());
        // The window icon when the icon theme has none installed.
        QVERIFY(!QIcon(QStringLiteral(":/quillery/icon.svg")).pixmap(64).isNull());
    }

    void theKeyboardStartsInTheSidebarAndTabsFromTheSearchField()
    {
        WindowFixture f;
        f.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && f.window->sidebar()->isAncestorOf(focused));

        QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), f.window->searchField()->lineEdit());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused = QApplication::focusWidget();
        QVERIFY(focused && f.window->sidebar()->isAncestorOf(focused));
    }

    void aSecondStartBringsTheWindowBack()
    {
        WindowFixture f;
        f.openWindow();
        f.window->showMinimized();
        QTRY_VERIFY(f.window->isMinimized());
        f.window->bringToFront();
        QTRY_VERIFY(!f.window->isMinimized());
        QVERIFY(f.window->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    }

    void theSidebarKeepsItsWidthRangeAndCannotCollapse_data()
    {
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<int>("expected");
        QTest::newRow("dragged to the window's edge") << 0 << MainWindow::sidebarMinimumWidth;
        QTest::newRow("narrower than the minimum") << 120 << MainWindow::sidebarMinimumWidth;
        QTest::newRow("within the range") << 230 << 230;
        QTest::newRow("wider than the maximum") << 500 << MainWindow::sidebarMaximumWidth;
    }

    void theSidebarKeepsItsWidthRangeAndCannotCollapse()
    {
        QFETCH(int, dragTo);
        QFETCH(int, expected);
        WindowFixture f;
        f.openWindow();
        QSplitter* splitter = f.window->splitter();
        QSplitterHandle* handle = splitter->handle(1);
        QTRY_COMPARE(f.window->sidebar()->width(), MainWindow::sidebarIdealWidth);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        const QPoint by(dragTo - MainWindow::sidebarIdealWidth, 0);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(handle, grip + by);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + by);
        // The hairline's grip area reaches over both sides, so a drag may land a pixel or
        // two off where the pointer let go; the limits hold exactly.
        const int width = f.window->sidebar()->width();
        QVERIFY2(qAbs(width - expected) <= 2, qPrintable(QString::number(width)));
        QVERIFY(width >= MainWindow::sidebarMinimumWidth && width <= MainWindow::sidebarMaximumWidth);
        // The detail area starts right after the divider: no gap, nothing folded away.
        QCOMPARE(f.window->detailArea()->x(), width + splitter->handleWidth());
        QVERIFY(!splitter->isCollapsible(0));
        QVERIFY(!splitter->isCollapsible(1));
    }

    void sizeAndSidebarWidthComeBackAtTheNextStart()
    {
        WindowFixture f;
        f.openWindow();
        f.window->resize(1000, 600);
        f.window->splitter()->setSizes({240, 760});
        QCOMPARE(f.window->sidebar()->width(), 240);
        f.window->close();
        f.window.reset();

        f.openWindow();
        QCOMPARE(f.window->size(), QSize(1000, 600));
        QCOMPARE(f.window->splitter()->sizes().first(), 240);
    }

    void theMenusHoldTheCommandsAndNoSidebarToggle()
    {
        WindowFixture f;
        f.openWindow();
        QStringList menus;
        for (QAction* action : f.window->menuBar()->actions())
            menus << action->text().remove(u'&');
        QCOMPARE(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Edit")}));
        QCOMPARE(itemsOf(menuNamed(*f.window, QStringLiteral("File"))),
                 (QStringList{QStringLiteral("Add Font Folder...|Ctrl+O"), QStringLiteral("Activate Fonts for Document…|"),
                              QStringLiteral("New Collection|Ctrl+Shift+N"),
                              QStringLiteral("-"), QStringLiteral("Refresh Sources|Ctrl+R"), QStringLiteral("-"),
                              QStringLiteral("&Quit|Ctrl+Q")}));
        const QStringList edit = itemsOf(menuNamed(*f.window, QStringLiteral("Edit")));
        QCOMPARE(edit.last(), QStringLiteral("Deactivate All Fonts|Ctrl+Shift+D"));
        QCOMPARE(edit.at(edit.size() - 2), QStringLiteral("-"));
        for (const char* standard : {"&Undo|Ctrl+Z", "Cu&t|Ctrl+X", "&Copy|Ctrl+C", "&Paste|Ctrl+V", "Select &All|Ctrl+A"})
            QVERIFY2(edit.contains(QString::fromLatin1(standard)), standard);
        for (QAction* action : f.window->findChildren<QAction*>())
            QVERIFY2(!action->text().contains(QStringLiteral("Sidebar"), Qt::CaseInsensitive), qPrintable(action->text()));
    }

    void shortcutsRunTheirCommands()
    {
        WindowFixture f;
        f.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTRY_VERIFY(!f.state->isProcessing());
        f.window->splitter()->setFocus();
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.state->collections().size(), 2);
        QCOMPARE(f.state->selectedCollection()->name, QStringLiteral("New Collection 2"));

        QSignalSpy indexing(f.state.get(), &AppState::isIndexingChanged);
        QTest::keyClick(f.window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(f.state->isIndexing());

        // Quit closes the window, which ends the application.
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        QTimer::singleShot(0, f.window.get(), [&] { QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!f.window->isVisible());
    }

    void newCollectionOpensItsNameForEditing()
    {
        WindowFixture f;
        f.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTRY_VERIFY(!f.state->isProcessing());
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QCOMPARE(field->selectedText(), QStringLiteral("New Collection"));
        QTest::keyClicks(field, QStringLiteral("Display"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(f.state->collections().size(), 1);
        QTRY_COMPARE(f.state->collections().first().name, QStringLiteral("Display"));
    }

    void deactivateAllWaitsForNoBatch()
    {
        WindowFixture f;
        f.touch(QStringLiteral("Family/One.ttf"));
        f.touch(QStringLiteral("Family/Two.ttf"));
        f.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        QVERIFY(f.waitUntilIdle());
        f.state->toggleActivation(f.node(QStringLiteral("Family"), true));
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->activatedFonts().size(), 2);

        // While a batch runs the command does nothing.
        f.activation->hold();
        f.state->toggleActivation(f.node(QStringLiteral("Family/One.ttf")));
        QVERIFY(f.state->isProcessing());
        QTest::keyClick(f.window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        f.activation->release();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->activatedFonts().size(), 1);

        QTest::keyClick(f.window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(f.waitUntilIdle());
        QVERIFY(f.state->activatedFonts().isEmpty());
    }

    // The Edit menu's Select All, with the browser holding the keyboard, selects the rows
    // of its active column.
    void selectAllSelectsTheRowsOfTheBrowsersColumn()
    {
        WindowFixture f;
        for (const char* name : {"a.ttf", "b.ttf", "c.ttf"})
            f.touch(QString::fromLatin1(name));
        f.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        QVERIFY(f.waitUntilIdle());
        auto* browser = f.window->findChild<ColumnBrowserView*>();
        QVERIFY(browser);
        QTRY_VERIFY(browser->isVisible());
        browser->setFocus();
        QTest::keyClick(browser, Qt::Key_Down);
        QTRY_COMPARE(browser->columnArea()->columns().size(), 1);
        SingleColumnView* column = browser->columnArea()->columns().first();
        QCOMPARE(column->selectedNodes().size(), 1);
        QTest::keyClick(f.window.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(column->selectedNodes().size(), 3);
        QCOMPARE(f.state->navigationPath().size(), 1);
    }

    void editCommandsActOnTheFocusedField()
    {
        WindowFixture f;
        f.openWindow();
        QLineEdit* field = f.window->searchField()->lineEdit();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Sans"));
        QMenu* edit = menuNamed(*f.window, QStringLiteral("Edit"));
        const auto trigger = [&](const QString& text) {
            for (QAction* action : edit->actions()) {
                if (action->text() == text)
                    action->trigger();
            }
        };
        trigger(QStringLiteral("Select &All"));
        QCOMPARE(field->selectedText(), QStringLiteral("Sans"));
        trigger(QStringLiteral("Cu&t"));
        QCOMPARE(field->text(), QString());
        trigger(QStringLiteral("&Undo"));
        QCOMPARE(field->text(), QStringLiteral("Sans"));
    }

    void threeFoldersChosenTogetherAreAllAdded()
    {
        WindowFixture f;
        for (const char* name : {"Display", "Sans", "Serif"})
            f.touch(QStringLiteral("Picks/%1/Regular.ttf").arg(QString::fromLatin1(name)));
        // A folder that is already a source is skipped.
        f.openWindow();
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Picks/Sans"))));
        QMenu* file = menuNamed(*f.window, QStringLiteral("File"));
        WindowFixture::answerFolderPanelWithAllIn(f.folder(QStringLiteral("Picks")));
        file->actions().first()->trigger();
        QStringList names;
        for (const FolderSource& source : f.state->sources())
            names << source.name;
        QCOMPARE(names.first(), QStringLiteral("Sans"));
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Display"), QStringLiteral("Sans"), QStringLiteral("Serif")}));
        QVERIFY(f.waitUntilIdle());
    }

    void foldersDroppedFromAFileManagerBecomeSources()
    {
        WindowFixture f;
        const QString folder = f.folder(QStringLiteral("Dropped"));
        f.touch(QStringLiteral("Dropped/Serif.ttf"));
        f.openWindow();
        QTRY_VERIFY(!f.state->isProcessing());

        const QPoint centre = f.window->rect().center();
        // Without sources, a font file alone is not a folder to add.
        QMimeData fileOnly;
        fileOnly.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/Serif.ttf"))});
        QDragEnterEvent refused(centre, Qt::CopyAction, &fileOnly, Qt::LeftButton, Qt::NoModifier);
        refused.setAccepted(false);
        QApplication::sendEvent(f.window.get(), &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(folder + QStringLiteral("/Serif.ttf")),
                      QUrl(QStringLiteral("https://example.org/fonts"))});
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &drop);
        QCOMPARE(f.state->sources().size(), 1);
        QCOMPARE(f.state->sources().first().path, folder);

        // With a source, dropped fonts are offered to the sources in a menu.
        QVERIFY(f.waitUntilIdle());
        const QString loose = f.temp.filePath(QStringLiteral("Loose.ttf"));
        QFile looseFile(loose);
        QVERIFY(looseFile.open(QIODevice::WriteOnly));
        looseFile.close();
        std::unique_ptr<QMenu> menu(f.window->dropMenu({loose}, {}, false));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Copy into Dropped"));
        menu->actions().first()->trigger();
        QTRY_VERIFY(f.state->fileSystemService()->existingPathsContains(folder + QStringLiteral("/Loose.ttf")));
        QVERIFY(QFile::exists(loose));
        QVERIFY(f.waitUntilIdle());
    }

    void theWelcomeButtonAddsTheChosenFolder()
    {
        WindowFixture f;
        f.touch(QStringLiteral("Chosen/Sans.ttf"));
        f.openWindow();
        QTRY_VERIFY(!f.state->isProcessing());
        auto* welcome = qobject_cast<WelcomePanel*>(f.window->detailArea()->paneWidget());
        QVERIFY(welcome);

        // Cancelling adds nothing.
        WindowFixture::answerFolderPanel(QString());
        QTest::mouseClick(welcome->addFolderButton(), Qt::LeftButton);
        QVERIFY(f.state->sources().isEmpty());

        WindowFixture::answerFolderPanel(f.folder(QStringLiteral("Chosen")));
        QTest::mouseClick(welcome->addFolderButton(), Qt::LeftButton);
        QCOMPARE(f.state->sources().size(), 1);
        QCOMPARE(f.state->sources().first().path, f.folder(QStringLiteral("Chosen")));
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
        QCOMPARE(f.window->detailArea()->currentPane(), DetailPane::browser);
        QVERIFY(f.waitUntilIdle());
    }
};

QUILLERY_WINDOW_TEST_MAIN(MainWindowTest)
#include "mainwindowtest.moc"
