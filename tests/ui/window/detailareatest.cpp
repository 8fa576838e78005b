// SPDX-License-Identifier: GPL-3.0-or-later
// The detail area's choice of pane and the search field's ties to the query and the
// sidebar selection, driven through the window as a user would.
#include "stdoutcapture.h"
#include "windowfixture.h"

#include "ui/kit/inputfield.h"
#include "ui/window/detailarea.h"
#include "ui/health/healthpane.h"
#include "ui/window/indexingstrip.h"
#include "ui/window/visibilitystrip.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Checks, in an open main window, how the query, the search field and the sidebar selection steer
// one another and which pane the detail area then holds. All but two tests build a fresh Library,
// change the state directly or type into the search field, and compare the pane straight away, so
// pane changes have to happen within the call that causes them. Scans, searches and the deletion
// of a replaced pane finish later, which is why those are awaited. The remaining tests cover the
// two strips that share the detail area with the pane.
class DetailAreaTest : public QObject
{
    Q_OBJECT

    // Two sources and a collection, loaded and scanned, in an open window.
    struct Library : WindowFixture
    {
        // Held by value, so the ids stay usable in a test after the state has removed the source
        // or collection. This one is the Sans source, the first in the state's list; Serif is at
        // index 1.
        FolderSource first;
        FontCollection collection;

