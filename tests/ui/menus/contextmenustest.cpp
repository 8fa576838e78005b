// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "scanning/filesystemservice.h"
#include "services/findertagservice.h"
#include "model/licensestatus.h"
#include "ui/kit/licensecolors.h"
#include "ui/menus/contextmenus.h"
#include "ui/menus/menuactionhandler.h"
#include "userattributes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <sys/xattr.h>

namespace {

// A menu as a list of titles: "-" for a separator, "Title >" for a submenu, "(Title)"
// for a disabled item, "Title *" for a checked one or one marked current in bold.
QStringList describe(const QMenu* menu)
{
    // The marks are added in a fixed order: the submenu arrow, then the star, then the brackets
    // around both. A disabled, checked item reads "(Title *)".
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            items << QStringLiteral("-");
            continue;
        }
        QString text = action->text();
        if (action->menu())
            text += QStringLiteral(" >");
        if (action->isChecked() || action->font().bold())
            text += QStringLiteral(" *");
        items << (action->isEnabled() ? text : QLatin1Char('(') + text + QLatin1Char(')'));
    }
    return items;
}

// The title is the plain action text, without the " >" that describe() adds. Returns null when no
// submenu has that title.
QMenu* submenu(const QMenu* menu, const QString& title)
{
    for (const QAction* action : menu->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Finds the first action with exactly this text, disabled ones included, so a caller can also ask
// whether it is enabled. Returns null when there is none.
QAction* item(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Writes the tags straight to the file as one comma-separated attribute, without going through the
// app state. A failed QCOMPARE marks the test as failed but returns from this helper alone, so the
// calling test goes on.
void setTags(const QString& path, const QByteArray& value)
{
    QCOMPARE(::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", value.constData(),
                        size_t(value.size()), 0),
             0);
}

// In the order the menu lists them, since whole lists are compared with describe().
const QStringList statuses{"Licensed",      "Licensed + Non-Commercial", "Unlicensed", "Partially Licensed",
                           "Public Domain", "Open Source",               "Trial",      "No Status"};

// The full status list with one entry marked as describe() marks a checked item. checked must be
// spelled as in statuses, because indexOf() gives -1 for an unknown title and that is no valid
// index.
QStringList withCheck(const QString& checked)
{
    QStringList result = statuses;
    result[result.indexOf(checked)] += QStringLiteral(" *");
    return result;
}

} // namespace

// Fixture tree: fonts/Family/Regular.ttf, fonts/Family/Bold.ttf, fonts/Other/Light.ttf,
// fonts/top.ttf, fonts/second.ttf.
class ContextMenusTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppState> f;
    // One handler serves each menu built in this class and outlives the app state, which is made
    // anew for each test.
    MenuActionHandler handler;

    // These helpers look the node up in the current fixture on each call, so they can be used only
    // between init() and cleanup().
    FontNode family() const { return f->node(QStringLiteral("Family"), true); }
    FontNode top() const { return f->node(QStringLiteral("top.ttf")); }
    FontNode other() const { return f->node(QStringLiteral("Other"), true); }
    FontNode second() const { return f->node(QStringLiteral("second.ttf")); }
    // The ".ttf" ending decides whether a name becomes a font or a folder node. The order of the
    // names is kept, and the tests rely on it.
    QList<FontNode> nodesNamed(const QStringList& names) const
    {
        QList<FontNode> nodes;
        for (const QString& name : names)
            nodes << (name.endsWith(QStringLiteral(".ttf")) ? f->node(name) : f->node(name, true));
        return nodes;
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so collections, comparison and undo steps
    // do not carry over from one to the next.
    void init()
    {
        f = std::make_unique<TestAppState>();
        f->touch(QStringLiteral("Family/Regular.ttf"));
        f->touch(QStringLiteral("Family/Bold.ttf"));
        f->touch(QStringLiteral("top.ttf"));
        f->touch(QStringLiteral("Other/Light.ttf"));
        f->touch(QStringLiteral("second.ttf"));
        // The files have to exist before the folder is added, so that the scan waited for here
        // finds them. If this fails, Qt Test does not run the test function.
        QVERIFY(f->addSourceAndWait(f->fontsRoot()));
    }
    void cleanup() { f.reset(); }

    void nodeMenuItems_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<ActivationState>("state");
        QTest::addColumn<bool>("withCollections");
        QTest::addColumn<QStringList>("expected");
        // With these two entries in front, the activation item is at index 2 of each expected
        // list. nodeMenuItems() picks the item to trigger by that index, so a new row has to keep
        // it there.
        const QStringList head{"Show in File Manager", "-"};
        QTest::newRow("inactive font, no collections")
            << false << ActivationState::inactive << false
            << head + QStringList{"Activate Font", "-", "Add to Comparison"};
        QTest::newRow("active font") << false << ActivationState::active << false
                                     << head + QStringList{"Deactivate Font", "-", "Add to Comparison"};
        // A mixed state offers activation, as an inactive one does. Deactivation is offered when
        // the state is active.
        QTest::newRow("partly active folder ends with the licence status")
            << true << ActivationState::mixed << false
            << head + QStringList{"Activate All Fonts in Folder", "-", "License Status >"};
        QTest::newRow("active folder") << true << ActivationState::active << false
                                       << head + QStringList{"Deactivate All Fonts in Folder", "-", "License Status >"};
        QTest::newRow("font with collections")
            << false << ActivationState::inactive << true
            << head + QStringList{"Activate Font", "-", "Add to Collection >", "Add to Comparison"};
        QTest::newRow("folder with collections")
            << true << ActivationState::inactive << true
            << head + QStringList{"Activate All Fonts in Folder", "-", "Add to Collection >", "-", "License Status >"};
    }
    void nodeMenuItems()
    {
        QFETCH(bool, folder);
        QFETCH(ActivationState, state);
        QFETCH(bool, withCollections);
        QFETCH(QStringList, expected);
        // The collection has to exist before the menu is built, as the "Add to Collection" submenu
        // appears only when there is one.
        if (withCollections)
            f->state->createCollection(QStringLiteral("Work"));
        int toggles = 0;
        // The activation state is passed in by hand, so the fixture's fonts need not really be
        // active. The callback just counts, which shows that the item runs what the caller gave.
        auto menu = buildNodeContextMenu(handler, folder ? family() : top(), state, *f->state, [&] { ++toggles; });
        QCOMPARE(describe(menu.get()), expected);
        QCOMPARE(MenuActionHandler::tagOf(menu->actions().first()), 1000);
        item(menu.get(), expected.at(2))->trigger();
        QCOMPARE(toggles, 1);
    }

    void addToCollectionDisablesCollectionsHoldingTheNode()
    {
        AppState& s = *f->state;
        s.createCollection(QStringLiteral("A"));
        s.createCollection(QStringLiteral("B"));
        // Looks a collection up by name, so the test does not depend on the order in which
        // collections() returns them. An unknown name gives a null id.
        const auto idOf = [&s](const QString& name) {
            for (const FontCollection& c : s.collections()) {
                if (c.name == name)
                    return c.id;
            }
            return QUuid();
        };
        s.addToCollection(idOf(QStringLiteral("A")), top());
        // The expected list follows the order of collections(). A holds the font and is therefore
        // in brackets, while B stays enabled.
        QStringList expected;
        for (const FontCollection& c : s.collections())
            expected << (c.name == QStringLiteral("A") ? QStringLiteral("(A)") : c.name);
        auto menu = buildNodeContextMenu(handler, top(), ActivationState::inactive, s, [] {});
        QMenu* add = submenu(menu.get(), QStringLiteral("Add to Collection"));
        QVERIFY(add);
        QCOMPARE(describe(add), expected);
        // After this both collections hold the font: A from the call above, B from the menu.
        item(add, QStringLiteral("B"))->trigger();
        for (const FontCollection& c : s.collections())
            QVERIFY(c.contains(top().id()));
    }

    void licenseMenuChecksTheCurrentStatus_data()
    {
        QTest::addColumn<QByteArray>("tags");
        QTest::addColumn<QString>("checked");
        // Two tags together make one status here, and Red, which is no licence tag, does not
        // change the result.
        QTest::newRow("licensed and non-commercial") << QByteArray("Red,Licensed,Non-Commercial")
                                                     << QStringLiteral("Licensed + Non-Commercial");
        QTest::newRow("no licence tags") << QByteArray("Red") << QStringLiteral("No Status");
        QTest::newRow("trial") << QByteArray("Trial") << QStringLiteral("Trial");
    }
    void licenseMenuChecksTheCurrentStatus()
    {
        QFETCH(QByteArray, tags);
        QFETCH(QString, checked);
        // Tags are kept in extended attributes, which not every file system supports, so the test
        // is skipped where they cannot be written.
        if (!supportsUserAttributes(f->folder(QStringLiteral("Family"))))
            QSKIP("no user extended attributes here");
        setTags(f->folder(QStringLiteral("Family")), tags);
        auto menu = buildNodeContextMenu(handler, family(), ActivationState::inactive, *f->state, [] {});
        QMenu* license = submenu(menu.get(), QStringLiteral("License Status"));
        QVERIFY(license);
        QCOMPARE(describe(license), withCheck(checked));
        // Every item shows its status's dot as the menu draws it, the current one with a
        // tick, also on desktops whose menus hide icons.
        for (const bool iconsHidden : {false, true}) {
            // The attribute holds for the whole application. It is set before the menu is built,
            // so the menu is both made and drawn under it.
            QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, iconsHidden);
            auto shown = buildNodeContextMenu(handler, family(), ActivationState::inactive, *f->state, [] {});
            // Inside this loop statuses is the submenu and hides the list of titles of the same
            // name.
            QMenu* statuses = submenu(shown.get(), QStringLiteral("License Status"));
            // popup() returns at once, where exec() would block until the menu closes, so the test
            // can go on to grab what is drawn.
            statuses->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(statuses));
            const QImage drawn = statuses->grab().toImage();
            statuses->hide();
            QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);
            for (QAction* action : statuses->actions()) {
                const QRect row = statuses->actionGeometry(action);
                // The action's position in the submenu picks its status, so the menu has to list
                // the statuses in the order of allCases().
                const QColor dot = LicenseColors::color(LicenseStatuses::allCases().at(statuses->actions().indexOf(action)));
                int dotPixels = 0;
                int tickPixels = 0;
                // Scans the left end of the row, two row heights wide: a row 24 high is searched
                // over 48 columns. The dot and the tick are expected there.
                for (int x = row.left(); x < row.left() + row.height() * 2; ++x) {
                    for (int y = row.top(); y <= row.bottom(); ++y) {
                        // Action rectangles are in logical pixels and the grabbed image in device
                        // pixels. At a ratio of 2, the logical column 10 is read at 20, so each
                        // logical pixel gives one sample.
                        const QColor c = drawn.pixelColor(x * drawn.devicePixelRatio(), y * drawn.devicePixelRatio());
                        // A tolerance of 8 per channel allows for small differences in drawing.
                        // Pixels that miss the dot colour count towards the tick when they are
                        // very light or very dark, and that count is checked for the current
                        // status alone.
                        if (qAbs(c.red() - dot.red()) <= 8 && qAbs(c.green() - dot.green()) <= 8
                            && qAbs(c.blue() - dot.blue()) <= 8)
                            ++dotPixels;
                        else if (c.lightness() > 240 || c.lightness() < 40)
                            ++tickPixels;
                    }
                }
                // Names the item and the pass in a failure message, as the same check runs for
                // each status and for both icon settings.
                const QString what = action->text() + (iconsHidden ? QStringLiteral(", icons hidden") : QString());
                QVERIFY2(dotPixels > 10, qPrintable(what));
                if (action->text() == checked)
                    QVERIFY2(tickPixels > 0, qPrintable(what));
            }
        }
    }

    void choosingAStatusReplacesOnlyTheLicenceTags()
    {
        const QString path = f->folder(QStringLiteral("Family"));
        if (!supportsUserAttributes(path))
            QSKIP("no user extended attributes here");
        // The two licence tags stand on either side of Red. Both have to go and Red has to stay,
        // with the new tag put after it, which gives Red, Trial.
        setTags(path, "Licensed,Red,Non-Commercial");
        QSignalSpy told(f->state.get(), &AppState::licenseStatusChanged);
        auto menu = buildNodeContextMenu(handler, family(), ActivationState::inactive, *f->state, [] {});
        item(submenu(menu.get(), QStringLiteral("License Status")), QStringLiteral("Trial"))->trigger();
        QCOMPARE(told.count(), 1);
        // The signal's first argument is the list of changed paths, here just the one folder.
        QCOMPARE(told.first().first().value<QList<QString>>(), QList<QString>{path});
        // Without this the next read could be answered from tags remembered earlier instead of
        // from what was written to the folder.
        f->state->finderTagService().clearCache();
        QCOMPARE(f->state->finderTagService().tags(QUrl::fromLocalFile(path)), (QStringList{"Red", "Trial"}));

        // The next menu shows the new status.
        auto next = buildNodeContextMenu(handler, family(), ActivationState::inactive, *f->state, [] {});
        QCOMPARE(describe(submenu(next.get(), QStringLiteral("License Status"))), withCheck("Trial"));
    }

    void sourceMenu()
    {
        AppState& s = *f->state;
        // A copy, because the menu's last item removes the source from the list it was taken from.
        const FolderSource source = s.sources().first();
        auto menu = buildSourceContextMenu(handler, source, s);
        QCOMPARE(describe(menu.get()),
                 (QStringList{"Show in File Manager", "-", "License Status >", "-", "Remove Source"}));
        QCOMPARE(submenu(menu.get(), QStringLiteral("License Status"))->actions().size(), 8);
        item(menu.get(), QStringLiteral("Remove Source"))->trigger();
        // The source may disappear after trigger() has returned, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(s.sources().isEmpty());
    }

    void addToComparisonAddsTheFontOnce()
    {
        AppState& s = *f->state;
        auto menu = buildNodeContextMenu(handler, top(), ActivationState::inactive, s, [] {});
        item(menu.get(), QStringLiteral("Add to Comparison"))->trigger();
        QCOMPARE(s.comparison(), QList<QString>{top().id()});
        // Whether the item is enabled is decided when the menu is built, so a new menu is needed
        // to see the change.
        menu = buildNodeContextMenu(handler, top(), ActivationState::inactive, s, [] {});
        QVERIFY(!item(menu.get(), QStringLiteral("Add to Comparison"))->isEnabled());

        s.createCollection(QStringLiteral("Work"));
        const CollectionMember member{top().id(), false};
        // Takes the font out again, so that the member menu below has something to add. The id is
        // the same whether the font is added from its node or from a collection member.
        s.removeFromComparison(top().id());
        menu = buildCollectionMemberContextMenu(handler, member, s.collections().first().id, s);
        item(menu.get(), QStringLiteral("Add to Comparison"))->trigger();
        QCOMPARE(s.comparison(), QList<QString>{top().id()});
    }

    void memberMenu_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("existing font")
            << QStringLiteral("top.ttf") << false
            << QStringList{"Show in File Manager", "-", "Add to Comparison", "-", "Remove from Collection"};
        QTest::newRow("existing folder")
            << QStringLiteral("Family") << true
            << QStringList{"Show in File Manager", "-", "License Status >", "-", "Remove from Collection"};
        // Neither gone.ttf nor Gone is made by init(), so these members point to paths that do not
        // exist. Whether such a member is a folder has to come from its own flag, not from the
        // disk.
        QTest::newRow("deleted file") << QStringLiteral("gone.ttf") << false
                                      << QStringList{"Remove from Collection"};
        QTest::newRow("deleted folder") << QStringLiteral("Gone") << true
                                        << QStringList{"Remove from Collection"};
    }
    void memberMenu()
    {
        QFETCH(QString, relative);
        QFETCH(bool, isDirectory);
        QFETCH(QStringList, expected);
        AppState& s = *f->state;
        s.createCollection(QStringLiteral("Work"));
        const QUuid id = s.collections().first().id;
        const CollectionMember member{f->folder(relative), isDirectory};
        // The member is not yet in the collection at this point: the items depend on the member
        // passed in and on whether its path exists.
        auto menu = buildCollectionMemberContextMenu(handler, member, id, s);
        QCOMPARE(describe(menu.get()), expected);

        // A node made from the path alone, so that members whose file is gone can be added and
        // then removed as well.
        s.addToCollection(id, FontNode::fromPath(member.path, isDirectory));
        QCOMPARE(s.collections().first().members.size(), 1);
        // The table was reset by the builder above, so build again before choosing.
        menu = buildCollectionMemberContextMenu(handler, member, id, s);
        item(menu.get(), QStringLiteral("Remove from Collection"))->trigger();
        QVERIFY(s.collections().first().members.isEmpty());
    }
    void selectionMenuItems_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("activeBefore");
        QTest::addColumn<bool>("withCollections");
        QTest::addColumn<QStringList>("expected");
        const QStringList head{"Show in File Manager", "-"};
        QTest::newRow("two fonts") << QStringList{"top.ttf", "second.ttf"} << QStringList() << false
                                   << head + QStringList{"Activate 2 Fonts", "-", "Add to Comparison"};
        // One active font out of two still gives "Activate". The next row shows that all of them
        // have to be active for "Deactivate".
        QTest::newRow("two fonts, one active")
            << QStringList{"top.ttf", "second.ttf"} << QStringList{"top.ttf"} << false
            << head + QStringList{"Activate 2 Fonts", "-", "Add to Comparison"};
        QTest::newRow("two active fonts")
            << QStringList{"top.ttf", "second.ttf"} << QStringList{"top.ttf", "second.ttf"} << false
            << head + QStringList{"Deactivate 2 Fonts", "-", "Add to Comparison"};
        QTest::newRow("two folders") << QStringList{"Family", "Other"} << QStringList() << false
                                     << head + QStringList{"Activate All Fonts in 2 Folders", "-", "License Status >"};
        // A selection of one kind is counted as fonts or folders, a mixed one as items. The
        // comparison entry comes from the font and the licence submenu from the folders.
        QTest::newRow("folders and a font, with collections")
            << QStringList{"Family", "Other", "top.ttf"} << QStringList() << true
            << head
                   + QStringList{"Activate All Fonts in 3 Items", "-", "Add to Collection >", "Add to Comparison", "-",
                                 "License Status >"};
    }
    void selectionMenuItems()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, activeBefore);
        QFETCH(bool, withCollections);
        QFETCH(QStringList, expected);
        AppState& s = *f->state;
        if (withCollections)
            s.createCollection(QStringLiteral("Work"));
        // Waits until the activation has finished, so the menu is built from the settled state and
        // the spy made later does not count this change.
        if (!activeBefore.isEmpty())
            QCoro::waitFor(s.toggleActivation(nodesNamed(activeBefore)));
        const QList<FontNode> nodes = nodesNamed(selected);
        // The fonts the selection stands for, with each folder replaced by its cached fonts.
        // Family, Other and top.ttf give 2 + 1 + 1 = 4 fonts. A folder without a cache entry adds
        // none.
        const QList<FontNode> fonts = [&] {
            QList<FontNode> all;
            for (const FontNode& node : nodes)
                all << (node.isFont() ? QList<FontNode>{node} : s.fileSystemService()->allFontsCache(node.id()).value_or(QList<FontNode>()));
            return all;
        }();
        // The direction is read from the expected title, so the rows need no separate column for
        // it.
        const bool deactivates = expected.at(2).startsWith(QStringLiteral("Deactivate"));

        auto menu = buildNodeContextMenu(handler, nodes, s);
        QCOMPARE(describe(menu.get()), expected);
        // Counted after the setup, which may have added steps of its own, so the comparison below
        // covers the menu's action alone.
        const qsizetype undoSteps = s.undoStack().count();
        // One batch emits this signal twice, when processing starts and when it ends. A batch for
        // each node would give four or more.
        QSignalSpy batches(&s, &AppState::isProcessingChanged);
        item(menu.get(), expected.at(2))->trigger();
        // One batch for all of them, and one step to take it back.
        QTRY_COMPARE(batches.count(), 2);
        for (const FontNode& font : fonts)
            QCOMPARE(s.activatedFonts().contains(font.id()), !deactivates);
        QCOMPARE(s.undoStack().count(), undoSteps + 1);
        // The undo text counts the selected nodes, not the fonts in them: two folders and a font
        // read "Activate 3 Items" although four fonts change.
        QCOMPARE(s.undoStack().undoText(), (deactivates ? QStringLiteral("Deactivate %1 Items")
                                                       : QStringLiteral("Activate %1 Items")).arg(nodes.size()));
    }

    void selectionAddsToACollectionInOneStep()
    {
        AppState& s = *f->state;
        s.createCollection(QStringLiteral("Work"));
        const QUuid id = s.collections().first().id;
        // The first of the three nodes is already a member, so the menu action has two left to
        // add.
        s.addToCollection(id, top());
        const QList<FontNode> nodes{top(), second(), family()};
        auto menu = buildNodeContextMenu(handler, nodes, s);
        // Enabled while one of them is missing from the collection.
        QCOMPARE(describe(submenu(menu.get(), QStringLiteral("Add to Collection"))), QStringList{"Work"});
        const qsizetype undoSteps = s.undoStack().count();
        QSignalSpy saved(&s, &AppState::collectionsChanged);
        item(submenu(menu.get(), QStringLiteral("Add to Collection")), QStringLiteral("Work"))->trigger();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(s.undoStack().count(), undoSteps + 1);
        // The font that was there keeps its place and is not added twice. The new members follow
        // in the order of the selection, the folder with its flag set.
        const QList<CollectionMember> expected{{top().id(), false}, {second().id(), false}, {family().id(), true}};
        QCOMPARE(s.collections().first().members, expected);

        // Now the collection holds all three nodes, so its item is disabled in a newly built menu.
        menu = buildNodeContextMenu(handler, nodes, s);
        QCOMPARE(describe(submenu(menu.get(), QStringLiteral("Add to Collection"))), QStringList{"(Work)"});
        s.undo();
        // Undo takes back the two members added from the menu. The first font stays, since it was
        // added in an earlier step.
        QCOMPARE(s.collections().first().members, (QList<CollectionMember>{{top().id(), false}}));
    }

    void selectionLicenceStatus_data()
    {
        QTest::addColumn<QByteArray>("familyTags");
        QTest::addColumn<QByteArray>("otherTags");
        QTest::addColumn<QStringList>("expected");
        // The plain list, with no entry marked, stands for a menu in which nothing is checked.
        QTest::newRow("different statuses check none") << QByteArray("Trial") << QByteArray("Licensed") << statuses;
        QTest::newRow("one status and none check none") << QByteArray("Trial") << QByteArray("Red") << statuses;
        QTest::newRow("a shared status is checked") << QByteArray("Trial,Red") << QByteArray("Trial")
                                                   << withCheck("Trial");
    }
    void selectionLicenceStatus()
    {
        QFETCH(QByteArray, familyTags);
        QFETCH(QByteArray, otherTags);
        QFETCH(QStringList, expected);
        const QString familyPath = f->folder(QStringLiteral("Family"));
        const QString otherPath = f->folder(QStringLiteral("Other"));
        if (!supportsUserAttributes(familyPath))
            QSKIP("no user extended attributes here");
        setTags(familyPath, familyTags);
        setTags(otherPath, otherTags);
        AppState& s = *f->state;
        // The font among them gets no status.
        auto menu = buildNodeContextMenu(handler, {family(), top(), other()}, s);
        QMenu* license = submenu(menu.get(), QStringLiteral("License Status"));
        QCOMPARE(describe(license), expected);
        QSignalSpy told(&s, &AppState::licenseStatusChanged);
        const qsizetype steps = s.undoStack().count();
        // Kept for the end of the test, as the two folders can start with different statuses and
        // undo has to give each its own back.
        const LicenseStatus familyBefore = s.licenseStatus(familyPath);
        const LicenseStatus otherBefore = s.licenseStatus(otherPath);
        item(license, QStringLiteral("Open Source"))->trigger();
        QCOMPARE(told.count(), 1);
        // Both folders are reported in one signal, in the order of the selection and without the
        // font that stood between them.
        QCOMPARE(told.first().first().value<QList<QString>>(), (QList<QString>{familyPath, otherPath}));
        QCOMPARE(s.licenseStatus(familyPath), LicenseStatus::openSource);
        QCOMPARE(s.licenseStatus(otherPath), LicenseStatus::openSource);
        QCOMPARE(s.licenseStatus(top().id()), LicenseStatus::none);
        // One step takes both folders back.
        QCOMPARE(s.undoStack().count(), steps + 1);
        s.undo();
        QCOMPARE(s.licenseStatus(familyPath), familyBefore);
        QCOMPARE(s.licenseStatus(otherPath), otherBefore);
    }

    void selectionMemberMenu()
    {
        AppState& s = *f->state;
        s.createCollection(QStringLiteral("Work"));
        const QUuid id = s.collections().first().id;
        // The last node has no file behind it, yet it becomes a member like the others. The order
        // here gives the indexes used below: 0 top, 1 second, 2 Family, 3 the missing file.
        s.addToCollection(id, {top(), second(), family(), FontNode::fromPath(f->folder(QStringLiteral("gone.ttf")), false)});
        const QList<CollectionMember> all = s.collections().first().members;
        QCOMPARE(all.size(), 4);

        auto menu = buildCollectionMemberContextMenu(handler, all, id, s);
        QCOMPARE(describe(menu.get()), (QStringList{"Show in File Manager", "-", "License Status >",
                                                    "Add to Comparison", "-", "Remove from Collection"}));
        item(menu.get(), QStringLiteral("Add to Comparison"))->trigger();
        // Of the four members, the two fonts that exist are added, in their order in the
        // collection. The folder and the missing file are left out.
        QCOMPARE(s.comparison(), (QList<QString>{top().id(), second().id()}));

        // Missing members alone offer nothing but their removal.
        menu = buildCollectionMemberContextMenu(handler, {all.at(3), {f->folder(QStringLiteral("Gone")), true}}, id, s);
        QCOMPARE(describe(menu.get()), QStringList{"Remove from Collection"});

        const qsizetype undoSteps = s.undoStack().count();
        // Existing and missing members are removed together in one undo step. Taking out indexes
        // 0, 2 and 3 leaves second.ttf.
        menu = buildCollectionMemberContextMenu(handler, {all.at(0), all.at(2), all.at(3)}, id, s);
        item(menu.get(), QStringLiteral("Remove from Collection"))->trigger();
        QCOMPARE(s.collections().first().members, QList<CollectionMember>{all.at(1)});
        QCOMPARE(s.undoStack().count(), undoSteps + 1);
    }
};

QTEST_MAIN(ContextMenusTest)
#include "contextmenustest.moc"
