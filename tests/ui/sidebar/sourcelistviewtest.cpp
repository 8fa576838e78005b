// SPDX-License-Identifier: GPL-3.0-or-later
#include "panetesting.h"
#include "testappstate.h"
#include "testfonts.h"

#include "scanning/filesystemservice.h"
#include "ui/kit/colors.h"
#include "ui/menus/menuactionhandler.h"
#include "ui/sidebar/renamefield.h"
#include "ui/sidebar/sectionheader.h"
#include "ui/sidebar/sidebardelegate.h"
#include "ui/sidebar/sidebarmodel.h"
#include "ui/sidebar/sidebarrowlayout.h"
#include "ui/sidebar/sourcelistview.h"

#include <QAccessible>
#include <QCoroTask>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sidebar in a window beside a line edit that can take the focus away.
struct SidebarWindow
{
    // The state is only borrowed and must outlive the window, which the tests ensure by creating
    // their TestAppState first. Both children belong to the window, so the raw pointers need no
    // delete. Activating the window matters for the tests that check keyboard focus.
    explicit SidebarWindow(AppState& state)
    {
        auto* layout = new QVBoxLayout(&window);
        view = new SourceListView(state, handler, &window);
        other = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        window.resize(280, 640);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QModelIndex row(int r) const { return view->sidebarModel()->index(r); }
    // In viewport coordinates, and worked out at each call, since rows move when the state changes
    // or the list scrolls.
    QPoint centre(int r) const { return view->visualRect(row(r)).center(); }
    // Item views receive mouse events on their viewport, so the click is sent there and not to the
    // view itself.
    void click(int r) const { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(r)); }
    // Null while no rename is open. The field comes and goes with each rename, so tests look it up
    // every time instead of keeping the pointer.
    RenameField* field() const { return view->findChild<RenameField*>(); }

    // Declared before the window on purpose: members are destroyed in reverse order, so the view,
    // which was given this handler, goes first.
    MenuActionHandler handler;
    QWidget window;
    SourceListView* view = nullptr;
    QLineEdit* other = nullptr;
};

// Every interface below root, depth first, as a screen reader walks the tree.
QList<QAccessibleInterface*> accessibleTree(QAccessibleInterface* root)
{
    // The result starts with root itself. A null child is skipped, since an interface may report a
    // count that includes children it cannot deliver.
    QList<QAccessibleInterface*> all{root};
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i))
            all += accessibleTree(child);
    }
    return all;
}