        Library()
        {
            // The files have to be on disk before their folders are added, because the scan that
            // follows the adding is what finds them.
            touch(QStringLiteral("Sans/Grotesk/Grotesk-Regular.ttf"));
            touch(QStringLiteral("Serif/Slab/Slab-Regular.ttf"));
            openWindow();
            QVERIFY(addSourceAndWait(folder(QStringLiteral("Sans"))));
            QVERIFY(addSourceAndWait(folder(QStringLiteral("Serif"))));
            // Creating a collection also selects it, so the constructor selects the first source
            // again further down. Tests therefore start with that source selected and the browser
            // pane showing.
            state->createCollection(QStringLiteral("Picks"));
            first = state->sources().first();
            collection = state->collections().first();
            state->setSidebarSelection(SidebarItem::source(first.id));
            // Nothing may still be running when the test body starts, or a late scan could change
            // what the test has just compared.
            QVERIFY(waitUntilIdle());
        }
        DetailPane pane() const { return window->detailArea()->currentPane(); }
        QLineEdit* field() const { return window->searchField()->lineEdit(); }
    };

private Q_SLOTS:
    // After a batch, a font that other programs do not list (here: its entry was never
    // made) is shown above the pane with the reason, until the user dismisses it.
    void fontsOtherProgramsDoNotSeeAreShownUntilDismissed()
    {
        Library f;
        // The test never creates this folder, so the entry looked for in it cannot be found. That
        // gives the reason containing "missing" that is checked below.
        f.activation->setEntryFolder(f.temp.filePath(QStringLiteral("entries")));
        // The strip exists from the start and is merely hidden while it has nothing to say, so one
        // pointer serves for the whole test.
        auto* strip = f.window->detailArea()->findChild<VisibilityStrip*>();
        QVERIFY(strip);
        QVERIFY(strip->isHidden());

        // Must exist before the activation starts, since it collects what is printed from here on.
        StdoutCapture out;
        f.state->toggleActivation(f.node(QStringLiteral("Sans/Grotesk/Grotesk-Regular.ttf")));
        QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible(), 30000);
        // Only the beginning is compared, as the reason follows it. The strip gives the bare file
        // name, while the printed line below gives the full path and the count "1 of 1".
        QVERIFY2(strip->currentText().startsWith(QStringLiteral("1 font not seen by other applications. Grotesk-Regular.ttf: ")),
                 qPrintable(strip->currentText()));
        // The same once on standard output, for whoever started the program from a shell.
        const QStringList printed = out.lines().filter(QStringLiteral("not seen by other applications"));
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed.first().startsWith(QStringLiteral("1 of 1 font not seen by other applications as expected; first: ")
                                            + f.folder(QStringLiteral("Sans/Grotesk")) + QStringLiteral("/Grotesk-Regular.ttf: ")),
                 qPrintable(printed.first()));
        QVERIFY2(strip->currentText().contains(QStringLiteral("missing")), qPrintable(strip->currentText()));

        auto* dismiss = strip->findChild<QPushButton*>();
        // The dismiss button has to carry a name for screen readers, whatever it shows on screen.
        QVERIFY(dismiss && !dismiss->accessibleName().isEmpty());
        QTest::mouseClick(dismiss, Qt::LeftButton);
        QVERIFY(strip->isHidden());
        // Dismissing empties the state's list of problems as well; a strip that only hid itself
        // would fail here.
        QVERIFY(f.state->visibilityProblems().isEmpty());
    }

    void theFirstMatchingRuleChoosesThePane()
    {
        Library f;
        DetailArea* area = f.window->detailArea();
        QCOMPARE(f.pane(), DetailPane::browser);

        f.state->setSidebarSelection(SidebarItem::collection(f.collection.id));
        QCOMPARE(f.pane(), DetailPane::collection);
        // A QPointer turns null when its widget is deleted, which is how the test can tell that
        // the pane is gone and not just hidden.
        QPointer<QWidget> collectionPane = area->paneWidget();

        // A search wins over any selection; the pane it replaced is gone.
        f.state->setSearchQuery(QStringLiteral("Sans"));
        QCOMPARE(f.pane(), DetailPane::searchResults);
        // Awaited, because the replaced pane is deleted by the event loop and not within the call
        // that replaced it.
        QTRY_VERIFY(!collectionPane);

        // Only one pane exists at a time.
        f.state->setSearchQuery(QString());
        // The browser comes back, not the collection pane: starting the search dropped the
        // collection's selection, and ending it selects the first source.
        QCOMPARE(f.pane(), DetailPane::browser);
        // Counts the direct children that are neither strip: a strip makes one of the two casts
        // succeed and adds 0, any other child adds 1. Two strips and one pane thus give 1. Deeper
        // widgets are left out, or the pane's own contents would be counted too.
        const auto panes = [area] {
            qsizetype count = 0;
            for (QWidget* child : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                count += !qobject_cast<IndexingStrip*>(child) && !qobject_cast<VisibilityStrip*>(child);
            return count;
        };
        QTRY_COMPARE(panes(), 1);

        // Deleting the selected collection with no sources left shows the welcome panel.
        f.state->setSidebarSelection(SidebarItem::collection(f.collection.id));
        // A copy of the list, because removeSource changes the state's own list while the loop
        // runs.
        const QList<FolderSource> sources = f.state->sources();
        for (const FolderSource& source : sources) {
            f.state->removeSource(source);
            QVERIFY(f.waitUntilIdle());
        }
        // Removing the last source does not disturb a selected collection. Only when the
        // collection goes as well is there nothing left to select, and the welcome panel appears.
        QCOMPARE(f.pane(), DetailPane::collection);
        f.state->deleteCollection(f.collection);
        QCOMPARE(f.pane(), DetailPane::welcome);
    }

    void eachHealthListGetsItsPane_data()
    {
        // The enum values travel through the table as ints and are cast back at the top of the
        // test function.
        QTest::addColumn<int>("kindValue");
        QTest::addColumn<int>("paneValue");
        QTest::newRow("duplicates") << int(SidebarItem::Kind::duplicates) << int(DetailPane::duplicates);
        QTest::newRow("versions") << int(SidebarItem::Kind::versions) << int(DetailPane::versions);
        QTest::newRow("conflicts") << int(SidebarItem::Kind::conflicts) << int(DetailPane::conflicts);
    }

    // The list shows even with nothing in it (its sidebar row has gone then), as its
    // empty state; the next list replaces it.
    void eachHealthListGetsItsPane()
    {
        QFETCH(int, kindValue);
        QFETCH(int, paneValue);
        const auto kind = SidebarItem::Kind(kindValue);
        const auto pane = DetailPane(paneValue);
        Library f;
        f.state->setSidebarSelection(SidebarItem::health(kind));
        QCOMPARE(f.pane(), pane);
        const QPointer<HealthPane> health = qobject_cast<HealthPane*>(f.window->detailArea()->paneWidget());
        // The cast gives null for a pane of another class, so this also proves that the three
        // kinds share HealthPane and differ in its kind().
        QVERIFY(health);
        QCOMPARE(health->kind(), kind);
        QVERIFY(health->isEmptyStateShown());
        // Picks a kind that is sure to differ: duplicates leads to versions, while versions and
        // conflicts both lead to duplicates.
        const SidebarItem::Kind other = kind == SidebarItem::Kind::duplicates ? SidebarItem::Kind::versions
                                                                              : SidebarItem::Kind::duplicates;
        f.state->setSidebarSelection(SidebarItem::health(other));
        QVERIFY(f.pane() != pane);
        QTRY_VERIFY(!health);
    }

    void eachCollectionGetsAPaneOfItsOwn()
    {
        Library f;
        f.state->createCollection(QStringLiteral("Other"));
        // The new collection is already the selected one, so its id can be read from the
        // selection.
        const QUuid other = f.state->selectedCollection()->id;
        QCOMPARE(f.pane(), DetailPane::collection);
        QPointer<QWidget> shown = f.window->detailArea()->paneWidget();
        f.state->setSidebarSelection(SidebarItem::collection(f.collection.id));
        QCOMPARE(f.pane(), DetailPane::collection);
        // Both collections give the same DetailPane value, so only the widget tells them apart. If
        // the old pane has been deleted by now, data() is null, which still differs from the live
        // pane.
        QVERIFY(f.window->detailArea()->paneWidget() != shown.data());
        QVERIFY(other != f.collection.id);
    }

    void typingBlanksStartsNoSearch()
    {
        Library f;
        f.field()->setFocus();
        QTest::keyClicks(f.field(), QStringLiteral("   "));
        // The blanks stay where the user typed them; only the query is empty.
        QCOMPARE(f.field()->text(), QStringLiteral("   "));
        // The query is the field's text without the blanks around it. Three blanks leave it empty
        // as before, so the query does not change and the selection stays.
        QCOMPARE(f.state->searchQuery(), QString());
        QVERIFY(!f.state->isSearching());
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.first.id));
        QCOMPARE(f.pane(), DetailPane::browser);
    }

    void typingSearchesAndClearingBringsBackTheFirstSource()
    {
        Library f;
        // Starts from the second source, so that the first one being selected at the end shows a
        // fixed fallback and not a return to the earlier selection.
        f.state->setSidebarSelection(SidebarItem::source(f.state->sources().at(1).id));
        f.field()->setFocus();
        // A blank before the word and a tab after it; neither reaches the query, which is just
        // "Grot".
        QTest::keyClicks(f.field(), QStringLiteral(" Grot\t"));
        QCOMPARE(f.state->searchQuery(), QStringLiteral("Grot"));
        QCOMPARE(f.state->sidebarSelection(), std::nullopt);
        QCOMPARE(f.pane(), DetailPane::searchResults);
        // The folder search ends some time after the typing, so the results are read only once it
        // has. "Grot" occurs in one folder name, Grotesk, hence one hit.
        QTRY_VERIFY(!f.state->isSearchingFolders());
        QCOMPARE(f.state->searchResults().size(), 1);

        QToolButton* clear = f.window->searchField()->clearButton();
        QVERIFY(clear->isEnabled());
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(f.field()->text(), QString());
        QCOMPARE(f.state->searchQuery(), QString());
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.first.id));
        QCOMPARE(f.pane(), DetailPane::browser);
    }

    void deletingTheTextEndsTheSearchToo()
    {
        Library f;
        f.field()->setFocus();
        QTest::keyClicks(f.field(), QStringLiteral("Se"));
        QCOMPARE(f.pane(), DetailPane::searchResults);
        // The first Backspace leaves "S", which is still a query, so the results stay. The second
        // empties the field and ends the search just as the clear button does.
        QTest::keyClick(f.field(), Qt::Key_Backspace);
        QCOMPARE(f.pane(), DetailPane::searchResults);
        QTest::keyClick(f.field(), Qt::Key_Backspace);
        QCOMPARE(f.state->searchQuery(), QString());
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.first.id));
        QCOMPARE(f.pane(), DetailPane::browser);
    }

    void choosingInTheSidebarEndsTheSearch()
    {
        Library f;
        f.field()->setFocus();
        QTest::keyClicks(f.field(), QStringLiteral("Serif"));
        QCOMPARE(f.pane(), DetailPane::searchResults);
        f.state->setSidebarSelection(SidebarItem::collection(f.collection.id));
        QCOMPARE(f.field()->text(), QString());
        QCOMPARE(f.state->searchQuery(), QString());
        QCOMPARE(f.pane(), DetailPane::collection);
        // Emptying the query normally selects the first source. Here that must not override the
        // collection, whose choice was what emptied it.
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::collection(f.collection.id));
    }

    void aJumpToAHitSelectsOnlyTheHitsSource()
    {
        Library f;
        f.field()->setFocus();
        // Slab lies in the second source, so a wrong fallback to the first source could not be
        // mistaken for the hit's own.
        QTest::keyClicks(f.field(), QStringLiteral("Slab"));
        QTRY_VERIFY(!f.state->isSearchingFolders());
        QCOMPARE(f.state->searchResults().size(), 1);
        const FolderSearchResult hit = f.state->searchResults().first();
        QCOMPARE(hit.source.id, f.state->sources().at(1).id);

        QList<std::optional<SidebarItem>> selections;
        // Records the selection at every change signal, not just at the end. A passing stop at the
        // first source, as when the query is emptied by hand, would show up as an extra entry in
        // the list.
        connect(f.state.get(), &AppState::sidebarSelectionChanged, this,
                [&] { selections.append(f.state->sidebarSelection()); });
        f.state->navigateToSearchResult(hit);
        QCOMPARE(selections, QList<std::optional<SidebarItem>>{SidebarItem::source(hit.source.id)});
        QCOMPARE(f.field()->text(), QString());
        QCOMPARE(f.pane(), DetailPane::browser);
        QCOMPARE(f.state->navigationPath(), hit.navigationPath);
    }

    void theInitialValuesAreLeftAlone()
    {
        // A source but nothing selected, before the window exists: making the window
        // selects nothing, because the query did not change.
        TestAppState f;
        f.touch(QStringLiteral("Sans/Sans-Regular.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Sans"))));
        f.state->setSidebarSelection(std::nullopt);
        MainWindow window(*f.state);
        QCOMPARE(f.state->sidebarSelection(), std::nullopt);
        // The welcome pane shows although a source exists, because nothing is selected and there
        // is no query.
        QCOMPARE(window.detailArea()->currentPane(), DetailPane::welcome);
    }

    void theStripCountsTheFontsBeingIndexed()
    {
        // Both numbers get thousands separators. The function is static, so no window is needed.
        QCOMPARE(IndexingStrip::faceIndexText(12345, 100000), QStringLiteral("Indexing fonts (12,345 of 100,000)\u2026"));
    }

    void theStripShowsWhileTheLibraryIsRescanned()
    {
        Library f;
        IndexingStrip* strip = f.window->detailArea()->indexingStrip();
        QVERIFY(!strip->isShowingProgress());
        // At rest the strip shrinks to its one-pixel divider. The height is awaited because it may
        // still be settling after the first scan.
        QTRY_COMPARE(strip->height(), 1);
        f.state->refreshFileSystem();
        // No waiting here: the refresh must report itself as running by the time the call returns.
        QVERIFY(strip->isShowingProgress());
        QCOMPARE(IndexingStrip::text(), QStringLiteral("Updating font library\u2026"));
        QTRY_VERIFY(!f.state->isIndexing());
        QVERIFY(!strip->isShowingProgress());
        // Only the divider is left: a line darker than the window behind it.
        QTRY_COMPARE(strip->height(), 1);
        // Grabs the strip's rectangle out of the window, in window coordinates, so the picture
        // includes whatever lies behind the strip. The pixel compared is the middle one of the top
        // row.
        const QImage picture = f.window->grab(QRect(strip->mapTo(f.window.get(), QPoint(0, 0)), strip->size())).toImage();
        QVERIFY(picture.pixelColor(picture.width() / 2, 0).lightness()
                < f.window->palette().color(QPalette::Window).lightness());
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
QUILLERY_WINDOW_TEST_MAIN(DetailAreaTest)
#include "detailareatest.moc"
