// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A folder's id is its absolute path, so these lists can be compared with what
// TestAppState::folder returns.
QStringList folderIds(const QList<FolderSearchResult>& results)
{
    QStringList ids;
    for (const FolderSearchResult& r : results)
        ids << r.folder.id();
    return ids;
}

} // namespace

// Tests of the folder search. setSearchQuery marks the search as running and empties the old hits
// at once; the new hits arrive later from the event loop. The tests therefore check the immediate
// state first and then wait for isSearchingFolders to become false before they look at the
// results.
class AppStateSearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppState> f;

private Q_SLOTS:
    // A fixed locale, set before the first AppState is made, keeps anything that depends on it the
    // same on each machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Builds the same tree for each data row. The folder name Mono occurs in both sources, Empty
    // holds no font, and Sans holds one only through its subfolder. Source one is added before
    // source two, and the expected orders rest on that.
    void init()
    {
        f = std::make_unique<TestAppState>();
        f->touch(QStringLiteral("one/Serif Display/a.ttf"));
        f->touch(QStringLiteral("one/Mono/m.ttf"));
        f->touch(QStringLiteral("one/Empty/readme.txt"));
        f->touch(QStringLiteral("two/Mono/m.ttf"));
        f->touch(QStringLiteral("two/Sans/Deep Serif/x.otf"));
        QVERIFY(f->addSourceAndWait(f->folder(QStringLiteral("one"))));
        QVERIFY(f->addSourceAndWait(f->folder(QStringLiteral("two"))));
    }
    // Destroys the state after each row, so no query or hit carries over to the next.
    void cleanup() { f.reset(); }

    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Names more than one hit has: those rows show their parent folder.
        QTest::addColumn<QStringList>("shared");
        // Deep Serif comes first although its source was added second: hits are ordered by name,
        // and the order of the sources only decides between equal names, as in the row for mono.
        QTest::newRow("case is ignored") << "SERIF" << QStringList{"two/Sans/Deep Serif", "one/Serif Display"}
                                         << QStringList{};
        QTest::newRow("inside a name") << "rif" << QStringList{"two/Sans/Deep Serif", "one/Serif Display"}
                                       << QStringList{};
        QTest::newRow("same name in two sources, in source order")
            << "mono" << QStringList{"one/Mono", "two/Mono"} << QStringList{"Mono"};
        QTest::newRow("folders without fonts are not indexed") << "Empty" << QStringList{} << QStringList{};
        QTest::newRow("source folders are not indexed") << "one" << QStringList{} << QStringList{};
        // The text occurs in the path two/Sans/Deep Serif but in no single folder name, so it must
        // find nothing.
        QTest::newRow("only the folder's own name") << "Sans/Deep" << QStringList{} << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{} << QStringList{};
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, shared);
        // The rows give paths below the test folder; the hits carry absolute ones.
        QStringList paths;
        for (const QString& e : expected)
            paths << f->folder(e);
        f->state->setSearchQuery(query);
        // Both flags are set as soon as the query is, even for a query that will find nothing.
        QVERIFY(f->state->isSearching());
        QVERIFY(f->state->isSearchingFolders());
        QTRY_VERIFY(!f->state->isSearchingFolders());
        QCOMPARE(folderIds(f->state->searchResults()), paths);
        // The set drops duplicates, so its size equals the number of hits only if all ids differ,
        // also for the two folders called Mono.
        QSet<QString> ids;
        for (const FolderSearchResult& r : f->state->searchResults())
            ids.insert(r.id());
        QCOMPARE(ids.size(), expected.size());
        QCOMPARE(f->state->searchResultsSharedNames(), QSet<QString>(shared.begin(), shared.end()));

        // A new query forgets the names of the last one with its hits.
        f->state->setSearchQuery(QString());
        QVERIFY(f->state->searchResultsSharedNames().isEmpty());
    }

    void indexChainsOpenEachFolder()
    {
        // Serif Display, Sans and Deep Serif, one of them two levels down.
        f->state->setSearchQuery(QStringLiteral("s"));
        QTRY_VERIFY(!f->state->isSearchingFolders());
        // Sans has no font directly inside, but counts because Deep Serif below it has one. The
        // two Mono folders have no s in their names.
        QCOMPARE(f->state->searchResults().size(), 3);
        for (const FolderSearchResult& hit : f->state->searchResults()) {
            // Each hit brings the chain of folders that opens it, and it must equal the chain the
            // browser would build. For Deep Serif that is Sans and then Deep Serif, without the
            // source folder.
            const QList<FontNode> expected = AppState::buildNavigationPath(QUrl::fromLocalFile(hit.source.path), hit.folder.url());
            QCOMPARE(hit.navigationPath, expected);
            // Names are compared separately, so a wrong name shows up even if comparing nodes does
            // not look at it.
            for (qsizetype i = 0; i < expected.size(); ++i)
                QCOMPARE(hit.navigationPath[i].name(), expected[i].name());
            QCOMPARE(hit.id(), uuidText(hit.source.id) + u':' + hit.folder.id());
        }
    }

    void isSearching_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("searching");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("three spaces") << "   " << false;
        QTest::newRow("tabs and spaces") << " \t " << false;
        QTest::newRow("a letter with spaces") << "  a  " << true;
        // Spaces and tabs alone count as no query, but a line break is kept as text to search for.
        QTest::newRow("a line break is not trimmed") << "\n" << true;
    }
    void isSearching()
    {
        QFETCH(QString, query);
        QFETCH(bool, searching);
        f->state->setSearchQuery(query);
        QCOMPARE(f->state->isSearching(), searching);
        // Checked for blank queries alone; with real text the folder search may well be running at
        // this point.
        if (!searching)
            QVERIFY(!f->state->isSearchingFolders());
    }

    void aBurstOfQueriesDeliversOnlyTheLastQuery()
    {
        QSignalSpy results(f->state.get(), &AppState::searchResultsChanged);
        // Five different texts. The last differs from the one before only in case, and still
        // counts as a change.
        const QStringList burst{"M", "Mo", "Mon", "Mono", "mono"};
        for (const QString& q : burst)
            f->state->setSearchQuery(q);
        QTRY_VERIFY(!f->state->isSearchingFolders());
        // Each change empties the results at once (five), and one filter delivers hits.
        QCOMPARE(results.count(), 6);
        QCOMPARE(folderIds(f->state->searchResults()),
                 (QStringList{f->folder(QStringLiteral("one/Mono")), f->folder(QStringLiteral("two/Mono"))}));
    }

    void theSameQueryAgainSchedulesNothing()
    {
        f->state->setSearchQuery(QStringLiteral("Mono"));
        QTRY_VERIFY(!f->state->isSearchingFolders());
        // The spy starts after the first search is done, so it would record just what the repeated
        // query causes.
        QSignalSpy results(f->state.get(), &AppState::searchResultsChanged);
        f->state->setSearchQuery(QStringLiteral("Mono"));
        QVERIFY(!f->state->isSearchingFolders());
        QCOMPARE(results.count(), 0);
        QCOMPARE(f->state->searchResults().size(), 2);
    }

    void aRefreshRunsTheQueryAgain()
    {
        f->state->setSearchQuery(QStringLiteral("Mono"));
        QTRY_VERIFY(!f->state->isSearchingFolders());
        f->touch(QStringLiteral("one/More Mono/n.ttf"));
        QVERIFY(f->refreshAndWait());
        // The refresh restarts the search by itself, and the old hits are gone until the new ones
        // arrive, so a caller never sees hits from the tree before the refresh.
        QVERIFY(f->state->isSearchingFolders());
        QVERIFY(f->state->searchResults().isEmpty());
        QTRY_VERIFY(!f->state->isSearchingFolders());
        // The two Mono folders and the new More Mono.
        QCOMPARE(f->state->searchResults().size(), 3);
    }

    void clickingAHitOpensTheBrowser_data()
    {
        QTest::addColumn<bool>("fromTheResults");
        QTest::newRow("a copy of the hit") << false;
        // The jump empties the results; the hit it was given must outlive that.
        QTest::newRow("the hit inside the results") << true;
    }
    void clickingAHitOpensTheBrowser()
    {
        QFETCH(bool, fromTheResults);
        f->state->setSearchQuery(QStringLiteral("Deep"));
        QTRY_VERIFY(!f->state->isSearchingFolders());
        // A copy that does not depend on the result list. The other row passes a hit taken from
        // the list itself.
        const FolderSearchResult hit = f->state->searchResults().value(0);
        if (fromTheResults)
            f->state->navigateToSearchResult(f->state->searchResults().first());
        else
            f->state->navigateToSearchResult(hit);
        QVERIFY(!f->state->isSearching());
        QVERIFY(f->state->searchResults().isEmpty());
        QCOMPARE(f->state->sidebarSelection(), SidebarItem::source(f->state->sources().at(1).id));
        // The path holds Sans and Deep Serif, so the active column is index 1, the last one in the
        // path. There is one column more than there are folders in the path: three for two.
        QCOMPARE(f->state->navigationPath().size(), 2);
        QCOMPARE(f->state->navigationPath().last().id(), f->folder(QStringLiteral("two/Sans/Deep Serif")));
        QCOMPARE(f->state->activeColumnIndex(), 1);
        QCOMPARE(f->state->cachedColumns().size(), 3);
        // The sidebar's handler sees its own programmatic selection and keeps the path.
        f->state->handleSidebarSelectionChange();
        QCOMPARE(f->state->navigationPath().size(), 2);
    }
};

QTEST_GUILESS_MAIN(AppStateSearchTest)
#include "appstatesearchtest.moc"
