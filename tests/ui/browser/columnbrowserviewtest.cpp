// SPDX-License-Identifier: GPL-3.0-or-later
#include "browserfixture.h"
#include "../kit/panetesting.h"

#include "ui/browser/breadcrumbbar.h"
#include "ui/browser/breadcrumbbutton.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

// Drives the column browser with clicks, keys, drops and accessibility queries, then checks the
// application state and the widgets against each other. A test either sends input and reads
// navigationPath and activeColumnIndex, or changes the state and reads the columns and crumbs.
// init builds a fresh fixture before each test and each data row, and cleanup destroys it, so
// selections and activations never carry over. Row numbers rest on the source folder "fonts"
// listing A, B and top.ttf in that order, with Deep and then a1.ttf at the top of A. Results that
// arrive through the event loop are awaited with the QTRY macros.
class ColumnBrowserViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrowserFixture> b;

    // Marks the current crumb with " *", so one comparison covers order, text and mark: "fonts"
    // followed by a current "A" gives {"fonts", "A *"}.
    QStringList crumbs() const
    {
        QStringList texts;
        for (const BreadcrumbButton* button : b->browser->breadcrumbBar()->buttons())
            texts << button->text() + (button->isCurrent() ? QStringLiteral(" *") : QString());
        return texts;
    }
    // Whether a crumb replaced by a rebuild is still drawn (its deletion waits for the
    // event loop, which may be a while).
    bool anOldCrumbIsDrawn() const
    {
        // buttons() lists the crumbs in use, while findChildren also returns replaced ones that
        // are still children of the bar. A visible button found only in the second list is a
        // leftover.
        const QList<BreadcrumbButton*> current = b->browser->breadcrumbBar()->buttons();
        for (const BreadcrumbButton* button : b->browser->breadcrumbBar()->findChildren<BreadcrumbButton*>()) {
            if (button->isVisible() && !current.contains(button))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    // Expected texts are English, so the default locale is fixed before a fixture exists.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        // A failed check in init makes Qt Test skip the test function, so the tests can rely on a
        // started browser.
        b = std::make_unique<BrowserFixture>();
        QVERIFY(b->start());
    }
    // Without this, init would build the next fixture while the old one was still alive, because
    // the assignment destroys the old one last.
    void cleanup() { b.reset(); }

    void fontsDroppedOnAColumnAreCopiedIntoItsFolder()
    {
        // The file has the name of a row already in the column, which forces a clash in the target
        // folder.
        const QString dropped = b->f.temp.filePath(QStringLiteral("top.ttf"));
        QFile file(dropped);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(dropped)});
        // value(0) gives null when there is no column, so the pointer is checked before use.
        SingleColumnView* first = b->columns().value(0);
        QVERIFY(first);
        // Starts as the ignore action, so a copy seen afterwards must have been set by the drop.
        Qt::DropAction action = Qt::IgnoreAction;
        // The drag offers both copy and move, and the view has to pick copy. A drag source told
        // "move" may remove its own file.
        QVERIFY(PaneTesting::drop(first->viewport(), QPoint(20, 20), &mime, Qt::CopyAction | Qt::MoveAction, &action));
        QCOMPARE(action, Qt::CopyAction);
        // The name is taken there: the copy gets a number, and shows at once.
        QTRY_COMPARE(first->model()->rowCount(), 4);
        QVERIFY(QFile::exists(dropped));

        // Rows dragged inside the window are no file drop.
        QMimeData text;
        // The text is a valid path to an existing file, yet without URLs the drop must be refused.
        text.setText(dropped);
        QVERIFY(!PaneTesting::drop(first->viewport(), QPoint(20, 20), &text, Qt::CopyAction));
    }

    void withoutASourceNothingIsShown()
    {
        AppState& s = b->state();
        s.setSidebarSelection(std::nullopt);
        // The columns are rebuilt from the cleared selection and stored directly, without going
        // through handleSidebarSelectionChange.
        s.setCachedColumns(s.buildColumns());
        QVERIFY(b->columns().isEmpty());
        QVERIFY(b->browser->breadcrumbBar()->buttons().isEmpty());
    }

    void aSourceShowsItsFirstColumnWithNothingSelected()
    {
        // With an empty path there is one column for the source, its crumb is the current one, and
        // no preview exists because no font is selected.
        QCOMPARE(b->columns().size(), 1);
        QCOMPARE(b->columns().first()->model()->rowCount(), 3);
        QCOMPARE(crumbs(), QStringList{"fonts *"});
        QVERIFY(!b->browser->columnArea()->previewPane());
    }

    void aSourceWithoutFontsShowsOneEmptyColumn()
    {
        AppState& s = b->state();
        const QString empty = b->f.temp.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(empty));
        QVERIFY(b->f.addSourceAndWait(empty));
        // The new source is expected at the end of the list. The path comparison confirms that
        // before its id is used.
        const FolderSource source = s.sources().last();
        QCOMPARE(source.path, empty);
        s.setSidebarSelection(SidebarItem::source(source.id));
        // Setting the selection comes first, since this call has to act on the new source.
        s.handleSidebarSelectionChange();
        // An empty source still has its column, unlike a missing source, which has none.
        QCOMPARE(b->columns().size(), 1);
        QCOMPARE(b->columns().first()->identity(), QStringLiteral("0-empty"));
        QCOMPARE(b->columns().first()->model()->rowCount(), 0);
        QCOMPARE(crumbs(), QStringList{"empty *"});
        // The keys have nothing to move to.
        b->browser->setFocus();
        QTest::keyClick(b->browser.get(), Qt::Key_Down);
        QTest::keyClick(b->browser.get(), Qt::Key_Right);
        QVERIFY(s.navigationPath().isEmpty());
    }

    void aScreenReaderFindsTheRows()
    {
        QAccessibleInterface* browser = QAccessible::queryAccessibleInterface(b->browser.get());
        QVERIFY(browser);
        QCOMPARE(browser->text(QAccessible::Name), QStringLiteral("Font browser"));
        QAccessibleInterface* column = QAccessible::queryAccessibleInterface(b->columns().first());
        QVERIFY(column);
        QCOMPARE(column->text(QAccessible::Name), QStringLiteral("fonts"));
        // Reads the live children on each call, so the same lambda serves before and after the
        // click. Children with a role other than list item are passed over.
        const auto rows = [column] {
            QStringList names;
            for (int i = 0; i < column->childCount(); ++i) {
                QAccessibleInterface* child = column->child(i);
                if (child && child->role() == QAccessible::ListItem)
                    names << child->text(QAccessible::Name);
            }
            return names;
        };
        QCOMPARE(rows(), (QStringList{"A, folder, inactive", "B, folder, inactive", "top.ttf, font, inactive"}));
        // The selected row says so.
        b->click(b->columns().at(0), 1);
        // The interface was fetched before the click, so this also needs the first column's widget
        // to survive the selection.
        QCOMPARE(rows(), (QStringList{"A, folder, inactive", "B, folder, inactive, selected", "top.ttf, font, inactive"}));
    }

    void clickingARowSelectsItAndTheButtonTogglesIt()
    {
        AppState& s = b->state();
        // Without a third argument the click lands on the row itself; passing true aims it at the
        // activation button.
        b->click(b->columns().at(0), 0);
        QCOMPARE(b->pathNames(), QStringList{"A"});
        QCOMPARE(b->columns().size(), 2);
        // The browser takes the focus, not the column that was clicked, because the browser
        // handles the keys.
        QVERIFY(b->browser->hasFocus());
        QCOMPARE(b->columns().at(0)->accessibleName(), QStringLiteral("fonts"));
        QCOMPARE(b->columns().at(1)->accessibleName(), QStringLiteral("A"));

        // The button of a1.ttf in column 1 toggles it and selects nothing.
        b->click(b->columns().at(1), 1, true);
        QTRY_VERIFY(s.activatedFonts().contains(b->f.folder(QStringLiteral("A/a1.ttf"))));
        QCOMPARE(b->pathNames(), QStringList{"A"});
        // The second click must meet a settled state, so the running activation is awaited first.
        QTRY_VERIFY(!s.isProcessing());
        b->click(b->columns().at(1), 1, true);
        QTRY_VERIFY(s.activatedFonts().isEmpty());
    }

    void selectingAFontShowsItsPreviewAfterTheLastColumn()
    {
        AppState& s = b->state();
        b->click(b->columns().at(0), 2);
        QCOMPARE(b->pathNames(), QStringList{"top.ttf"});
        // A font adds no column: only folders in the path do.
        QCOMPARE(b->columns().size(), 1);
        QWidget* preview = b->browser->columnArea()->previewPane();
        QVERIFY(preview);
        // The identity contains the font's id, so it differs from one font to another.
        QCOMPARE(b->browser->columnArea()->previewIdentity(), "preview-" + s.selectedFont()->id());
        QVERIFY(preview->width() >= ColumnArea::preferredPreviewWidth);
        // The preview's left edge has to lie beyond the column's right edge, so the two cannot
        // overlap.
        QVERIFY(preview->geometry().left() > b->columns().at(0)->geometry().right());
        QCOMPARE(crumbs(), (QStringList{"fonts", "top.ttf *"}));

        // Row 1 is the folder B, and selecting a folder takes the preview away.
        b->click(b->columns().at(0), 1);
        QVERIFY(!b->browser->columnArea()->previewPane());
    }

    // Every row starts with nothing selected and column 0 active. The path, active column and
    // sidebar request are the values expected after the last key.
    void keyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("sidebarAsked");
        using K = QList<int>;
        QTest::newRow("down selects the first row") << K{Qt::Key_Down} << QStringList{"A"} << 0 << false;
        // With nothing selected, Up starts from the end of the column, just as Down starts from
        // its beginning.
        QTest::newRow("up selects the last row") << K{Qt::Key_Up} << QStringList{"top.ttf"} << 0 << false;
        QTest::newRow("down, down") << K{Qt::Key_Down, Qt::Key_Down} << QStringList{"B"} << 0 << false;
        // Moving past the first row does not wrap round to top.ttf.
        QTest::newRow("up on the first row stays") << K{Qt::Key_Down, Qt::Key_Up} << QStringList{"A"} << 0 << false;
        // Right selects the first row of the opened folder: Down gives A, then Right gives A, Deep
        // and makes column 1 active.
        QTest::newRow("right enters the folder") << K{Qt::Key_Down, Qt::Key_Right} << QStringList{"A", "Deep"} << 1
                                                 << false;
        QTest::newRow("right, right reaches column 2")
            << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right} << QStringList{"A", "Deep", "d.ttf"} << 2 << false;
        // Left drops d.ttf from the path but keeps Deep selected, so the active column falls from
        // 2 to 1.
        QTest::newRow("left from column 2 goes back one")
            << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << QStringList{"A", "Deep"} << 1 << false;
        // There is no column further left, so the path stays and only the focus moves.
        QTest::newRow("left in column 0 hands over to the sidebar")
            << K{Qt::Key_Down, Qt::Key_Left} << QStringList{"A"} << 0 << true;
        QTest::newRow("right on a font does nothing")
            << K{Qt::Key_Up, Qt::Key_Right} << QStringList{"top.ttf"} << 0 << false;
    }
    void keyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, path);
        QFETCH(int, active);
        QFETCH(bool, sidebarAsked);
        AppState& s = b->state();
        // The spy is connected before the keys, so it counts each change of the request they
        // cause.
        QSignalSpy sidebar(&s, &AppState::shouldFocusSidebarChanged);
        b->browser->setFocus();
        QVERIFY(b->browser->hasFocus());
        for (const int key : keys)
            QTest::keyClick(b->browser.get(), Qt::Key(key));
        QCOMPARE(b->pathNames(), path);
        QCOMPARE(s.activeColumnIndex(), active);
        QCOMPARE(s.shouldFocusSidebar(), sidebarAsked);
        // The browser gives up the focus exactly when it asks for the sidebar.
        QCOMPARE(b->browser->hasFocus(), !sidebarAsked);
        QCOMPARE(sidebar.count(), sidebarAsked ? 1 : 0);
        // The columns follow the path: one per folder in it, plus the source's.
        QCOMPARE(b->columns().size(), 1 + std::count_if(s.navigationPath().cbegin(), s.navigationPath().cend(),
                                                        [](const FontNode& n) { return n.isDirectory(); }));
    }

    // Typed text is sent after the keys, so a row that uses both can select something first and
    // then type.
    void moreKeysMoveInTheActiveColumn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("selected");
        using K = QList<int>;
        QTest::newRow("end") << QString() << K{Qt::Key_End} << QStringLiteral("top.ttf");
        QTest::newRow("end, home") << QString() << K{Qt::Key_End, Qt::Key_Home} << QStringLiteral("A");
        // Down selects A, and the page step is cut off at row 2 instead of running past the end.
        QTest::newRow("page down stops at the last row") << QString() << K{Qt::Key_Down, Qt::Key_PageDown}
                                                         << QStringLiteral("top.ttf");
        QTest::newRow("typing a name's start") << QStringLiteral("to") << K{} << QStringLiteral("top.ttf");
        QTest::newRow("typing ignores case") << QStringLiteral("b") << K{} << QStringLiteral("B");
        // Home selects A first; otherwise an unchanged selection would be an empty path.
        QTest::newRow("no match changes nothing") << QStringLiteral("x") << K{Qt::Key_Home} << QStringLiteral("A");
    }
    void moreKeysMoveInTheActiveColumn()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        b->browser->setFocus();
        for (const int key : keys)
            QTest::keyClick(b->browser.get(), Qt::Key(key));
        if (!typed.isEmpty())
            QTest::keyClicks(b->browser.get(), typed);
        QCOMPARE(b->pathNames(), QStringList{selected});
    }

    void theSidebarCanHandTheKeyboardBack()
    {
        AppState& s = b->state();
        b->browser->clearFocus();
        QVERIFY(!b->browser->hasFocus());
        // Raising the request moves the focus within this call, so nothing is awaited. The browser
        // then lowers the flag, which lets a later request count as a change again.
        s.setShouldFocusBrowser(true);
        QVERIFY(b->browser->hasFocus());
        QVERIFY(!s.shouldFocusBrowser());
    }

    void crumbsCutThePath()
    {
        AppState& s = b->state();
        // Each click opens the column that the next one uses, so their order matters: A, then
        // Deep, then d.ttf.
        b->click(b->columns().at(0), 0);
        b->click(b->columns().at(1), 0);
        b->click(b->columns().at(2), 0);
        QCOMPARE(crumbs(), (QStringList{"fonts", "A", "Deep", "d.ttf *"}));

        // The crumb of a folder in the middle keeps it selected and activates its contents.
        b->browser->breadcrumbBar()->buttons().at(1)->click();
        // Crumb 0 is the source, so crumb n stands for entry n - 1 of the path and makes n the
        // active index. Crumb 1 therefore keeps only A and activates column 1.
        QCOMPARE(b->pathNames(), QStringList{"A"});
        QCOMPARE(s.activeColumnIndex(), 1);
        QCOMPARE(b->columns().size(), 2);
        QCOMPARE(crumbs(), (QStringList{"fonts", "A *"}));

        // The crumb of a font points the active index past the last column; the font's
        // column still draws as the active one.
        b->click(b->columns().at(1), 1);
        b->browser->breadcrumbBar()->buttons().at(2)->click();
        QCOMPARE(b->pathNames(), (QStringList{"A", "a1.ttf"}));
        // The last column has index 1 here, so index 2 names no column at all.
        QCOMPARE(s.activeColumnIndex(), 2);
        QCOMPARE(b->columns().size(), 2);
        QVERIFY(b->columns().at(1)->columnModel()->isInActiveColumn());
        QVERIFY(!b->columns().at(0)->columnModel()->isInActiveColumn());

        // The source's crumb stands for no path entry, so it empties the path.
        b->browser->breadcrumbBar()->buttons().at(0)->click();
        QVERIFY(s.navigationPath().isEmpty());
        QCOMPARE(s.activeColumnIndex(), 0);
        QCOMPARE(b->columns().size(), 1);
        QCOMPARE(crumbs(), QStringList{"fonts *"});
        // The crumbs replaced by that click are not drawn, even before they are deleted.
        QVERIFY(!anOldCrumbIsDrawn());
        // A second rebuild, this time from a row click, must hide its replaced crumbs as well.
        b->click(b->columns().at(0), 0);
        QVERIFY(!anOldCrumbIsDrawn());
        QTRY_VERIFY(b->browser->breadcrumbBar()->buttons().at(1)->isVisible());
    }

    void longCrumbsShortenInsteadOfWideningTheWindow()
    {
        // Sixty wide letters need far more than the 300 pixels given to the browser below.
        const QString name = QString(60, u'W');
        b->f.touch(name + QStringLiteral("/x.ttf"));
        QVERIFY(b->f.refreshAndWait());
        // The folder exists as a row only after the refresh, and it is selected in column 0
        // through the state instead of by a click.
        b->state().selectNode(FontNode::fromPath(b->f.folder(name), true), 0);
        b->browser->resize(300, 400);
        // A larger minimum would let the crumb's text push the window wider than 300 pixels.
        QVERIFY(b->browser->minimumSizeHint().width() < 300);
        // A width below the size hint means the crumb was squeezed. The layout may run later, so
        // this is awaited.
        QTRY_VERIFY(b->browser->breadcrumbBar()->buttons().last()->width()
                    < b->browser->breadcrumbBar()->buttons().last()->sizeHint().width());
    }

    void spaceAndTheMenuKeyActOnTheSelection()
    {
        AppState& s = b->state();
        b->browser->setFocus();
        // Up on an empty selection picks the last row, the font top.ttf.
        QTest::keyClick(b->browser.get(), Qt::Key_Up);
        QTest::keyClick(b->browser.get(), Qt::Key_Space);
        QTRY_VERIFY(s.activatedFonts().contains(b->f.folder(QStringLiteral("top.ttf"))));
        QTRY_VERIFY(!s.isProcessing());

        // A keyboard event with null positions gives no row to aim at, so the menu has to come
        // from the selection.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(b->browser.get(), &event);
        // sendEvent returns while the menu is open, which works only if the menu is shown without
        // blocking.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // Index 2 follows the file manager entry and a separator. It offers deactivation because
        // Space has just activated the font.
        QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("Deactivate Font"));
        menu->close();
        // An open popup would catch input meant for later tests.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void aSecondaryClickOpensTheNodeMenu()
    {
        SingleColumnView* column = b->columns().at(0);
        // Row 2 is top.ttf, so the expected titles are those of an inactive font.
        const QPoint at = b->rowPoint(column, 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, column->viewport()->mapToGlobal(at));
        QApplication::sendEvent(column->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // Separators are recorded as "-", so the grouping is checked along with the texts.
        QStringList titles;
        for (const QAction* action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(titles, (QStringList{"Show in File Manager", "-", "Activate Font", "-", "Add to Comparison"}));
        // A secondary click does not select.
        QVERIFY(b->state().navigationPath().isEmpty());
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The menu's actions must go away with it, or each opened menu would leave some behind.
        QTRY_COMPARE(b->menus.actionCount(), 0);
    }
};

QTEST_MAIN(ColumnBrowserViewTest)
#include "columnbrowserviewtest.moc"