// Flattens a menu into one list that can be compared in a single check, with "-" for each
// separator so that the grouping is checked along with the order.
QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// Runs the sidebar view as a user would: clicks, keys, drags, context menus and a screen reader's
// interfaces go in, and the results are read back from AppState, the selection model or the
// painted pixels. Each test owns a fresh TestAppState and a SidebarWindow on top of it. Rows are
// addressed by number, counted from the Sources header at 0; with no source the first collection
// is at 2, and each source moves it down by one.
class SourceListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The empty state depends on listed items and not on rows, as the two headers are always
    // present. It has to go when the first collection comes and return when the last one is
    // deleted.
    void emptyStateUntilSomethingIsListed()
    {
        TestAppState f;
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(w.view->isEmptyStateShown());
        // The headers and their buttons stay usable under the panel.
        QVERIFY(w.view->sourcesHeader()->isVisible());
        QCOMPARE(w.view->sourcesHeader()->button()->toolTip(), QStringLiteral("Add a font folder source"));
        QCOMPARE(w.view->collectionsHeader()->button()->accessibleName(), QStringLiteral("New Collection"));
        f.state->createCollection(QStringLiteral("Only"));
        QVERIFY(!w.view->isEmptyStateShown());
        // Creating a collection also selects it, and the view's selection follows the state
        // without a click.
        QCOMPARE(w.view->selectionModel()->selectedRows().size(), 1);
        f.state->deleteCollection(f.state->collections().first());
        QVERIFY(w.view->isEmptyStateShown());
        // With no source and no other collection left there is nothing to fall back to, so the
        // selection becomes empty in the state and in the view.
        QVERIFY(!f.state->sidebarSelection());
        QVERIFY(w.view->selectionModel()->selectedRows().isEmpty());
    }

    // A screen reader finds the empty state's texts on the list, while it shows.
    void screenReadersFindTheEmptyState()
    {
        TestAppState f;
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.view);
        QVERIFY(list);
        const QString described = list->text(QAccessible::Description);
        QVERIFY2(described.contains(QStringLiteral("No Sources"))
                     && described.contains(QStringLiteral("Click the + button to add a font folder.")),
                 qPrintable(described));
        f.state->createCollection(QStringLiteral("Only"));
        // Asked through the interface fetched earlier, so the description has to follow the list's
        // present state; once an item is listed the text is empty and a reader stops announcing
        // the panel.
        QCOMPARE(list->text(QAccessible::Description), QString());
    }

    // The open rename field is where the keyboard is, for a screen reader too: it is
    // the focus, it is in the tree under the list, and the list says so.
    void screenReadersReachTheRenameField()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("Old"));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.view);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w.window);
        QVERIFY(list && window);
        // Collects the tree anew on each call, because interfaces come and go with rows and
        // editors, and matches role and name together so that a label with the same text does not
        // count.
        const auto findByName = [&](const QString& name, QAccessible::Role role) {
            const QList<QAccessibleInterface*> all = accessibleTree(window);
            return std::any_of(all.begin(), all.end(), [&](QAccessibleInterface* i) {
                return i->role() == role && i->text(QAccessible::Name) == name;
            });
        };
        // The rows, and the header rows' buttons on them.
        QVERIFY(findByName(QStringLiteral("Old, 0 fonts \u00b7 0 items"), QAccessible::ListItem));
        QVERIFY(findByName(QStringLiteral("New Collection"), QAccessible::Button));

        auto menu(w.view->contextMenuFor(w.row(2)));
        QVERIFY(menu);
        // Rename is the first entry of a collection's menu; triggering the action opens the field
        // without showing the menu.
        menu->actions().first()->trigger();
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        // Starts from the widget that has the keyboard focus, as a platform bridge would, and then
        // checks that this is the rename field.
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QVERIFY(field);
        QCOMPARE(field->object(), w.field());
        QCOMPARE(field->role(), QAccessible::EditableText);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Rename collection"));
        QCOMPARE(field->text(QAccessible::Value), QStringLiteral("Old"));
        QVERIFY(field->state().focused && field->state().editable);
        // The window and the list must both name the field as the focused descendant; a reader
        // that walks down from either one would otherwise end on the row.
        QCOMPARE(window->focusChild(), field);
        QCOMPARE(list->focusChild(), field);
        // Each parent on the way up lists the child it was reached from.
        QAccessibleInterface* below = field;
        // Climbs from the field to the window and checks every link in both directions: the parent
        // must give an index for the child, and that index must lead back to the same child. A
        // chain that ends before the window makes up null and fails the check instead of crashing.
        for (QAccessibleInterface* up = field->parent(); below != window; below = up, up = up->parent()) {
            QVERIFY(up);
            const int at = up->indexOfChild(below);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 is not a child of %2").arg(below->text(QAccessible::Name),
                                                                                       up->text(QAccessible::Name))));
            QCOMPARE(up->child(at), below);
        }

        QTest::keyClick(w.field(), Qt::Key_Escape);
        // The field may be hidden first and deleted later, so either one counts as closed.
        QTRY_VERIFY(!w.field() || !w.field()->isVisible());
        // After Escape the focus goes back from the editor to the row, which must be reported as
        // both focused and selected. It is child 2 because the header rows count as children too.
        QAccessibleInterface* row = list->focusChild();
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Old, 0 fonts \u00b7 0 items"));
        QVERIFY(row->state().focused && row->state().selected);
        QCOMPARE(list->indexOfChild(row), 2);
        QCOMPARE(row->parent(), list);
    }

    // The list is a table of one column to a screen reader: it says which row of how
    // many, and selecting a row through it selects it in the sidebar.
    void screenReadersSelectThroughTheTable()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("Alpha"));
        f.state->createCollection(QStringLiteral("Beta"));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.view);
        QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
        QVERIFY(table);
        QCOMPARE(table->rowCount(), w.view->model()->rowCount());
        QCOMPARE(table->columnCount(), 1);
        // The row is searched by its accessible name, which continues with the counts after a
        // comma, so "Beta, " matches the whole name and not a longer one that begins the same way.
        int betaRow = -1;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->cellAt(r, 0)->text(QAccessible::Name).startsWith(QStringLiteral("Beta, ")))
                betaRow = r;
        }
        QVERIFY(betaRow >= 0);
        QAccessibleInterface* beta = table->cellAt(betaRow, 0);
        QVERIFY(beta->tableCellInterface());
        QCOMPARE(beta->tableCellInterface()->rowIndex(), betaRow);
        QCOMPARE(beta->tableCellInterface()->table(), list);
        QCOMPARE(list->indexOfChild(beta), betaRow);

        // Selecting through the interface has to reach AppState, not just the view's own
        // highlight, so the state is checked first and the table's answer after it.
        QVERIFY(table->selectRow(betaRow));
        const FontCollection& chosen = *std::find_if(f.state->collections().begin(), f.state->collections().end(),
                                                     [](const FontCollection& c) { return c.name == u"Beta"; });
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::collection(chosen.id));
        QCOMPARE(table->selectedRows(), QList<int>{betaRow});
        QVERIFY(beta->tableCellInterface()->isSelected());
        // A header row is no choice.
        QVERIFY(!table->selectRow(w.view->sidebarModel()->collectionsHeaderRow()));
        // The refused request must also leave the earlier selection alone instead of clearing it.
        QCOMPARE(table->selectedRows(), QList<int>{betaRow});
    }

    // The header's button creates a collection, selects it and opens its name for editing in one
    // click. The new entry is placed first in the list whatever its name, so "New Collection"
    // stands before "Aardvark" until a rename sorts the list.
    void newCollectionOpensTheRenameField()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("Aardvark"));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTest::mouseClick(w.view->collectionsHeader()->button(), Qt::LeftButton);
        QCOMPARE(f.state->collections().first().name, QStringLiteral("New Collection"));
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::collection(f.state->collections().first().id));
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        QCOMPARE(w.field()->text(), QStringLiteral("New Collection"));
        // The whole name is selected, so that the first key typed replaces it.
        QCOMPARE(w.field()->selectedText(), QStringLiteral("New Collection"));
        QTest::keyClick(w.field(), Qt::Key_Escape);
        QTRY_VERIFY(!w.field() || !w.field()->isVisible());
        // Escape gives up the rename only; the collection that was created stays, under its
        // default name.
        QCOMPARE(f.state->collections().first().name, QStringLiteral("New Collection"));

        QTest::mouseClick(w.view->collectionsHeader()->button(), Qt::LeftButton);
        // The default name is taken by now, so the next one gets the number 2 and again goes to
        // the front of the list.
        QCOMPARE(f.state->collections().first().name, QStringLiteral("New Collection 2"));
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        QCOMPARE(w.field()->text(), QStringLiteral("New Collection 2"));
    }

    // Each row gives what is typed, how the field is closed and the name expected in the state.
    // Return and loss of focus both commit, Escape does not, and a committed blank name counts as
    // no change.
    void renameFieldOutcomes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Return commits") << "Display" << "return" << "Display";
        QTest::newRow("Escape cancels") << "Display" << "escape" << "Old";
        QTest::newRow("losing focus commits") << "Display" << "focus" << "Display";
        QTest::newRow("blank keeps the old name") << "   " << "return" << "Old";
        QTest::newRow("padded name is trimmed") << "  Display\t" << "return" << "Display";
    }
    // Opens the field, types over the old name and closes the field in the way the data row asks
    // for. The view's selection is checked as well, because a rename can rebuild the rows under
    // it.
    void renameFieldOutcomes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, expected);
        TestAppState f;
        f.state->createCollection(QStringLiteral("Old"));
        SidebarWindow w(*f.state);
        // The window must be active, not merely exposed: without that no widget gets the keyboard
        // focus and the wait for the field would time out.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Rename from the row's context menu, as a user would.
        auto menu(w.view->contextMenuFor(w.row(2)));
        QVERIFY(menu);
        menu->actions().first()->trigger();
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        // Since the old name is selected in full, the typed text replaces it; "Display" does not
        // become "OldDisplay".
        QCOMPARE(w.field()->selectedText(), QStringLiteral("Old"));
        QTest::keyClicks(w.field(), typed);
        // The third way, focus, moves the focus to the line edit next to the list, the way a click
        // elsewhere would.
        if (how == u"return")
            QTest::keyClick(w.field(), Qt::Key_Return);
        else if (how == u"escape")
            QTest::keyClick(w.field(), Qt::Key_Escape);
        else
            w.other->setFocus(Qt::MouseFocusReason);
        // Waits for the field to close before reading the name, so that the outcome is final in
        // the cases that expect "Old" as well.
        QTRY_VERIFY(!w.field() || !w.field()->isVisible());
        QCOMPARE(f.state->collections().first().name, expected);
        // The rename re-sorts and rebuilds the rows; the selection stays on the collection.
        QCOMPARE(w.view->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(w.view->selectionModel()->selectedRows().first().row(), 2);
    }

    // Redrawing a row under an open editor normally makes an item view load the model's value into
    // the editor again. Typing the name in two halves around a refresh shows that this does not
    // happen here: "Disp" and "lay" have to come out as "Display".
    void aRefreshDuringTheRenameKeepsWhatWasTyped()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        f.state->createCollection(QStringLiteral("Old"));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Sources, One, Collections, Old: the source moves the collection to row 3.
        auto menu(w.view->contextMenuFor(w.row(3)));
        QVERIFY(menu);
        menu->actions().first()->trigger();
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        QTest::keyClicks(w.field(), QStringLiteral("Disp"));
        // The counts of every row are redrawn when the scan is applied.
        QVERIFY(f.refreshAndWait());
        QTest::keyClicks(w.field(), QStringLiteral("lay"));
        QTest::keyClick(w.field(), Qt::Key_Return);
        QTRY_COMPARE(f.state->collections().first().name, QStringLiteral("Display"));
    }

    // The window is destroyed while the rename field is still open. The inner block ends the
    // window's life first and leaves the TestAppState alive, so that the committed name can still
    // be read.
    void closingTheWindowCommitsTheOpenRename()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("Middle"));
        {
            SidebarWindow w(*f.state);
            QVERIFY(QTest::qWaitForWindowActive(&w.window));
            QTest::mouseClick(w.view->collectionsHeader()->button(), Qt::LeftButton);
            QTRY_VERIFY(w.field() && w.field()->hasFocus());
            // The typed name sorts after "Middle", so the commit moves rows while the
            // window goes away.
            QTest::keyClicks(w.field(), QStringLiteral("Zebra"));
        }
        QCOMPARE(f.state->collections().size(), 2);
        // The new collection was first in the list when it was created; as "Zebra" it is last, so
        // the name was stored and the list sorted during the teardown.
        QCOMPARE(f.state->collections().last().name, QStringLiteral("Zebra"));
    }

    // Goes through the collection menu in its two forms. The entry for removing an icon appears
    // only when one is set, which moves the entries behind it, so the tests take them from the
    // front or the back where they can.
    void collectionMenuItems()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("Plain"));
        SidebarWindow w(*f.state);
        auto plain(w.view->contextMenuFor(w.row(2)));
        QCOMPARE(actionTexts(plain.get()),
                 (QStringList{"Rename", "Set Custom Icon\u2026", "-", "Delete Collection"}));
        // A header row gets no menu at all; contextMenuFor returns null and callers have to check
        // for it.
        QVERIFY(!w.view->contextMenuFor(w.row(0)));

        const QString png = PaneTesting::writePng(f.temp.filePath(QStringLiteral("icon.png")), Qt::red);
        f.state->setCollectionIcon(f.state->collections().first().id, png);
        // Menus are built for the state at the time of the call, so a new one is needed after the
        // icon is set; the earlier one still has four entries.
        auto decorated(w.view->contextMenuFor(w.row(2)));
        QCOMPARE(actionTexts(decorated.get()),
                 (QStringList{"Rename", "Set Custom Icon\u2026", "Remove Custom Icon", "-", "Delete Collection"}));
        // Index 2 is "Remove Custom Icon" in the list just compared, after Rename and Set Custom
        // Icon.
        decorated->actions().at(2)->trigger();
        QVERIFY(!f.state->collections().first().iconPath);

        auto again(w.view->contextMenuFor(w.row(2)));
        // The last entry deletes at once: the list is checked right after the trigger, with no
        // dialog and no wait between.
        again->actions().last()->trigger();
        QVERIFY(f.state->collections().isEmpty());
    }

    // A source has neither Rename nor icon entries, as its row stands for a folder on disk. Its
    // last entry takes the source out of the list, and with nothing else listed the empty state
    // comes back.
    void sourceRowsCarryTheSourceMenu()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        SidebarWindow w(*f.state);
        auto menu(w.view->contextMenuFor(w.row(1)));
        QVERIFY(menu);
        QCOMPARE(actionTexts(menu.get()),
                 (QStringList{"Show in File Manager", "-", "License Status", "-", "Remove Source"}));
        menu->actions().last()->trigger();
        QTRY_VERIFY(f.state->sources().isEmpty());
        QTRY_VERIFY(w.view->isEmptyStateShown());
    }

    // Covers the choice of icon: a readable custom image wins, then the name Favorites in any
    // letter case gives amber, and everything else gives purple. Five cases run in both palettes
    // and two SVG cases depend on the palette, which makes 12 rows.
    void iconRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("iconKind");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("expected");
        const QColor amber = Colors::amber();
        const QColor purple = Colors::purple();
        const QColor blue(0x20, 0x60, 0xc0);
        // Each channel of the blue taken from 0xff: 0x20 becomes 0xdf, 0x60 becomes 0x9f and 0xc0
        // becomes 0x3f.
        const QColor invertedBlue(0xdf, 0x9f, 0x3f);
        for (const bool dark : {false, true}) {
            const char* look = dark ? "dark" : "light";
            QTest::addRow("Favorites, no icon, %s", look) << "Favorites" << "none" << dark << amber;
            QTest::addRow("fAVORITES, no icon, %s", look) << "fAVORITES" << "none" << dark << amber;
            QTest::addRow("other, no icon, %s", look) << "Serif" << "none" << dark << purple;
            // The PNG keeps its own colour in both palettes; only the SVG rows below expect an
            // inverted one, and only in light.
            QTest::addRow("Favorites with PNG, %s", look) << "Favorites" << "png" << dark << blue;
            // An icon file that cannot be read as an image falls back to the standard icon for the
            // name instead of leaving the slot empty.
            QTest::addRow("other with broken icon, %s", look) << "Serif" << "broken" << dark << purple;
        }
        QTest::newRow("SVG inverted in light") << "Serif" << "svg" << false << invertedBlue;
        QTest::newRow("SVG unchanged in dark") << "Serif" << "svg" << true << blue;
    }
    // Renders the real view and counts pixels of the expected colour where the delegate puts the
    // icon, so the icon choice, the palette and the painting are tested together.
    void iconRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, iconKind);
        QFETCH(bool, dark);
        QFETCH(QColor, expected);
        TestAppState f;
        f.state->createCollection(name);
        const QColor blue(0x20, 0x60, 0xc0);
        QString icon;
        if (iconKind == u"png")
            icon = PaneTesting::writePng(f.temp.filePath(QStringLiteral("i.png")), blue);
        else if (iconKind == u"svg")
            icon = PaneTesting::writeSvg(f.temp.filePath(QStringLiteral("i.svg")), blue);
        else if (iconKind == u"broken") {
            // The path exists and has an image suffix, but the content is plain text, so the
            // fallback is reached when the image is decoded and not because the file is absent.
            icon = f.temp.filePath(QStringLiteral("i.png"));
            QFile file(icon);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not an image");
        }
        // The "none" rows leave the path empty, and the collection then keeps its standard icon.
        if (!icon.isEmpty())
            f.state->setCollectionIcon(f.state->collections().first().id, icon);
        SidebarWindow w(*f.state);
        w.view->setPalette(PaneTesting::palette(dark));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QImage image = PaneTesting::grabAt1x(w.view->viewport());
        // The slot comes from the delegate's own layout for the row, so the test follows a change
        // in metrics. It is widened by 3 pixels on each side for icons that reach slightly beyond
        // the rectangle.
        const QRect slot = SidebarDelegate::layoutFor(w.view->visualRect(w.row(2))).icon.adjusted(-3, -3, 3, 3);
        // A small number of matching pixels is enough, as thin lines and smoothed edges leave few
        // of them in the exact colour.
        QVERIFY2(PaneTesting::countColor(image, slot, expected, 30) >= 12,
                 qPrintable(QStringLiteral("expected %1 in the icon slot").arg(expected.name())));
    }

    // Feeds one collection with the kinds of data a drop can carry: a plain path, a list of URLs
    // and text of several lines. The member list grows across the steps from 1 to 4 to 6, so each
    // step depends on the ones before it.
    void dropsOntoACollection()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Lib/a.ttf"));
        const QString b = f.touch(QStringLiteral("Lib/Sub/b.otf"));
        const QString notes = f.touch(QStringLiteral("Lib/notes.txt"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        f.state->createCollection(QStringLiteral("Target"));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Sources 0, Lib 1, Collections 2, Target 3. Adding members inserts no row, so the point
        // stays valid for the whole test.
        const QPoint onCollection = w.centre(3);
        // Reads the list anew at each call, since every drop changes it.
        const auto members = [&] { return f.state->collections().first().members; };

        // A path as plain text, as the browser and the collection pane offer it.
        QMimeData text;
        text.setText(a);
        Qt::DropAction action = Qt::IgnoreAction;
        // The drag offers both copy and move, and the view has to settle on copy, because with a
        // move the source may remove its file afterwards.
        QVERIFY(PaneTesting::drop(w.view->viewport(), onCollection, &text, Qt::CopyAction | Qt::MoveAction, &action));
        QCOMPARE(action, Qt::CopyAction);
        // The second value marks a folder: it is false for this file and true for the dropped
        // folder Sub further down.
        QCOMPARE(members(), (QList<CollectionMember>{{a, false}}));
        // The same path again changes nothing.
        QVERIFY(PaneTesting::drop(w.view->viewport(), onCollection, &text, Qt::CopyAction));
        // A repeated path is still an accepted drop, so the return value is true, but the members
        // stay without duplicates.
        QCOMPARE(members().size(), 1);

        // A file manager's drop: several URLs, one of them gone, one a folder, one not a font.
        QMimeData urls;
        urls.setUrls({QUrl::fromLocalFile(f.folder(QStringLiteral("Lib/Sub"))),
                      QUrl::fromLocalFile(f.temp.filePath(QStringLiteral("gone.ttf"))), QUrl::fromLocalFile(notes),
                      QUrl::fromLocalFile(b)});
        urls.setText(QStringLiteral("ignored when URLs are present"));
        // Taken just before the drop, because earlier steps have already put entries on the stack.
        const qsizetype undoSteps = f.state->undoStack().count();
        QVERIFY(PaneTesting::drop(w.view->viewport(), onCollection, &urls, Qt::CopyAction));
        // The whole drop is one change, taken back with one undo.
        QCOMPARE(f.state->undoStack().count(), undoSteps + 1);
        // The missing file is left out and the others keep the order of the URLs. The text file
        // becomes a member although it is no font, and b.otf is stored on its own although the
        // folder Sub already contains it. The text set beside the URLs adds nothing.
        QCOMPARE(members(), (QList<CollectionMember>{{a, false},
                                                     {f.folder(QStringLiteral("Lib/Sub")), true},
                                                     {notes, false},
                                                     {b, false}}));
        // The fonts are a.ttf and b.otf: the second is reached through Sub and directly but
        // counted once, and the text file is not counted.
        QCOMPARE(f.state->allFontsInCollection(f.state->collections().first()).size(), 2);

        // Text of several lines: a path per line, file URLs read as such.
        const QString c = f.touch(QStringLiteral("Lib/c.ttf"));
        const QString d = f.touch(QStringLiteral("Lib/d.ttf"));
        QMimeData lines;
        // Mixes a file URL with a bare path, and a CRLF line end with a plain one. The closing
        // line break must not count as a third, empty path.
        lines.setText(QUrl::fromLocalFile(c).toString() + QStringLiteral("\r\n") + d + QStringLiteral("\n"));
        QVERIFY(PaneTesting::drop(w.view->viewport(), onCollection, &lines, Qt::CopyAction));
        // Four members from before and two new ones, appended in the order of the lines.
        QCOMPARE(members().size(), 6);
        QCOMPARE(members().at(4).path, c);
        QCOMPARE(members().at(5).path, d);
        // Lets the indexing of the new members finish before the last step.
        QTRY_VERIFY(!f.state->isIndexing());

        // Nothing that exists: accepted as a drop, nothing added.
        QMimeData missing;
        // One absolute path without a file and one relative path; neither may become a member, so
        // the count stays at 6.
        missing.setText(f.temp.filePath(QStringLiteral("gone.ttf")) + QStringLiteral("\nrelative/a.ttf"));
        PaneTesting::drop(w.view->viewport(), onCollection, &missing, Qt::CopyAction);
        QCOMPARE(members().size(), 6);
    }

    // Refused drops are those that offer only a move and those on rows that cannot hold a font.
    // The same text is accepted as a copy on a collection, so the refusal comes from the action or
    // the place and not from the data.
    void dropsThatAreRefused()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Lib/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        f.state->createCollection(QStringLiteral("Target"));
        SidebarWindow w(*f.state);
        // The drop points come from the rows' rectangles, so the list has to be laid out on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QMimeData text;
        text.setText(a);
        // A move would let the dragging program delete its file afterwards.
        QVERIFY(!PaneTesting::drop(w.view->viewport(), w.centre(3), &text, Qt::MoveAction));
        // Plain text onto a source row or the Collections header is not taken.
        QVERIFY(!PaneTesting::drop(w.view->viewport(), w.centre(1), &text, Qt::CopyAction));
        QVERIFY(!PaneTesting::drop(w.view->viewport(), w.centre(2), &text, Qt::CopyAction));
        // A refusal must also have no side effect: no member was added and no source was made from
        // the file.
        QVERIFY(f.state->collections().first().members.isEmpty());
        QCOMPARE(f.state->sources().size(), 1);
    }

    // Forty collections and two headers are more than the 640 pixel window can show, which gives
    // the list something to scroll to.
    void aDragNearTheBottomScrollsALongList()
    {
        TestAppState f;
        for (int i = 0; i < 40; ++i)
            f.state->createCollection(QStringLiteral("C%1").arg(i));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // The collection created last is selected, so the view may have scrolled to it; the test
        // needs a known start.
        w.view->scrollToTop();
        QCOMPARE(w.view->verticalScrollBar()->value(), 0);
        QMimeData text;
        text.setText(f.touch(QStringLiteral("a.ttf")));
        // Four pixels above the lower edge, well inside the zone in which a drag makes an item
        // view scroll.
        const QPoint nearBottom(40, w.view->viewport()->height() - 4);
        // Enter and move are sent by hand because the drag has to stay in progress over one spot,
        // without a drop to end it. The enter event comes first, as a widget gets moves only after
        // accepting it.
        QDragEnterEvent enter(nearBottom, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.view->viewport(), &enter);
        QDragMoveEvent move(nearBottom, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.view->viewport(), &move);
        QVERIFY(move.isAccepted());
        // Scrolling during a drag runs on a timer and not inside the move event, so the position
        // is polled.
        QTRY_VERIFY(w.view->verticalScrollBar()->value() > 0);
        // Ends the drag properly, so that the view is not destroyed while it is still scrolling
        // for it.
        QDragLeaveEvent leave;
        QApplication::sendEvent(w.view->viewport(), &leave);
    }

    // The section header and the free space below the rows both take folders as new sources. A
    // loose file among the URLs is skipped without spoiling the drop for the others.
    void foldersDroppedOnSourcesBecomeSources()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/a.ttf"));
        f.touch(QStringLiteral("Two/b.ttf"));
        const QString file = f.touch(QStringLiteral("loose.ttf"));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QMimeData urls;
        urls.setUrls({QUrl::fromLocalFile(f.folder(QStringLiteral("One"))), QUrl::fromLocalFile(file),
                      QUrl::fromLocalFile(f.folder(QStringLiteral("Two")))});
        // Row 0 is the Sources header, the only row there is to aim at before the first source
        // exists besides the Collections header.
        QVERIFY(PaneTesting::drop(w.view->viewport(), w.centre(0), &urls, Qt::CopyAction | Qt::LinkAction));
        // Three URLs give two sources, in the order in which they were dropped.
        QCOMPARE(f.state->sources().size(), 2);
        QCOMPARE(f.state->sources().at(0).path, f.folder(QStringLiteral("One")));
        QCOMPARE(f.state->sources().at(1).path, f.folder(QStringLiteral("Two")));
        QTRY_VERIFY(!f.state->isIndexing());

        // Below the rows too, where the empty state is shown to a new user.
        f.touch(QStringLiteral("Three/c.ttf"));
        QMimeData three;
        three.setUrls({QUrl::fromLocalFile(f.folder(QStringLiteral("Three")))});
        // Twenty pixels above the lower edge, where no row lies: two headers and two sources fill
        // only the top of the window.
        QVERIFY(PaneTesting::drop(w.view->viewport(), QPoint(20, w.view->viewport()->height() - 20), &three,
                                  Qt::CopyAction));
        QCOMPARE(f.state->sources().size(), 3);
        QTRY_VERIFY(!f.state->isIndexing());
    }

    // Choosing another source must drop the path opened in the earlier one; otherwise the browser
    // would show columns of One under the selection of Two.
    void clickingASourceResetsTheBrowser()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/Family/a.ttf"));
        f.touch(QStringLiteral("Two/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Two"))));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // The source added first stays selected when the second arrives, so the click on row 2
        // below is a real change.
        QCOMPARE(w.view->selectionModel()->selectedRows().first().row(), 1);
        f.state->selectNode(f.node(QStringLiteral("One/Family"), true), 0);
        QCOMPARE(f.state->navigationPath().size(), 1);

        w.click(2);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().at(1).id));
        QVERIFY(f.state->navigationPath().isEmpty());
        // Only the root column is left, and its content comes from Two and not from One.
        QCOMPARE(f.state->cachedColumns().size(), 1);
        QCOMPARE(f.state->cachedColumns().first().first().name(), QStringLiteral("b.ttf"));
        // Header rows cannot be selected.
        w.click(0);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().at(1).id));
    }

    // Selecting a source normally clears the browser's path, but a jump to a member sets both the
    // source and the path. The path must survive the selection change that the jump itself causes
    // in the view.
    void jumpsKeepThePathTheyPrepared()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("One/Family/a.ttf"));
        f.touch(QStringLiteral("Two/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Two"))));
        f.state->createCollection(QStringLiteral("C"));
        f.state->addToCollection(f.state->collections().first().id, FontNode::fromPath(a, false));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Sources 0, One 1, Two 2, Collections 3, C 4.
        w.click(4);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::collection(f.state->collections().first().id));

        // The member lies in One, so the jump leaves the collection, selects that source and opens
        // the way to the file.
        f.state->navigateToMember(f.state->collections().first().members.first());
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
        QCOMPARE(w.view->selectionModel()->selectedRows().first().row(), 1);
        // The path holds the folder Family and then a.ttf; the source itself is not part of it.
        QCOMPARE(f.state->navigationPath().size(), 2);
        QCOMPARE(f.state->navigationPath().last().id(), a);
        // The target marks a selection change as made by the jump. It has to be used up by now, or
        // the user's next click on that source would be taken for one and keep the old path.
        QVERIFY(!f.state->programmaticNavTarget());

        // A jump within the source already selected keeps its path too, and leaves no
        // target behind that a later click could be mistaken for.
        f.state->selectNode(f.node(QStringLiteral("One/Family"), true), 0);
        f.state->navigateToMember(f.state->collections().first().members.first());
        QCOMPARE(f.state->navigationPath().size(), 2);
        QVERIFY(!f.state->programmaticNavTarget());
    }

    // When the selected collection goes, the selection falls back to the first source, and the
    // browser has to load that source's column, because the empty collection had left it without
    // any.
    void deletingTheSelectedCollectionRebuildsTheBrowser()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QTest::mouseClick(w.view->collectionsHeader()->button(), Qt::LeftButton);
        QTRY_VERIFY(w.field());
        // Closes the rename that a new collection opens, so that the delete below meets a plain
        // row.
        QTest::keyClick(w.field(), Qt::Key_Escape);
        QVERIFY(f.state->cachedColumns().isEmpty());
        // The new collection is at row 3, after Sources, One and the Collections header.
        auto menu(w.view->contextMenuFor(w.row(3)));
        menu->actions().last()->trigger();
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
        // Checks the columns and not only the selection: a restored selection with no column would
        // leave the browser blank.
        QCOMPARE(f.state->cachedColumns().size(), 1);
        QCOMPARE(w.view->selectionModel()->selectedRows().first().row(), 1);
    }

    // The right arrow hands the keyboard from the sidebar to the browser, but only for a source,
    // whose folders the browser shows. The key is pressed on a collection first to show that
    // nothing is asked for there.
    void rightArrowEntersTheBrowserFromASource()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/Family/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        f.state->createCollection(QStringLiteral("C"));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy focusBrowser(f.state.get(), &AppState::shouldFocusBrowserChanged);
        // With the collection selected the key does nothing here.
        QCOMPARE(f.state->sidebarSelection()->kind, SidebarItem::Kind::collection);
        QTest::keyClick(w.view, Qt::Key_Right);
        QCOMPARE(focusBrowser.size(), 0);
        QVERIFY(f.state->navigationPath().isEmpty());

        w.click(1);
        QTest::keyClick(w.view, Qt::Key_Right);
        // The view moves no focus itself; it raises the request in AppState, where the browser can
        // pick it up.
        QVERIFY(f.state->shouldFocusBrowser());
        QCOMPARE(f.state->activeColumnIndex(), 0);
        // The first entry of the first column is selected on the way in, so the arrow keys have a
        // place to start from.
        QCOMPARE(f.state->navigationPath().size(), 1);
        QCOMPARE(f.state->navigationPath().first().name(), QStringLiteral("Family"));
    }

    // One session with the keyboard alone after the first click. Each step starts from the
    // selection the step before has left, so the order matters.
    void keyboardUse()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("One/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        f.state->createCollection(QStringLiteral("Serif"));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Puts the selection on the source, since the collection created last would be selected
        // otherwise.
        w.click(1);
        // Down steps over the Collections header onto the collection, Up back again.
        QTest::keyClick(w.view, Qt::Key_Down);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::collection(f.state->collections().first().id));
        QTest::keyClick(w.view, Qt::Key_Up);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
        // Up at the first source stays there.
        QTest::keyClick(w.view, Qt::Key_Up);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
        // Space toggles the selected row's activation.
        QTest::keyClick(w.view, Qt::Key_Space);
        // Activation runs asynchronously, so the set of active fonts is polled until it holds the
        // source's only font.
        QTRY_COMPARE(f.state->activatedFonts(), QSet<QString>{a});
        // F2 renames the selected collection.
        QTest::keyClick(w.view, Qt::Key_Down);
        QTest::keyClick(w.view, Qt::Key_F2);
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        QCOMPARE(w.field()->selectedText(), QStringLiteral("Serif"));
        QTest::keyClicks(w.field(), QStringLiteral("Slab"));
        QTest::keyClick(w.field(), Qt::Key_Return);
        // The rename is committed by Return, and the state is polled because the editor can hand
        // over its text a little later.
        QTRY_COMPARE(f.state->collections().first().name, QStringLiteral("Slab"));
    }

    // The request is a flag in the state that the view answers by taking the focus and clearing
    // the flag. If it stayed set, asking a second time would be no change and nothing would
    // happen.
    void focusRequestIsOneShot()
    {
        TestAppState f;
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.other->setFocus();
        // The focus has to be elsewhere first, or the check on the view would pass without the
        // request.
        QTRY_VERIFY(w.other->hasFocus());
        f.state->setShouldFocusSidebar(true);
        // Checked without a wait: the view answers within the call that sets the flag.
        QVERIFY(w.view->hasFocus());
        QVERIFY(!f.state->shouldFocusSidebar());
    }

    // The button at the end of a row acts on all fonts of that row. With a.ttf made active through
    // the collection, the click on the source finds a mixed row and completes it, instead of
    // switching a.ttf off.
    void activationButtonsToggleWholeRows()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("One/a.ttf"));
        const QString b = f.touch(QStringLiteral("One/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        f.state->createCollection(QStringLiteral("C"));
        f.state->addToCollection(f.state->collections().first().id, FontNode::fromPath(a, false));
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Asks the delegate for the button's place in the row, the same layout it uses for the
        // icon, so the click follows the metrics.
        const auto button = [&](int r) { return SidebarDelegate::layoutFor(w.view->visualRect(w.row(r))).button.center(); };
        const std::optional<SidebarItem> before = f.state->sidebarSelection();

        QTest::mouseClick(w.view->viewport(), Qt::LeftButton, {}, button(3));
        // The collection at row 3 holds a.ttf alone, so b.ttf stays inactive although it lies in
        // the same source.
        QTRY_COMPARE(f.state->activatedFonts(), (QSet<QString>{a}));
        // The button does not select its row.
        QCOMPARE(f.state->sidebarSelection(), before);
        // The set grows before the batch ends; a click while it runs is refused.
        QTRY_VERIFY(!f.state->isProcessing());
        // Row 1 is the source: a.ttf is already active and b.ttf is not, so the result is both.
        QTest::mouseClick(w.view->viewport(), Qt::LeftButton, {}, button(1));
        QTRY_COMPARE(f.state->activatedFonts(), (QSet<QString>{a, b}));
        QCOMPARE(w.row(1).data(SidebarModel::ActivationRole).toInt(), int(ActivationState::active));
    }

    // A smart collection row: its own icon in both palettes, its count, the button that
    // toggles all of its members, rename from the keyboard, a menu without member
    // editing, and no drops.
    void smartCollectionRowIcon_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Paints the row alone first and checks its colour, then adds a plain collection and compares
    // the two icons with each other in a single image.
    void smartCollectionRowIcon()
    {
        QFETCH(bool, dark);
        TestAppState f;
        f.state->createSmartCollection(QStringLiteral("Anything"), FaceQuery());
        SidebarWindow w(*f.state);
        w.view->setPalette(PaneTesting::palette(dark));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // With no source and no collection the smart collection comes right after the two headers.
        QCOMPARE(w.view->sidebarModel()->kind(2), SidebarModel::RowKind::smartCollection);
        // Not selected, so the band does not cover the icon.
        f.state->setSidebarSelection(std::nullopt);
        const QImage image = PaneTesting::grabAt1x(w.view->viewport());
        const QRect slot = SidebarDelegate::layoutFor(w.view->visualRect(w.row(2))).icon.adjusted(-3, -3, 3, 3);
        QVERIFY(PaneTesting::countColor(image, slot, Colors::purple(), 30) >= 12);
        // The spark makes it another shape than a collection's stack.
        f.state->createCollection(QStringLiteral("Plain"));
        const QImage both = PaneTesting::grabAt1x(w.view->viewport());
        // The plain collection takes row 2 and moves the smart one to 3, so both slots are worked
        // out again after it was created.
        const QRect plainSlot = SidebarDelegate::layoutFor(w.view->visualRect(w.row(2))).icon;
        const QRect smartSlot = SidebarDelegate::layoutFor(w.view->visualRect(w.row(3))).icon;
        QCOMPARE(w.view->sidebarModel()->kind(3), SidebarModel::RowKind::smartCollection);
        // Both icons may use the same purple, so the colour count could not tell them apart; the
        // copied pixels have to differ.
        QVERIFY(both.copy(plainSlot) != both.copy(smartSlot));
    }

    // Follows one smart collection through its whole use: activation, a refused drop, rename by
    // key and by menu, delete and undo. Its members come from the query, so the user can change
    // the name but not the contents.
    void smartCollectionRowUse()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()) || !TestFonts::available(TestFonts::dejaVuSansMono()))
            QSKIP("font packages not installed");
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        const QString mono = f.copyFont(TestFonts::dejaVuSansMono(), QStringLiteral("Lib/Mono.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        // The query can only find faces that are indexed, so both fonts have to be in the index
        // before the count of 2 is expected.
        QVERIFY(f.waitForFaceIndex(2));
        FaceQuery query;
        query.text = QStringLiteral("dejavu");
        const QUuid id = f.state->createSmartCollection(QStringLiteral("DejaVu"), query);
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        const int row = w.view->sidebarModel()->rowOf(SidebarItem::smartCollection(id));
        // Sources 0, Lib 1, Collections 2, then the smart collection, as there is no plain one.
        QCOMPARE(row, 3);
        QTRY_COMPARE(w.row(row).data(SidebarModel::CountTextRole).toString(), QStringLiteral("2 fonts"));

        // Its button activates every member as one batch.
        const QPoint button = SidebarDelegate::layoutFor(w.view->visualRect(w.row(row))).button.center();
        QTest::mouseClick(w.view->viewport(), Qt::LeftButton, {}, button);
        QTRY_COMPARE(f.state->activatedFonts(), (QSet<QString>{sans, mono}));
        // The set of active fonts can be complete while the batch is still running, so the end of
        // processing is awaited before the row's state is read.
        QTRY_VERIFY(!f.state->isProcessing());
        QCOMPARE(w.row(row).data(SidebarModel::ActivationRole).toInt(), int(ActivationState::active));

        // Not a drop target: a font dragged onto it is refused and nothing changes.
        QMimeData text;
        text.setText(sans);
        QVERIFY(!PaneTesting::drop(w.view->viewport(), w.centre(row), &text, Qt::CopyAction));

        // Keyboard: from the source, Down reaches it over the header; F2 renames it.
        w.click(1);
        // The Collections header lies between the two rows and cannot be selected, so a single
        // Down goes from row 1 to row 3.
        QTest::keyClick(w.view, Qt::Key_Down);
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::smartCollection(id));
        QTest::keyClick(w.view, Qt::Key_F2);
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        QCOMPARE(w.field()->selectedText(), QStringLiteral("DejaVu"));
        QTest::keyClicks(w.field(), QStringLiteral("Book faces"));
        QTest::keyClick(w.field(), Qt::Key_Return);
        QTRY_COMPARE(f.state->smartCollection(id)->name, QStringLiteral("Book faces"));
        // Read back through the persistence, so the new name is stored by the rename itself and
        // not only when the program ends.
        QCOMPARE(f.persistence->loadSmartCollections().first().name, QStringLiteral("Book faces"));
        // Escape keeps the name.
        QTest::keyClick(w.view, Qt::Key_F2);
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        QTest::keyClicks(w.field(), QStringLiteral("Other"));
        QTest::keyClick(w.field(), Qt::Key_Escape);
        // Waits until the field is gone altogether, so that the next lookup cannot find the old
        // one.
        QTRY_VERIFY(!w.field());
        QCOMPARE(f.state->smartCollection(id)->name, QStringLiteral("Book faces"));

        // The menu offers no member editing; its first item renames, its last deletes,
        // undoably.
        auto menu(w.view->contextMenuFor(w.row(row)));
        QCOMPARE(actionTexts(menu.get()), (QStringList{"Rename", "-", "Delete Smart Collection"}));
        // The same menu object serves twice, for its first action here and its last one below, so
        // it has to stay alive across the rename.
        menu->actions().first()->trigger();
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        QCOMPARE(w.field()->selectedText(), QStringLiteral("Book faces"));
        QTest::keyClick(w.field(), Qt::Key_Escape);
        QTRY_VERIFY(!w.field());
        menu->actions().last()->trigger();
        QVERIFY(!f.state->smartCollection(id));
        // The two headers and the source Lib are what is left.
        QCOMPARE(w.view->sidebarModel()->rowCount(), 3);
        f.state->undo();
        // The undo brings the collection back under its old id, so references to it, such as a
        // SidebarItem, are valid again.
        QVERIFY(f.state->smartCollection(id));
    }

    // "Save as Smart Collection" names the new collection after the search and then
    // asks the sidebar to open its rename field.
    void renameRequestOpensTheField()
    {
        TestAppState f;
        SidebarWindow w(*f.state);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Moves the focus away from the list first, so the wait below shows that the request
        // brings the keyboard to the field from another widget.
        w.other->setFocus();
        const QUuid id = f.state->createSmartCollection(QStringLiteral("mono"), FaceQuery());
        // Goes through the state and not the view, which is how a part of the program that does
        // not know the sidebar can open the field.
        f.state->requestSidebarRename(SidebarItem::smartCollection(id));
        QTRY_VERIFY(w.field() && w.field()->hasFocus());
        // The generated name is selected in full, so a user can accept it with Return or replace
        // it by typing.
        QCOMPARE(w.field()->selectedText(), QStringLiteral("mono"));
        QTest::keyClicks(w.field(), QStringLiteral("Monospaced"));
        QTest::keyClick(w.field(), Qt::Key_Return);
        QTRY_COMPARE(f.state->smartCollection(id)->name, QStringLiteral("Monospaced"));
    }
};

QTEST_MAIN(SourceListViewTest)
#include "sourcelistviewtest.moc"
