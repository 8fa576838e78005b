// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"
#include "testfonts.h"


#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

namespace {

// Searches an index of four installed fonts, copied into a temporary library, and checks the
// families found, the face counts and the signals. init builds a new state for each test and
// returns only when the library is scanned and the index holds all four faces. Tests then set a
// text or filters on the state, wait in searched() and read the results, since a search runs in
// the background. Changes to the index or to activation start the search again on their own, so
// those results are polled. This helper reduces a result to its family names, in order.
QStringList families(const FamilySearchResult& result)
{
    QStringList names;
    for (const FamilyHit& hit : result.families)
        names.append(hit.family);
    return names;
}

} // namespace

class AppStateFontSearchTest final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppState> f;
    // Paths of the copies in the library, not of the installed fonts. They are set anew by init,
    // because each test has another temporary folder.
    QString sans, mono, cantarell, inter;

    // Waits until the index is at rest with exactly this many faces. Being at rest is not enough
    // on its own, because that also holds before an update has begun; the count rules this out.
    bool indexed(qint64 faces)
    {
        return QTest::qWaitFor([&] {
            return !(*f)->faceIndexProgress().updating && (*f)->faceIndexProgress().faces == faces;
        }, 30000);
    }

    // Waits for the search of the current text and filters and its counts.
    bool searched()
    {
        // The face count is negative while it is not known, so a search that found nothing is told
        // apart from one not yet counted: it ends with 0.
        return QTest::qWaitFor([&] { return !(*f)->isSearchingFonts() && (*f)->fontSearchFaceCount() >= 0; }, 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A skip in initTestCase skips all tests of the class, so the others can rely on all four
        // fonts being there.
        for (const QString& font : {TestFonts::dejaVuSans(), TestFonts::dejaVuSansMono(), TestFonts::cantarell(),
                                    TestFonts::interVariable()}) {
            if (!TestFonts::available(font))
                QSKIP("font packages not installed");
        }
    }

    // Runs before every test and every data row. The fonts are copied so that tests can add files
    // and search by family names that are known beforehand.
    void init()
    {
        f = std::make_unique<TestAppState>();
        sans = f->copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/DejaVu/Sans.ttf"));
        mono = f->copyFont(TestFonts::dejaVuSansMono(), QStringLiteral("Lib/DejaVu/Mono.ttf"));
        cantarell = f->copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        inter = f->copyFont(TestFonts::interVariable(), QStringLiteral("Lib/Inter.ttf"));
        QVERIFY(f->addSourceAndWait(f->folder(QStringLiteral("Lib"))));
        // The index is filled from the scan and may finish later than it, so the source being
        // ready does not yet mean that searches find anything.
        QVERIFY(indexed(4));
    }
    // Without this the next init would build its new state while the old one still exists, since
    // an assignment destroys the old object last.
    void cleanup() { f.reset(); }

    // Lower case text finds both families that begin with it, and one search publishes its results
    // once. An emptied text takes effect within the call, so no wait is needed before the last
    // checks.
    void theSearchFieldFindsFamilies()
    {
        QSignalSpy results(f->state.get(), &AppState::fontSearchResultsChanged);
        (*f)->setSearchQuery(QStringLiteral("dejavu sans"));
        // Searching until the results are in (a fast worker may have them already).
        QVERIFY((*f)->isSearchingFonts() || !(*f)->fontSearchResults().families.isEmpty());
        QVERIFY(searched());
        QCOMPARE(families((*f)->fontSearchResults()),
                 (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}));
        QCOMPARE((*f)->fontSearchResults().families.first().paths(), QStringList{sans});
        QCOMPARE((*f)->fontSearchFaceCount(), 2);
        QCOMPARE(results.size(), 1);

        // Leaving the search empties the results.
        (*f)->setSearchQuery(QString());
        QVERIFY(!(*f)->isSearchingFonts());
        QVERIFY((*f)->fontSearchResults().families.isEmpty());
    }

    void eachKeystrokeCancelsTheSearchBefore()
    {
        // What each publication showed. A search may finish before the next keystroke
        // (a worker can be that fast) and be shown until it is replaced; what must never
        // happen is an older text's results arriving after a newer text's.
        QList<QStringList> published;
        connect(f->state.get(), &AppState::fontSearchResultsChanged, this,
                [&] { published.append(families((*f)->fontSearchResults())); });
        const QStringList both{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")};
        // This local list of expected families hides the member of the same name, which is a path.
        const QStringList mono{QStringLiteral("DejaVu Sans Mono")};
        const QStringList last{QStringLiteral("Cantarell")};
        for (const char* text : {"dejavu", "dejavu sans m", "canta"})
            (*f)->setSearchQuery(QLatin1String(text));
        QVERIFY(searched());
        QCOMPARE(families((*f)->fontSearchResults()), last);
        QVERIFY(!published.isEmpty());
        QCOMPARE(published.last(), last);
        // In the order typed, each text at most once.
        QList<QStringList> typed{both, mono, last};
        // Each result shown is looked up in what is left of the typed list, and everything up to
        // it is removed. Results for the first and the last text pass, the middle one being
        // skipped. If the first text's results came after the second's, they would no longer be in
        // the list, which would run empty and fail.
        for (const QStringList& shown : std::as_const(published)) {
            while (!typed.isEmpty() && typed.first() != shown)
                typed.removeFirst();
            QVERIFY2(!typed.isEmpty(), qPrintable(shown.join(u',')));
            typed.removeFirst();
        }
        // The slot writes to a local list, so it must not outlive this function: the state lives
        // on until cleanup and could still emit the signal.
        disconnect(f->state.get(), &AppState::fontSearchResultsChanged, this, nullptr);
    }

    // An open search with no text and no filter lists all faces. Filters then narrow that list,
    // each with its own count, and the filter values become part of the query that can be kept.
    void filtersWorkWithAnEmptyQueryAndCountTheirFaces()
    {
        QSignalSpy open(f->state.get(), &AppState::fontSearchOpenChanged);
        (*f)->setFontSearchOpen(true);
        QCOMPARE(open.size(), 1);
        QVERIFY((*f)->isSearching());
        QVERIFY(searched());
        QCOMPARE((*f)->fontSearchFaceCount(), 4);

        FontSearchFilters filters;
        filters.languages = {QStringLiteral("ru")};
        filters.monospace = false;
        filters.variable = true;
        QSignalSpy counts(f->state.get(), &AppState::fontFilterCountsChanged);
        (*f)->setFontSearchFilters(filters);
        QVERIFY(searched());
        QCOMPARE(families((*f)->fontSearchResults()), QStringList{QStringLiteral("Inter")});
        // From left to right: what each filter leaves with those before it.
        QCOMPARE((*f)->fontFilterCount(FontFilter::language), 4);
        // All four faces cover Russian. Leaving out monospaced ones removes DejaVu Sans Mono,
        // which makes 3, and only Inter of those is variable, which makes 1.
        QCOMPARE((*f)->fontFilterCount(FontFilter::monospace), 3);
        QCOMPARE((*f)->fontFilterCount(FontFilter::variable), 1);
        // A filter that is not set has no count, and -1 keeps that apart from a filter that leaves
        // no faces.
        QCOMPARE((*f)->fontFilterCount(FontFilter::italic), -1);
        QCOMPARE((*f)->fontSearchFaceCount(), 1);
        QVERIFY(counts.size() >= 2);

        // The same filters again start nothing.
        QSignalSpy again(f->state.get(), &AppState::isSearchingFontsChanged);
        (*f)->setFontSearchFilters(filters);
        QCOMPARE(again.size(), 0);

        // The search as a query, for a collection that keeps it.
        (*f)->setSearchQuery(QStringLiteral("int"));
        // Text and filters are combined in one query. It can be run without the search field, as
        // done below, and finds the single Inter face.
        const FaceQuery query = (*f)->currentFontQuery();
        QCOMPARE(query.text, QStringLiteral("int"));
        QCOMPARE(query.languages, QStringList{QStringLiteral("ru")});
        QCOMPARE(query.monospace, std::optional<bool>(false));
        QCOMPARE(query.variable, std::optional<bool>(true));
        QCOMPARE(query.limit, 0);
        QCOMPARE(QCoro::waitFor((*f)->queryFaces(query)).faces.size(), 1);

        (*f)->setFontSearchOpen(false);
        (*f)->setSearchQuery(QString());
        // Either an open search or a text counts as searching, so both have to be taken back
        // before this is false.
        QVERIFY(!(*f)->isSearching());
    }

    // The results have to follow activation while the filter stays the same: none at first, then
    // the two families that were activated.
    void theActiveFilterFollowsActivation()
    {
        FontSearchFilters filters;
        filters.active = true;
        (*f)->setFontSearchFilters(filters);
        (*f)->setFontSearchOpen(true);
        QVERIFY(searched());
        QVERIFY((*f)->fontSearchResults().families.isEmpty());

        const QList<FontNode> family{FontNode::fromPath(sans, false), FontNode::fromPath(mono, false)};
        QCoro::waitFor((*f)->toggleActivation(family));
        QVERIFY(f->waitUntilIdle());
        // No text or filter is set after the activation, so the state has to repeat the search by
        // itself; hence the polling.
        QTRY_COMPARE(families((*f)->fontSearchResults()),
                     (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}));
        // False is a filter of its own and asks for fonts that are not active. It does not mean
        // that the filter is off, which would give all four families.
        filters.active = false;
        (*f)->setFontSearchFilters(filters);
        QVERIFY(searched());
        QCOMPARE(families((*f)->fontSearchResults()), (QStringList{QStringLiteral("Cantarell"), QStringLiteral("Inter")}));
    }

    // Opening a face ends the search, both its text and its open state, and selects the source,
    // the folder and the font in the browser.
    void aFaceOpensInTheBrowser()
    {
        (*f)->setFontSearchOpen(true);
        (*f)->setSearchQuery(QStringLiteral("mono"));
        QVERIFY(searched());
        (*f)->navigateToFace(mono);
        QVERIFY(!(*f)->isSearching());
        QVERIFY(!(*f)->isFontSearchOpen());
        QCOMPARE((*f)->selectedSource()->path, f->folder(QStringLiteral("Lib")));
        QCOMPARE((*f)->selectedFont()->id(), mono);
        // The font lies two levels below its source, in Lib/DejaVu/Mono.ttf.
        QCOMPARE((*f)->navigationPath().size(), 2);

        // A face outside every source goes nowhere.
        (*f)->setSearchQuery(QStringLiteral("mono"));
        (*f)->navigateToFace(TestFonts::dejaVuSansMono());
        // The installed font is not inside the library, so there is no source to select. The
        // search has to stay, or the user would lose the results for nothing.
        QVERIFY((*f)->isSearching());
    }

    void aSearchDuringAnIndexUpdateGivesResults()
    {
        (*f)->setSearchQuery(QStringLiteral("cantarell"));
        QVERIFY(searched());
        QCOMPARE((*f)->fontSearchFaceCount(), 1);
        f->copyFont(TestFonts::cantarell(), QStringLiteral("Lib/More/Cantarell Copy.otf"));
        QVERIFY(f->refreshAndWait());
        // While the update reads the new file, a search sees what is committed.
        (*f)->setSearchQuery(QStringLiteral("cantarel"));
        // The shorter text is a different one and therefore starts a new search, but it still
        // matches Cantarell.
        QVERIFY(searched());
        // Only a non-empty result can be expected here, because the update may or may not have
        // stored the new file yet.
        QVERIFY(!(*f)->fontSearchResults().families.isEmpty());
        QVERIFY(indexed(5));
        // The end of the update runs the search again over the new faces.
        QTRY_COMPARE((*f)->fontSearchFaceCount(), 2);
        // The copy has the same family name, so it joins the existing family as a second file and
        // does not become a family of its own.
        QCOMPARE((*f)->fontSearchResults().families.first().fileCount, 2);
    }

    void aDatabaseThatVanishesMidSearchGivesResultsOrNothing()
    {
        (*f)->setSearchQuery(QStringLiteral("dejavu"));
        // SQLite keeps recent changes and shared state in the -wal and -shm files next to the
        // database, so all three have to go for the index to be gone.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(f->faceIndexPath() + QLatin1String(suffix));
        QVERIFY(searched());
        // An upper bound, because the search may have read the two DejaVu families before the
        // files vanished or may find nothing. What counts is that it ends.
        QVERIFY((*f)->fontSearchResults().families.size() <= 2);
        // The next keystrokes still end, whatever is left of the index.
        (*f)->setSearchQuery(QStringLiteral("dejavu s"));
        QVERIFY(searched());
        (*f)->setSearchQuery(QStringLiteral("can"));
        QVERIFY(searched());
        QVERIFY((*f)->fontSearchResults().families.size() <= 1);
    }

    // Quotes, the asterisk, OR and NEAR are operators in SQLite's full-text queries. Typed into
    // the search field they have to be plain characters, which match no family here.
    void queryTextIsNeverSyntax_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("families");
        QTest::newRow("quoted") << QStringLiteral("\"Cantarell\"") << 0;
        QTest::newRow("asterisk") << QStringLiteral("Canta*") << 0;
        // As an operator this would find two families, and the row with the asterisk would find
        // one by its prefix.
        QTest::newRow("OR") << QStringLiteral("Inter OR Cantarell") << 0;
        QTest::newRow("NEAR") << QStringLiteral("NEAR(Inter Cantarell)") << 0;
        QTest::newRow("brackets and backslash") << QStringLiteral("[Inter]\\") << 0;
        QTest::newRow("a tab inside") << QStringLiteral("Can\ttarell") << 0;
        // The counterpart: the plain name is found, so the zeros above do not come from an empty
        // index.
        QTest::newRow("the plain name") << QStringLiteral("Cantarell") << 1;
    }

    void queryTextIsNeverSyntax()
    {
        QFETCH(QString, text);
        QFETCH(int, families);
        (*f)->setSearchQuery(text);
        QVERIFY(searched());
        // The cast is needed because QCOMPARE wants equal types and the size is a qsizetype. The
        // local number hides the helper function of that name.
        QCOMPARE(int((*f)->fontSearchResults().families.size()), families);
    }

    // Very long input has to end like any other search, with a known count of 0 for the text.
    void aLongPasteEndsInAnEmptyState()
    {
        (*f)->setSearchQuery(QString(10000, QLatin1Char('x')));
        QVERIFY(searched());
        QVERIFY((*f)->fontSearchResults().families.isEmpty());
        QCOMPARE((*f)->fontSearchFaceCount(), 0);
        FontSearchFilters filters;
        // The same letter 10000 times asks for no more than one letter does, and both DejaVu
        // families contain it, so the filter removes neither.
        filters.contains = QString(10000, QLatin1Char('a'));
        (*f)->setFontSearchFilters(filters);
        (*f)->setSearchQuery(QStringLiteral("dejavu"));
        QVERIFY(searched());
        QCOMPARE(families((*f)->fontSearchResults()),
                 (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}));
    }
};

// This starts a full GUI application, not just the core one that the guiless variant of the macro
// would give.
QTEST_MAIN(AppStateFontSearchTest)
#include "appstatefontsearchtest.moc"
