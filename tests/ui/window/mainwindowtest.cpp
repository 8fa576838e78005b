// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowfixture.h"

#include "ui/application.h"
#include "ui/browser/columnarea.h"
#include "ui/browser/columnbrowserview.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/kit/inputfield.h"
#include "testfonts.h"
#include "ui/search/fontresultlistview.h"
#include "ui/search/searchresultsview.h"
#include "ui/window/detailarea.h"
#include "ui/window/welcomepanel.h"
#include "scanning/filesystemservice.h"

#include <QDir>
#include <QFileInfo>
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

// Runs the whole main window through start-up, quitting, geometry, menus, shortcuts, searching,
// dropped files and undo. Each test has a WindowFixture of its own with a temporary folder, a
// state and saved settings; it usually lets the fixture open the window, while the start-up tests
// construct one on the fixture's state to watch the loading. Input goes in as key, mouse and drag
// events or as triggered actions, and the outcome is read from the state or the widgets. Scans,
// activation batches and file copies end later, so a test waits for them before its next step.
class MainWindowTest : public QObject
{
    Q_OBJECT

    static QStringList itemsOf(QMenu* menu)
    {
        QStringList items;
        for (QAction* action : menu->actions()) {
            // One string for each entry, text and shortcut joined by a bar, so a whole menu can be
            // compared as a list. An entry without a shortcut ends in the bar. PortableText keeps
            // the spelling, such as "Ctrl+Shift+N", the same on every platform and in every
            // language.
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + u'|' + action->shortcut().toString(QKeySequence::PortableText));
        }
        return items;
    }

    // Opens the window and presses Ctrl+Shift+N: the new collection's name field, which
    // has the keyboard; null if it did not open.
    static QLineEdit* openNewCollectionName(WindowFixture& f)
    {
        f.openWindow();
        // The shortcut needs an active window, and the state must have finished its start-up work.
        // If either does not come about in time the caller gets null.
        if (!QTest::qWaitForWindowActive(f.window.get()) || !QTest::qWaitFor([&] { return !f.state->isProcessing(); }, QuilleryTest::waitMs))
            return nullptr;
        // The keyboard starts in the sidebar, so a line edit that has the focus after this key is
        // the name field and not the search field.
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        (void)QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; },
                              QuilleryTest::waitMs);
        // Decides the result by itself, which is why the outcome of the wait above is dropped:
        // without a focused line edit the cast gives null.
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    static QMenu* menuNamed(QMainWindow& window, const QString& title)
    {
        for (QAction* action : window.menuBar()->actions()) {
            // Compares the title without its mnemonic mark. text() returns a copy, so removing the
            // "&" leaves the action as it was. Bar entries that open no menu are skipped.
            if (action->menu() && action->text().remove(u'&') == title)
                return action->menu();
        }
        return nullptr;
    }

