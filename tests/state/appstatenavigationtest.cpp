// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "scanning/filesystemservice.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Gives the names of the nodes in order, with the extension kept for fonts, so that columns and
// paths can be compared with short lists.
QStringList names(const QList<FontNode>& nodes)
{
    QStringList result;
    for (const FontNode& node : nodes)
        result << node.name();
    return result;
}

} // namespace

// Fixture tree: fonts/A/a1.ttf, fonts/A/Deep/d.ttf, fonts/B/b.otf, fonts/Empty/readme.txt,
// fonts/top.ttf. Column 0 is therefore A, B, top.ttf.
class AppStateNavigationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppState> f;

private Q_SLOTS:
    // Fixes the default locale, so that anything depending on it does not vary with the machine
    // running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Every test gets a new state with the whole tree scanned and column 0 filled. The Empty
    // folder holds no font, so it must not show up in that column.
    void init()
    {
        f = std::make_unique<TestAppState>();
        f->touch(QStringLiteral("A/a1.ttf"));
        f->touch(QStringLiteral("A/Deep/d.ttf"));
        f->touch(QStringLiteral("B/b.otf"));
        f->touch(QStringLiteral("Empty/readme.txt"));
        f->touch(QStringLiteral("top.ttf"));
        QVERIFY(f->addSourceAndWait(f->fontsRoot()));
    }
    // Destroys the state after each test, so that no selection or path reaches the next one.
    void cleanup() { f.reset(); }

    void noSourceMeansNoColumns()
    {
        // The source itself stays; only the sidebar selection is cleared, and that is enough to
        // leave no columns to build.
        f->state->setSidebarSelection(std::nullopt);
        QVERIFY(f->state->buildColumns().isEmpty());
        // Empties the cached columns as well, so that the four arrow handlers run with no column
        // at all. They must return without touching the path or the active column.
        f->state->setCachedColumns({});
        f->state->handleArrowDown();
        f->state->handleArrowUp();
        f->state->handleArrowRight();
        f->state->handleArrowLeft();
        QVERIFY(f->state->navigationPath().isEmpty());
        QCOMPARE(f->state->activeColumnIndex(), 0);
    }

    void selectingBuildsColumnsAndCutsThePath()
    {
        AppState& s = *f->state;
        QCOMPARE(names(s.cachedColumns().value(0)), (QStringList{"A", "B", "top.ttf"}));
        // The second argument is the column in which the node was clicked. The path is built up
        // from column 0, so A has to be selected before a1.ttf in column 1.
        s.selectNode(f->node(QStringLiteral("A"), true), 0);
        s.selectNode(f->node(QStringLiteral("A/a1.ttf")), 1);
        QCOMPARE(s.navigationPath().size(), 2);
        // Two columns for a path of two entries: the source's content and A's content. A selected
        // font opens no further column.
        QCOMPARE(s.cachedColumns().size(), 2);
        // Folders come before fonts within a column.
        QCOMPARE(names(s.cachedColumns().at(1)), (QStringList{"Deep", "a1.ttf"}));
        QCOMPARE(s.selectedFont()->name(), QStringLiteral("a1.ttf"));
        QCOMPARE(s.activeColumnIndex(), 1);

        // A choice in column 0 replaces everything from that position on, so the path [A, a1.ttf]
        // becomes [B].
        s.selectNode(f->node(QStringLiteral("B"), true), 0);
        QCOMPARE(names(s.navigationPath()), QStringList{"B"});
        // The last path entry is now a folder, so no font is selected.
        QVERIFY(!s.selectedFont());
        QCOMPARE(s.activeColumnIndex(), 0);

        // Selecting the same node again does not reassign the path.
        QSignalSpy pathSpy(&s, &AppState::navigationPathChanged);
        s.selectNode(f->node(QStringLiteral("B"), true), 0);
        QCOMPARE(pathSpy.count(), 0);
    }

    // Each row gives the keys to press from a fresh state, the names expected in the path, and the
    // expected active column.
    void arrowKeys_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("active");
        QTest::newRow("down with nothing selected picks the first row") << QStringList{"down"} << QStringList{"A"} << 0;
        QTest::newRow("up with nothing selected picks the last row") << QStringList{"up"} << QStringList{"top.ttf"} << 0;
        QTest::newRow("up on the first row stays") << QStringList{"down", "up"} << QStringList{"A"} << 0;
        QTest::newRow("down on the last row stays") << QStringList{"up", "down"} << QStringList{"top.ttf"} << 0;
        QTest::newRow("down moves") << QStringList{"down", "down"} << QStringList{"B"} << 0;
        QTest::newRow("right enters a folder") << QStringList{"down", "right"} << QStringList{"A", "Deep"} << 1;
        QTest::newRow("right on a font does nothing") << QStringList{"up", "right"} << QStringList{"top.ttf"} << 0;
        QTest::newRow("right twice goes deeper") << QStringList{"down", "right", "right"} << QStringList{"A", "Deep", "d.ttf"} << 2;
        // Down selects A, right goes to Deep and right again to d.ttf in column 2. Left goes back
        // to column 1 and drops d.ttf, but Deep stays selected.
        QTest::newRow("left from column 2 keeps two entries")
            << QStringList{"down", "right", "right", "left"} << QStringList{"A", "Deep"} << 1;
        // Left does not clear the selection when there is no column to go back to.
        QTest::newRow("left at column 0 does nothing") << QStringList{"down", "left"} << QStringList{"A"} << 0;
        // The first four keys leave the path at [A, Deep] with column 1 active. Down then moves
        // from Deep to a1.ttf, the next row of that column, so Deep is replaced.
        QTest::newRow("down in column 1 cuts deeper selections")
            << QStringList{"down", "right", "right", "left", "down"} << QStringList{"A", "a1.ttf"} << 1;
    }
    void arrowKeys()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, path);
        QFETCH(int, active);
        AppState& s = *f->state;
        // Any key name other than up, down and right is taken as left, so a misspelt name in a row
        // would not be noticed here.
        for (const QString& key : keys) {
            if (key == u"up")
                s.handleArrowUp();
            else if (key == u"down")
                s.handleArrowDown();
            else if (key == u"right")
                s.handleArrowRight();
            else
                s.handleArrowLeft();
        }
        QCOMPARE(names(s.navigationPath()), path);
        QCOMPARE(s.activeColumnIndex(), active);
        // The cached columns must equal a fresh build after the last key, which shows that the
        // handlers keep the cache in step with the path.
        QCOMPARE(s.cachedColumns(), s.buildColumns());
    }

    void rightOnAFolderWithoutChildrenDoesNothing()
    {
        AppState& s = *f->state;
        // A folder the scanner never listed has an empty column.
        s.selectNode(FontNode::fromPath(f->folder(QStringLiteral("Ghost")), true), 0);
        // The source's column, plus an empty one for Ghost.
        QCOMPARE(s.cachedColumns().size(), 2);
        // There is no row to select in the empty column, so right must leave both the active
        // column and the path as they were.
        s.handleArrowRight();
        QCOMPARE(s.activeColumnIndex(), 0);
        QCOMPARE(s.navigationPath().size(), 1);
    }

    // The expected ids are the folders passed through on the way down, without the starting folder
    // and with the target itself.
    void buildNavigationPath_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("from the root") << "/" << "/a/b" << QStringList{"/a", "/a/b"};
        // "/x" is a prefix of "/xy/z" as text but not as a folder, so paths have to be compared by
        // whole components.
        QTest::newRow("sibling with a common prefix") << "/x" << "/xy/z" << QStringList{};
        QTest::newRow("to itself") << "/x" << "/x" << QStringList{};
        QTest::newRow("not below") << "/x" << "/y/z" << QStringList{};
        // "/F/A/../B" is reduced to "/F/B" first, so A does not appear as a step.
        QTest::newRow("dots in the target are resolved") << "/F" << "/F/A/../B" << QStringList{"/F/B"};
        QTest::newRow("trailing slashes") << "/F/" << "/F/A/B/" << QStringList{"/F/A", "/F/A/B"};
    }
    void buildNavigationPath()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, ids);
        // The function is static and works on paths that the test never creates. Every node it
        // returns is marked as a folder.
        const QList<FontNode> nodes = AppState::buildNavigationPath(QUrl::fromLocalFile(from), QUrl::fromLocalFile(to));
        QStringList got;
        for (const FontNode& node : nodes) {
            got << node.id();
            QVERIFY(node.isDirectory());
        }
        QCOMPARE(got, ids);
    }

    void navigateToMember()
    {
        AppState& s = *f->state;
        // A font directly in the source folder.
        s.navigateToMember({f->folder(QStringLiteral("top.ttf")), false});
        QCOMPARE(names(s.navigationPath()), QStringList{"top.ttf"});
        QCOMPARE(s.activeColumnIndex(), 0);
        QVERIFY(s.shouldScrollToSelection());

        // A jump replaces the earlier path completely. The three columns are those of the source,
        // A and Deep; d.ttf adds none.
        s.navigateToMember({f->folder(QStringLiteral("A/Deep/d.ttf")), false});
        QCOMPARE(names(s.navigationPath()), (QStringList{"A", "Deep", "d.ttf"}));
        QCOMPARE(s.activeColumnIndex(), 2);
        QCOMPARE(s.cachedColumns().size(), 3);

        // The sidebar's handler keeps a programmatic selection...
        s.handleSidebarSelectionChange();
        // Two jumps have been made by now, yet only this one handler call keeps the path. The next
        // call resets it, so the mark left by a jump is used up once and is not counted per jump.
        QCOMPARE(s.navigationPath().size(), 3);
        // ...and resets the browser for the user's own.
        s.handleSidebarSelectionChange();
        QVERIFY(s.navigationPath().isEmpty());
        // After the reset only the source's own column remains.
        QCOMPARE(s.cachedColumns().size(), 1);

        // An unknown path, and a known one outside every source, change nothing.
        QDir().mkpath(f->temp.filePath(QStringLiteral("outside")));
        // This file lies beside the source folder, not in it. Putting it in a collection makes its
        // path known to the scanner, which the check below confirms, so the later refusal is due
        // to the missing source and not to an unknown path.
        const QString outside = f->temp.filePath(QStringLiteral("outside/o.ttf"));
        QFile(outside).open(QIODevice::WriteOnly);
        s.createCollection(QStringLiteral("C"));
        s.addToCollection(s.collections().first().id, FontNode::fromPath(outside, false));
        // Indexing has to finish before the scanner can be asked about the new path.
        QTRY_VERIFY(!s.isIndexing());
        QVERIFY(s.fileSystemService()->existingPathsContains(outside));
        // Sets a known path, so that the two refused jumps can be seen to leave it alone.
        s.selectNode(f->node(QStringLiteral("B"), true), 0);
        s.navigateToMember({f->folder(QStringLiteral("A/missing.ttf")), false});
        s.navigateToMember({outside, false});
        QCOMPARE(names(s.navigationPath()), QStringList{"B"});
    }
};

QTEST_GUILESS_MAIN(AppStateNavigationTest)
#include "appstatenavigationtest.moc"