private Q_SLOTS:
    void showingLoadsOnceAndClosingQuits()
    {
        WindowFixture f;
        // Saved before the window exists, to be found by the loading. The next checks show that
        // constructing the window loads nothing and that showing it does.
        f.persistence->saveSources({{QUuid::createUuid(), f.temp.path(), QStringLiteral("fonts")}});
        MainWindow window(*f.state);
        QVERIFY(f.state->sources().isEmpty());
        window.show();
        // Read without waiting: the source list is restored within show(), and only the scanning
        // goes on afterwards.
        QCOMPARE(f.state->sources().size(), 1);
        QTRY_VERIFY(!f.state->isProcessing() && !f.state->isIndexing());

        // Showing it again reads nothing.
        f.persistence->saveSources({});
        // The saved list is empty now, so a second loading would bring the count down to 0. It
        // stays at 1.
        window.hide();
        window.show();
        QCOMPARE(f.state->sources().size(), 1);

        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        // The zero timer fires once exec() below is running. Closing the window before that would
        // leave no loop to end, and exec() would not return.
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
        // Found right after the construction, before anything is loaded, so it is the welcome pane
        // that the restored source will replace.
        QPointer<WelcomePanel> welcome = window.detailArea()->findChild<WelcomePanel*>();
        QVERIFY(welcome);

        Application::showAtStart(window, *f.state, {});
        // A loop at the level of the application's own, which QTest's waits are not:
        // they send deferred deletions of every level explicitly.
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            // Both conditions are needed: until the window is visible the first showing, which
            // does the replacing, is not over.
            if (window.isVisible() && !welcome)
                loop.quit();
        });
        poll.start(10);
        // An upper limit of ten seconds. If the pane is never freed, the loop ends anyway and the
        // check below reports it instead of the test hanging.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(window.isVisible());
        QCOMPARE(f.state->sources().size(), 1);
        QVERIFY2(!welcome, "the replaced pane is still alive with the event loop running");
        // Lets the scan of the restored source finish before the window and the state are
        // destroyed.
        QVERIFY(f.waitUntilIdle());
    }

    void theWindowStartsAtItsDefaultSizeWithAnEmptyTitle()
    {
        WindowFixture f;
        f.openWindow();
        MainWindow& window = *f.window;
        // Compared with the window's own constants, so a change of the default sizes needs no
        // change here.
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
        // QMainWindow asks this function for the menu it shows on a right click on a toolbar; null
        // means that no menu appears.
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
        // Without an active window focusWidget() gives null, so this wait has to come first.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && f.window->sidebar()->isAncestorOf(focused));

        QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), f.window->searchField()->lineEdit());
        // Sent to whichever widget has the focus, as a real key would be. The search field is
        // followed by the sidebar in the tab order, so the next focused widget lies inside it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused = QApplication::focusWidget();
        QVERIFY(focused && f.window->sidebar()->isAncestorOf(focused));
    }

    void aSecondStartBringsTheWindowBack()
    {
        WindowFixture f;
        f.openWindow();
        // Minimizes first, so that bringToFront() has to restore the window as well as activate
        // it.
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
        // Each row gives the x position to drag the divider to and the sidebar width that must
        // result. Positions 0 and 120 both end at the minimum, 230 is taken as it is, and 500 is
        // cut to the maximum.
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
        // QSplitter hides its handle 0; handle 1 is the divider between the sidebar and the detail
        // area.
        QSplitterHandle* handle = splitter->handle(1);
        QTRY_COMPARE(f.window->sidebar()->width(), MainWindow::sidebarIdealWidth);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        // Mouse positions are relative to the handle, which starts at the sidebar's ideal width,
        // so the distance is the target less that width. Target 0 gives a move to the left by the
        // whole width.
        const QPoint by(dragTo - MainWindow::sidebarIdealWidth, 0);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(handle, grip + by);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + by);
        // The hairline's grip area reaches over both sides, so a drag may land a pixel or
        // two off where the pointer let go; the limits hold exactly.
        const int width = f.window->sidebar()->width();
        QVERIFY2(qAbs(width - expected) <= 2, qPrintable(QString::number(width)));
        // The two pixels allowed above do not apply to the limits: a width even one pixel outside
        // the range fails here.
        QVERIFY(width >= MainWindow::sidebarMinimumWidth && width <= MainWindow::sidebarMaximumWidth);
        // The detail area starts right after the divider: no gap, nothing folded away.
        QCOMPARE(f.window->detailArea()->x(), width + splitter->handleWidth());
        QVERIFY(!splitter->isCollapsible(0));
        // Neither side may fold away. This is checked apart from the drag because a collapsible
        // side could vanish when the divider is pulled to the edge.
        QVERIFY(!splitter->isCollapsible(1));
    }

    void sizeAndSidebarWidthComeBackAtTheNextStart()
    {
        WindowFixture f;
        f.openWindow();
        f.window->resize(1000, 600);
        // 240 and 760 make up the new window width of 1000, and 240 lies within the sidebar's
        // range, so the splitter has no reason to adjust it. The next line makes sure of that
        // before the width is relied on.
        f.window->splitter()->setSizes({240, 760});
        QCOMPARE(f.window->sidebar()->width(), 240);
        f.window->close();
        // The first window is destroyed entirely, so the values compared below can only have come
        // back through what was saved. The fixture stays and with it the saved settings.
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
        // The menu bar is compared as a whole, so an added or reordered menu fails the test.
        for (QAction* action : f.window->menuBar()->actions())
            menus << action->text().remove(u'&');
        QCOMPARE(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Edit")}));
        // An exact comparison, including order, separators, mnemonic marks and the kind of dots in
        // a label. Adding a command to the File menu means adding it here too.
        QCOMPARE(itemsOf(menuNamed(*f.window, QStringLiteral("File"))),
                 (QStringList{QStringLiteral("Add Font Folder...|Ctrl+O"), QStringLiteral("Activate Fonts for Document…|"),
                              QStringLiteral("New Collection|Ctrl+Shift+N"),
                              QStringLiteral("-"), QStringLiteral("Refresh Sources|Ctrl+R"), QStringLiteral("-"),
                              QStringLiteral("&Quit|Ctrl+Q")}));
        const QStringList edit = itemsOf(menuNamed(*f.window, QStringLiteral("Edit")));
        // The Edit menu is checked from its end: separator, Deactivate All Fonts, separator, Find
        // Fonts. The entries before them are only looked up by text, so their order is left open.
        QCOMPARE(edit.last(), QStringLiteral("Find Fonts\u2026|Ctrl+Shift+F"));
        QCOMPARE(edit.at(edit.size() - 2), QStringLiteral("-"));
        QCOMPARE(edit.at(edit.size() - 3), QStringLiteral("Deactivate All Fonts|Ctrl+Shift+D"));
        QCOMPARE(edit.at(edit.size() - 4), QStringLiteral("-"));
        for (const char* standard : {"&Undo|Ctrl+Z", "Cu&t|Ctrl+X", "&Copy|Ctrl+C", "&Paste|Ctrl+V", "Select &All|Ctrl+A"})
            QVERIFY2(edit.contains(QString::fromLatin1(standard)), standard);
        // Looks at every action below the window, not just those in the menus, so a sidebar toggle
        // reachable by shortcut alone would be caught too.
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
        // The second press comes before the first collection has been given a name. It must still
        // make a collection, which takes the next free default name, "New Collection 2", and
        // becomes the selected one.
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.state->collections().size(), 2);
        QCOMPARE(f.state->selectedCollection()->name, QStringLiteral("New Collection 2"));

        QSignalSpy indexing(f.state.get(), &AppState::isIndexingChanged);
        QTest::keyClick(f.window.get(), Qt::Key_R, Qt::ControlModifier);
        // The refresh has to be running as soon as the key has been handled, so there is no wait.
        QVERIFY(f.state->isIndexing());

        // Quit closes the window, which ends the application.
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        // Sent from a timer because the key must arrive while exec() is running; quitting is what
        // makes exec() return.
        QTimer::singleShot(0, f.window.get(), [&] { QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!f.window->isVisible());
    }

    void theSearchFieldLeadsIntoTheFontResults()
    {
        // This test needs a real font, because its results are faces read out of the file. Where
        // the font is not installed the test is skipped, not failed.
        if (!TestFonts::available(TestFonts::dejaVuSans()))
            QSKIP("font packages not installed");
        WindowFixture f;
        f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/DejaVu/Sans.ttf"));
        f.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        // One face counted and no update under way. The face count alone could be reached while
        // the index is still being written, and reading faces may take longer than the usual wait,
        // hence 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(f.state->faceIndexProgress().faces == 1 && !f.state->faceIndexProgress().updating, 30000);

        // Ctrl+Shift+F: the font search with an empty field, every face a candidate.
        QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(f.state->isFontSearchOpen());
        // Opening the font search drops the sidebar selection although no query has been typed,
        // just as typing a query does.
        QVERIFY(!f.state->sidebarSelection());
        auto* results = f.window->detailArea()->findChild<SearchResultsView*>();
        QVERIFY(results);
        QTRY_COMPARE(results->fontPage(), SearchResultsView::Page::results);
        QTRY_VERIFY(f.window->searchField()->lineEdit()->hasFocus());

        // Down goes from the field to the first result, Escape back there ends it all.
        QTest::keyClicks(f.window->searchField()->lineEdit(), QStringLiteral("deja"));
        // Folders and fonts are searched separately, and both must be done before Down is pressed,
        // or there might be no first result to go to.
        QTRY_VERIFY(!f.state->isSearchingFonts() && !f.state->isSearchingFolders());
        QTest::keyClick(f.window->searchField()->lineEdit(), Qt::Key_Down);
        QTRY_VERIFY(results->fontList()->hasFocus());
        QCOMPARE(results->fontList()->currentIndex().row(), 0);
        // Up on row 0 leaves the list for the field, and Escape is then handled by the field.
        QTest::keyClick(results->fontList(), Qt::Key_Up);
        QTest::keyClick(f.window->searchField()->lineEdit(), Qt::Key_Escape);
        QVERIFY(!f.state->isSearching());
        QVERIFY(!f.state->isFontSearchOpen());
        // As after any ended search, a source is selected again, so the window is not left without
        // a pane to browse in.
        QTRY_VERIFY(f.state->selectedSource());

        // Choosing a source in the sidebar closes an open font search.
        QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // An open font search counts as searching even while its field is empty.
        QVERIFY(f.state->isSearching());
        f.state->setSidebarSelection(SidebarItem::source(f.state->sources().first().id));
        QVERIFY(!f.state->isFontSearchOpen());
        QVERIFY(!f.state->isSearching());
    }

    void newCollectionOpensItsNameForEditing()
    {
        WindowFixture f;
        QLineEdit* field = openNewCollectionName(f);
        QVERIFY(field);
        // The default name is selected in full, so what is typed next replaces it: the result is
        // "Display" and not the default name with "Display" added.
        QCOMPARE(field->selectedText(), QStringLiteral("New Collection"));
        QTest::keyClicks(field, QStringLiteral("Display"));
        QTest::keyClick(field, Qt::Key_Return);
        // Still one collection: Return finishes the naming of the one already made and does not
        // make another.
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
        // Toggling the folder switches on both fonts inside it, giving the two active fonts that
        // the rest of the test counts down from.
        f.state->toggleActivation(f.node(QStringLiteral("Family"), true));
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->activatedFonts().size(), 2);

        // While a batch runs the command does nothing.
        f.activation->hold();
        // This switches off One.ttf, and the held activation keeps the batch from ending, so the
        // state is certain to be busy when the shortcut comes.
        f.state->toggleActivation(f.node(QStringLiteral("Family/One.ttf")));
        QVERIFY(f.state->isProcessing());
        QTest::keyClick(f.window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        f.activation->release();
        QVERIFY(f.waitUntilIdle());
        // One font is left, 2 less the one toggled. Had the shortcut been stored up and run after
        // the batch, the count would be 0.
        QCOMPARE(f.state->activatedFonts().size(), 1);

        // The same shortcut with nothing running switches off the font that is left.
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
        // Down gives the browser a current row and so an active column; Select All needs one to
        // act on. One row is selected at this point.
        QTest::keyClick(browser, Qt::Key_Down);
        QTRY_COMPARE(browser->columnArea()->columns().size(), 1);
        SingleColumnView* column = browser->columnArea()->columns().first();
        QCOMPARE(column->selectedNodes().size(), 1);
        // Sent to the window, not to the column, so the key has to travel through the menu's
        // shortcut to the part that holds the focus.
        QTest::keyClick(f.window.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(column->selectedNodes().size(), 3);
        // Selecting more rows opens no further level: the path keeps its one entry.
        QCOMPARE(f.state->navigationPath().size(), 1);
    }

    void editCommandsActOnTheFocusedField()
    {
        WindowFixture f;
        f.openWindow();
        QLineEdit* field = f.window->searchField()->lineEdit();
        // The menu's commands act on whatever has the focus, so the field must have it before the
        // first of them is triggered.
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Sans"));
        QMenu* edit = menuNamed(*f.window, QStringLiteral("Edit"));
        // Finds an entry by its text, mnemonic mark included. An unknown text triggers nothing,
        // and the comparison after the call then fails.
        const auto trigger = [&](const QString& text) {
            for (QAction* action : edit->actions()) {
                if (action->text() == text)
                    action->trigger();
            }
        };
        // The three commands build on one another: selecting gives Cut something to remove, and
        // Undo then brings back what Cut removed.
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
        // The answer is arranged before the command is triggered, because the panel opens while
        // trigger() is still running and the test gets no turn until it is closed.
        WindowFixture::answerFolderPanelWithAllIn(f.folder(QStringLiteral("Picks")));
        file->actions().first()->trigger();
        QStringList names;
        for (const FolderSource& source : f.state->sources())
            names << source.name;
        // Sans was added beforehand and keeps its place at the front. The order of the other two
        // is not fixed, so the names are sorted before they are compared. Three names in all also
        // means that Sans was not added twice.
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
        // The event starts out refused, so an accepted one afterwards could only be the window's
        // doing.
        refused.setAccepted(false);
        QApplication::sendEvent(f.window.get(), &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData mime;
        // A folder, a font inside it and a web address together. The folder is reason enough to
        // accept the drag, and it alone becomes a source; the other two are passed over without
        // spoiling the drop.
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
        // Opening for writing creates the file, empty; it has to exist for the copy below to have
        // something to read.
        QVERIFY(looseFile.open(QIODevice::WriteOnly));
        looseFile.close();
        // Builds the menu directly instead of through a drop, so it can be inspected without being
        // shown. The test owns the menu, and the unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(f.window->dropMenu({loose}, {}, false));
        // One entry for each source, and the dropped folder is the only source so far.
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Copy into Dropped"));
        menu->actions().first()->trigger();
        // The copying ends after trigger() has returned. Asking the state's file service also
        // proves that the new file was noticed, not just written.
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
        // Without a source or a collection the detail area shows the welcome panel. The cast gives
        // null for any other pane.
        auto* welcome = qobject_cast<WelcomePanel*>(f.window->detailArea()->paneWidget());
        QVERIFY(welcome);

        // Cancelling adds nothing.
        WindowFixture::answerFolderPanel(QString());
        QTest::mouseClick(welcome->addFolderButton(), Qt::LeftButton);
        // An empty path is how the fixture answers for a cancelled panel.
        QVERIFY(f.state->sources().isEmpty());

        WindowFixture::answerFolderPanel(f.folder(QStringLiteral("Chosen")));
        QTest::mouseClick(welcome->addFolderButton(), Qt::LeftButton);
        QCOMPARE(f.state->sources().size(), 1);
        QCOMPARE(f.state->sources().first().path, f.folder(QStringLiteral("Chosen")));
        // The first source added is selected at once, and so the browser takes the place of the
        // welcome panel.
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
        QCOMPARE(f.window->detailArea()->currentPane(), DetailPane::browser);
        QVERIFY(f.waitUntilIdle());
    }
    // While a text field has the keyboard, Ctrl+Z takes back the typing there and leaves
    // the library alone; elsewhere the same key takes back the library's last change.
    void ctrlZInATextFieldUndoesTheTyping()
    {
        WindowFixture f;
        QLineEdit* rename = openNewCollectionName(f);
        QVERIFY(rename);
        QTest::keyClicks(rename, QStringLiteral("Display"));
        QTest::keyClick(rename, Qt::Key_Z, Qt::ControlModifier);
        // One undo takes back the whole word, not a letter, and restores the default name that the
        // typing had replaced.
        QCOMPARE(rename->text(), QStringLiteral("New Collection"));
        // Had the key reached the library, it would have taken back the creation of the collection
        // and left none.
        QCOMPARE(f.state->collections().size(), 1);
        QTest::keyClicks(rename, QStringLiteral("Text"));
        QTest::keyClick(rename, Qt::Key_Return);
        QTRY_COMPARE(f.state->collections().first().name, QStringLiteral("Text"));
        // The position in the library's undo stack once the renaming is done. It must not move
        // while the search field is being edited.
        const int changes = f.state->undoStack().index();

        QLineEdit* search = f.window->searchField()->lineEdit();
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClicks(search, QStringLiteral("Sans"));
        QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(search->text(), QString());
        // Redo in the field is covered too, since it could just as easily be caught by the
        // library's command.
        QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(search->text(), QStringLiteral("Sans"));
        QCOMPARE(f.state->undoStack().index(), changes);
        QCOMPARE(f.state->collections().first().name, QStringLiteral("Text"));

        // Ends the search before the keyboard leaves the field, so that no running search is mixed
        // up with the undo that follows.
        search->clear();
        f.window->sidebar()->setFocus();
        // The sidebar may pass the focus on to a widget inside it. What matters is that no line
        // edit has it when the key is sent.
        QTRY_VERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QVERIFY(f.waitUntilIdle());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(f.state->collections().first().name, QStringLiteral("New Collection"));
        // The last change was the renaming, so the default name is back and the stack stands one
        // step lower. The collection itself is still there.
        QCOMPARE(f.state->undoStack().index(), changes - 1);
    }

    void dropOutsideTheRowsOffersTheSources_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("item");
        // The modifier decides the wording and whether the original file stays. Both rows pick
        // Sans, the source added second.
        QTest::newRow("copy") << Qt::KeyboardModifiers(Qt::NoModifier) << "Copy into Sans";
        QTest::newRow("move with Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Move into Sans";
    }

    // Fonts dropped from a file manager where no source row or folder column is (here
    // the toolbar) are offered to the sources in a menu at the pointer; the one picked
    // gets them.
    void dropOutsideTheRowsOffersTheSources()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, item);
        WindowFixture f;
        f.touch(QStringLiteral("Serif/Regular.ttf"));
        f.touch(QStringLiteral("Sans/Regular.ttf"));
        f.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Serif"))));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Sans"))));
        const QString loose = f.temp.filePath(QStringLiteral("downloads/Loose.ttf"));
        // QFile does not create missing folders, so the one for the loose file is made first.
        QVERIFY(QDir().mkpath(QFileInfo(loose).path()));
        QFile looseFile(loose);
        QVERIFY(looseFile.open(QIODevice::WriteOnly));
        // Some content, so the check at the end can tell a complete copy from an empty file of the
        // same name.
        looseFile.write("font");
        looseFile.close();

        // The widget under the point takes no drops; the first one up that does is the
        // window, as Qt delivers a drag.
        auto* toolbar = f.window->findChild<QToolBar*>();
        QVERIFY(toolbar);
        // A point four pixels from the toolbar's right end, halfway down, turned into window
        // coordinates as the events need them.
        const QPoint at = toolbar->mapTo(f.window.get(), QPoint(toolbar->width() - 4, toolbar->height() / 2));
        QWidget* target = f.window->childAt(at);
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        QCOMPARE(target, f.window.get());

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(loose)});
        // Both copy and move are on offer, as from a file manager, so the choice between them is
        // left to the modifier.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // Reported to the file manager as a copy either way: it must not remove the file.
        QCOMPARE(drop.dropAction(), Qt::CopyAction);

        // The drop event has already been answered and the menu is awaited afterwards: it must not
        // run inside the drop, which would keep the other program waiting until the user has
        // chosen.
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << action->text();
        // One entry for each source in the order they were added, Serif and then Sans, so the
        // wanted one is last.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.last(), item);
        // The first Down goes to the Serif entry, the second to Sans. The check after them
        // confirms it before Return is pressed.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction()->text(), item);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());

        const QString copy = f.folder(QStringLiteral("Sans/Loose.ttf"));
        // The copy is synced to the disk and its folder listed again, which a loaded
        // machine can make slow.
        QTRY_VERIFY_WITH_TIMEOUT(f.state->fileSystemService()->existingPathsContains(copy), 30000);
        QFile copied(copy);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("font"));
        // The source that was offered but not picked must stay untouched.
        QVERIFY(!QFile::exists(f.folder(QStringLiteral("Serif/Loose.ttf"))));
        // The original is still there after a copy and gone after a move. Since the drop was
        // reported as a copy, it is this program that removes the file.
        QCOMPARE(QFile::exists(loose), modifiers == Qt::NoModifier);
        QVERIFY(f.waitUntilIdle());
    }
    // The Edit menu names what Undo and Redo would take back, except while a text
    // field has the keyboard, where they act on the typing.
    void theEditMenuNamesTheChange()
    {
        WindowFixture f;
        f.touch(QStringLiteral("Serif/Regular.ttf"));
        f.openWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Serif"))));
        QMenu* edit = menuNamed(*f.window, QStringLiteral("Edit"));
        // The texts are brought up to date when the menu is about to open, so the signal is sent
        // by hand instead of opening it. Entries are taken by position, Undo at 0 and Redo at 1,
        // because their texts are what changes.
        const auto shown = [&] {
            Q_EMIT edit->aboutToShow();
            return QStringList{edit->actions().at(0)->text(), edit->actions().at(1)->text()};
        };
        // Takes the keyboard to a place where no text is edited; otherwise the plain names would
        // be shown.
        f.window->sidebar()->setFocus();
        // With nothing to take back again, Redo keeps its plain name.
        QCOMPARE(shown(), (QStringList{QStringLiteral("Undo Add Source"), QStringLiteral("&Redo")}));
        f.state->removeSource(f.state->sources().first());
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(shown(), (QStringList{QStringLiteral("Undo Remove Source"), QStringLiteral("&Redo")}));
        edit->actions().at(0)->trigger();
        QVERIFY(f.waitUntilIdle());
        QCOMPARE(f.state->sources().size(), 1);
        // Undoing the removal brings the source back and moves one step down the stack: the adding
        // is now the change that Undo names, and the removal is the one that Redo names.
        QCOMPARE(shown(), (QStringList{QStringLiteral("Undo Add Source"), QStringLiteral("Redo Remove Source")}));
        f.window->searchField()->lineEdit()->setFocus();
        QTRY_VERIFY(f.window->searchField()->lineEdit()->hasFocus());
        // The library's changes are the same as a moment ago. Only the focus has moved, and that
        // alone brings the plain names back.
        QCOMPARE(shown(), (QStringList{QStringLiteral("&Undo"), QStringLiteral("&Redo")}));
    }
};

QUILLERY_WINDOW_TEST_MAIN(MainWindowTest)
#include "mainwindowtest.moc"
