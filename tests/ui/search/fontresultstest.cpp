// SPDX-License-Identifier: GPL-3.0-or-later
#include "generouswaits.h"
#include "testappstate.h"
#include "testfonts.h"

#include "services/samplerenderer.h"
#include "ui/kit/inputfield.h"
#include "services/fontregistry.h"
#include "ui/search/familyfaceloader.h"
#include "ui/search/fontfilterbar.h"
#include "ui/search/fontfiltermenus.h"
#include "ui/search/fontresultdelegate.h"
#include "ui/search/fontresultlistview.h"
#include "ui/search/fontresultmodel.h"
#include "ui/search/fontresultpainter.h"
#include "ui/search/searchresultsview.h"
#include "ui/window/searchbinding.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Page = SearchResultsView::Page;
using Kind = FontResultModel::RowKind;

// Fixture with four faces in three families: DejaVu Sans (Book and Bold), DejaVu Sans Mono and
// Cantarell. A test calls make() first, usually hands the state to a Pane, changes the search
// through f, waits with searched() and then reads the list. The counts expected in the tests all
// come from these four files, so another font here changes them throughout. Declare the Library
// before the Pane, so that the view is destroyed before the state it refers to.
struct Library
{
    TestAppState f;
    // Paths of the copies, empty until make() has run. The application uses the same strings as
    // font ids, so the tests compare them directly with the selected and the activated fonts.
    QString sans, bold, mono, cantarell;

    bool make()
    {
        sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/DejaVu/Sans.ttf"));
        bold = f.copyFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
                          QStringLiteral("Lib/DejaVu/Sans Bold.ttf"));
        mono = f.copyFont(TestFonts::dejaVuSansMono(), QStringLiteral("Lib/DejaVu/Mono.ttf"));
        cantarell = f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        // The files are scanned first and their faces indexed afterwards. Both conditions are
        // needed: "not updating" may also hold before indexing has begun, and the count alone
        // could be reached while an update still runs.
        return f.addSourceAndWait(f.folder(QStringLiteral("Lib"))) && QTest::qWaitFor([&] {
            return !f->faceIndexProgress().updating && f->faceIndexProgress().faces == 4;
        }, 30000);
    }
    // Waits for the search of the current text and filters, and its counts.
    bool searched()
    {
        // A negative count means that the counts are not there yet, while zero is a valid answer
        // for a search that finds nothing. The view may follow a little later, which is why tests
        // read its rows and pages with QTRY_COMPARE afterwards.
        return QTest::qWaitFor([&] { return !f->isSearchingFonts() && f->fontSearchFaceCount() >= 0; }, 30000);
    }
};

// A visible results view on a given state, with helpers that turn row numbers into mouse
// positions. The model tester watches the list's model for as long as the pane lives, so a wrong
// row insertion or removal fails whichever test causes it.
struct Pane
{
    explicit Pane(AppState& state)
        : view(state)
        , tester(view.fontList()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        view.resize(700, 600);
        view.show();
        view.activateWindow();
        // Key events and the hasFocus() check depend on the window being active, and clicks need
        // rows that have been laid out.
        QVERIFY(QTest::qWaitForWindowActive(&view));
    }
    FontResultListView* list() const { return view.fontList(); }
    FontResultModel* model() const { return view.fontList()->resultModel(); }
    QModelIndex row(int r) const { return model()->index(r); }
    QPoint textOf(int r) const
    {
        // The middle of the row stands for its text: a click there expands or opens the row, while
        // buttonOf() gives the point that activates it.
        const QRect rect = list()->visualRect(row(r));
        return {rect.left() + rect.width() / 2, rect.center().y()};
    }
    QPoint buttonOf(int r) const
    {
        // The position comes from the delegate's own layout, so it follows changes to the row
        // design. The cast is unchecked and needs the list to keep a PaneRowDelegate.
        auto* delegate = static_cast<PaneRowDelegate*>(list()->itemDelegate());
        return delegate->layoutFor(list()->visualRect(row(r)), row(r)).button.center();
    }
    void click(int r, Qt::KeyboardModifiers modifiers = {}) const
    {
        // Item views take mouse input on their viewport, and visualRect() answers in viewport
        // coordinates, so the point needs no mapping.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, textOf(r));
    }
    // Names of the family rows in list order. Other rows are passed over, so the result is the
    // same whether families are open or closed.
    QStringList families() const
    {
        QStringList names;
        for (int r = 0; r < model()->rowCount(); ++r) {
            if (model()->kindAt(r) == Kind::family)
                names.append(row(r).data(Qt::DisplayRole).toString());
        }
        return names;
    }

    // Must stay above the tester, which is constructed from this view's model and has to be
    // destroyed before it.
    SearchResultsView view;
    QAbstractItemModelTester tester;
};

} // namespace

// Tests the font search from its text helpers up to the visible list, the filter bar and the
// keyboard. Tests that need a font library build their own Library and keep nothing in the class,
// so they can run alone or in any order. Changes are made either through the application state or
// through real input events, and the checks then look at the other side: input must reach the
// state, and state must reach the view.
class FontResultsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts are English, among them language names such as "Chinese (Taiwan)", so
        // the locale of the machine must not decide them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const QString& font : {TestFonts::dejaVuSans(), TestFonts::dejaVuSansMono(), TestFonts::cantarell()}) {
            if (!TestFonts::available(font))
                QSKIP("font packages not installed");
        }
    }

    // At most three style names are written out and the rest are counted: twelve styles give three
    // names and "+ 9 more". The file count is a separate argument and is not derived from the
    // styles.
    void stylesSummary_data()
    {
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one style, one file") << QStringList{QStringLiteral("Regular")} << 1 << QStringLiteral("Regular \u00b7 1 file");
        QTest::newRow("three styles are all named")
            << QStringList{QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold")} << 3
            << QStringLiteral("Regular, Italic, Bold \u00b7 3 files");
        QStringList twelve{QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold")};
        for (int i = 0; i < 9; ++i)
            twelve.append(QStringLiteral("Style %1").arg(i));
        QTest::newRow("the rest is counted") << twelve << 12 << QStringLiteral("Regular, Italic, Bold + 9 more \u00b7 12 files");
        // Four styles is the smallest case that needs the counted ending. All four come from one
        // file here, as in a font collection, so the file count stays in the singular.
        QTest::newRow("one more") << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}
                                  << 1 << QStringLiteral("A, B, C + 1 more \u00b7 1 file");
        // Without names the separator goes too, and the file count stands alone.
        QTest::newRow("no style names") << QStringList{} << 2 << QStringLiteral("2 files");
    }

    void stylesSummary()
    {
        QFETCH(QStringList, styles);
        QFETCH(int, files);
        // QTEST compares with the "expected" column of the current data row.
        QTEST(FontResultPainter::familyDetail(styles, files), "expected");
    }

    void languageNamesAreWords_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a language") << QStringLiteral("ru") << QStringLiteral("Russian");
        QTest::newRow("with its territory") << QStringLiteral("zh-tw") << QStringLiteral("Chinese (Taiwan)");
        QTest::newRow("Vietnamese") << QStringLiteral("vi") << QStringLiteral("Vietnamese");
        // A tag without a known name is shown as it is, so the menu entry never becomes blank.
        QTest::newRow("an unknown tag stays") << QStringLiteral("qqq") << QStringLiteral("qqq");
    }

    void languageNamesAreWords()
    {
        QFETCH(QString, tag);
        QTEST(FontFilterMenus::languageName(tag), "expected");
    }

    // Follows one search from the family list to a single face. The row numbers depend on what is
    // open: with DejaVu Sans expanded, the rows are the family, Book, Bold, then DejaVu Sans Mono.
    void familiesExpandToFacesAndAFaceOpensInTheBrowser()
    {
        Library lib;
        QVERIFY(lib.make());
        Pane pane(*lib.f.state);
        lib.f->setSearchQuery(QStringLiteral("dejavu"));
        QVERIFY(lib.searched());
        QTRY_COMPARE(pane.view.fontPage(), Page::results);
        // The lower-case query matches regardless of case, and Cantarell is left out.
        QCOMPARE(pane.families(), (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}));
        QCOMPARE(pane.row(0).data(FontResultModel::DetailRole).toString(), QStringLiteral("Book, Bold \u00b7 2 files"));

        // A click on the family shows its faces under it, with their files and source.
        pane.click(0);
        // Two families plus the two faces of the opened one make four rows.
        QCOMPARE(pane.model()->rowCount(), 4);
        QCOMPARE(pane.model()->kindAt(1), Kind::face);
        QCOMPARE(pane.row(1).data(Qt::DisplayRole).toString(), QStringLiteral("Book"));
        QCOMPARE(pane.row(1).data(FontResultModel::DetailRole).toString(), QStringLiteral("Sans.ttf"));
        QCOMPARE(pane.row(1).data(FontResultModel::SourceNameRole).toString(), QStringLiteral("Lib"));
        // New results keep the family open.
        lib.f->setSearchQuery(QStringLiteral("dejavu sans"));
        QVERIFY(lib.searched());
        // "dejavu sans" still matches both families, because the name of the monospaced one
        // contains it. Four rows therefore mean that the family stayed open; had it closed, there
        // would be two.
        QTRY_COMPARE(pane.model()->rowCount(), 4);
        pane.click(0);
        QCOMPARE(pane.model()->rowCount(), 2);
        // Opens the family once more, because the next click needs the Bold face at row 2.
        pane.click(0);

        // A click on a face leaves the search and shows the face in the browser.
        pane.click(2);
        QVERIFY(!lib.f->isSearching());
        QCOMPARE(lib.f->selectedFont()->id(), lib.bold);
    }

    void theActivationButtonActsOnTheSelection()
    {
        Library lib;
        QVERIFY(lib.make());
        Pane pane(*lib.f.state);
        // An open search without text or filters lists the whole library, here in alphabetical
        // order.
        lib.f->setFontSearchOpen(true);
        QVERIFY(lib.searched());
        QTRY_COMPARE(pane.families(), (QStringList{QStringLiteral("Cantarell"), QStringLiteral("DejaVu Sans"),
                                                   QStringLiteral("DejaVu Sans Mono")}));

        // A row outside the selection: its own files only, all of the family's.
        QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton, {}, pane.buttonOf(1));
        QVERIFY(lib.f.waitUntilIdle());
        // Row 1 is DejaVu Sans, whose two files are activated together. Comparing the whole set
        // also proves that no other family was touched.
        QTRY_COMPARE(lib.f->activatedFonts(), (QSet<QString>{lib.sans, lib.bold}));
        QCOMPARE(ActivationState(pane.row(1).data(FontResultModel::ActivationRole).toInt()), ActivationState::active);

        // Ctrl+A and Space: every family of the selection at once, in one batch.
        pane.list()->setFocus();
        QTest::keyClick(pane.list(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(pane.list()->selectionModel()->selectedRows().size(), 3);
        QTest::keyClick(pane.list(), Qt::Key_Space);
        QVERIFY(lib.f.waitUntilIdle());
        // The selection was mixed: two files were already active and two were not. Space activates
        // the missing ones and does not switch the active ones off, which gives four.
        QTRY_COMPARE(lib.f->activatedFonts().size(), 4);

        // A Ctrl click takes a row out; the button of a selected row acts on the rest.
        pane.click(2, Qt::ControlModifier);
        // rowsFor() decides what an action on a row covers. A selected row stands for the whole
        // selection, an unselected one for itself alone; the button and the drag below both follow
        // this.
        QCOMPARE(pane.list()->rowsFor(0), (QList<int>{0, 1}));
        QCOMPARE(pane.list()->rowsFor(2), (QList<int>{2}));
        QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton, {}, pane.buttonOf(0));
        QVERIFY(lib.f.waitUntilIdle());
        // Every font of rows 0 and 1 was active, so the button deactivates them. Only the
        // monospaced file remains, as its row had been taken out of the selection.
        QTRY_COMPARE(lib.f->activatedFonts(), QSet<QString>{lib.mono});
        // A drag carries the files of every row it is for, each once.
        const std::unique_ptr<QMimeData> dragged(pane.list()->mimeDataFor(pane.row(0)));
        // One line per file: Cantarell from row 0, and Sans and Bold from row 1.
        QCOMPARE(dragged->text().split(u'\n').size(), 3);
        QVERIFY(dragged->text().contains(lib.bold));
        // Shift with the arrows extends the selection.
        pane.list()->setCurrentIndex(pane.row(0));
        QTest::keyClick(pane.list(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(pane.list()->selectionModel()->selectedRows().size(), 2);
    }

    // Walks the list by keys alone. Return and Escape both end the search, so the second half has
    // to start a new one before it can try Escape.
    void keyboardOpensExpandsAndEndsTheSearch()
    {
        Library lib;
        QVERIFY(lib.make());
        Pane pane(*lib.f.state);
        lib.f->setSearchQuery(QStringLiteral("cantarell"));
        QVERIFY(lib.searched());
        QTRY_COMPARE(pane.view.fontPage(), Page::results);
        pane.view.focusResults();
        QVERIFY(pane.list()->hasFocus());
        // Focusing the results also makes the first row current, so that the arrow keys work at
        // once.
        QCOMPARE(pane.list()->currentIndex().row(), 0);
        QTest::keyClick(pane.list(), Qt::Key_Right);
        QCOMPARE(pane.model()->rowCount(), 2);
        QTest::keyClick(pane.list(), Qt::Key_Down);
        // The current row is now the face. Left closes the family around it and moves the current
        // row up to the family, since the face's own row disappears.
        QTest::keyClick(pane.list(), Qt::Key_Left);
        QCOMPARE(pane.model()->rowCount(), 1);
        QCOMPARE(pane.list()->currentIndex().row(), 0);
        // Return opens a family by its regular face.
        QTest::keyClick(pane.list(), Qt::Key_Return);
        QVERIFY(!lib.f->isSearching());
        QCOMPARE(lib.f->selectedFont()->id(), lib.cantarell);

        lib.f->setSearchQuery(QStringLiteral("cantarell"));
        QVERIFY(lib.searched());
        // The search has finished before this pane exists, so the new view must fill itself from
        // the present state and cannot wait for a change signal.
        Pane again(*lib.f.state);
        QTRY_COMPARE(again.view.fontPage(), Page::results);
        again.view.focusResults();
        QTest::keyClick(again.list(), Qt::Key_Escape);
        QVERIFY(!lib.f->isSearching());
    }

    // Sets filters through the menu and the text field, and checks after each step both the stored
    // filter and the counts on screen. The filter is stored at once, while the families and counts
    // follow when the search is done.
    void filtersShowWhatTheyLeave()
    {
        Library lib;
        QVERIFY(lib.make());
        Pane pane(*lib.f.state);
        lib.f->setFontSearchOpen(true);
        QVERIFY(lib.searched());
        FontFilterBar* bar = pane.view.filterBar();
        // While a filter is unset its button carries only the filter's name; a chosen value and
        // its count replace that.
        QCOMPARE(bar->button(FontFilter::monospace)->text(), QStringLiteral("Spacing"));
        QVERIFY(!bar->clearButton()->isEnabled());
        QTRY_COMPARE(bar->summaryLabel()->text(), QStringLiteral("4 faces in 3 families"));

        // Choosing in a filter's menu sets the filter; its button then says what it
        // leaves.
        std::unique_ptr<QMenu> menu = FontFilterMenus::build(FontFilter::monospace, *lib.f.state);
        // The entry is looked up by its text, so the test does not depend on its position in the
        // menu.
        QAction* proportional = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Proportional"))
                proportional = action;
        }
        QVERIFY(proportional);
        proportional->trigger();
        // The optional has three meanings: empty is no filter, false is proportional and true is
        // monospaced. A plain test for truth would confuse the first two.
        QCOMPARE(lib.f->fontSearchFilters().monospace, std::optional<bool>(false));
        QVERIFY(lib.searched());
        // Three faces are left: Sans Book, Sans Bold and Cantarell.
        QTRY_COMPARE(bar->button(FontFilter::monospace)->text(), QStringLiteral("Proportional \u00b7 3"));
        QCOMPARE(pane.families(), (QStringList{QStringLiteral("Cantarell"), QStringLiteral("DejaVu Sans")}));

        // Typing in "Contains" narrows further: Cantarell has no Cyrillic el with hook.
        // Typed as a keyboard layout would send it (QTest only types ASCII).
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u04C6"));
        QCoreApplication::sendEvent(bar->containsField()->lineEdit(), &typed);
        QCOMPARE(lib.f->fontSearchFilters().contains, QStringLiteral("\u04C6"));
        QVERIFY(lib.searched());
        QTRY_COMPARE(pane.families(), QStringList{QStringLiteral("DejaVu Sans")});
        // The spacing button keeps its 3 although only two faces are left: its number does not
        // shrink with the "Contains" text, which reports its own result beside the field.
        QTRY_COMPARE(bar->button(FontFilter::monospace)->text(), QStringLiteral("Proportional \u00b7 3"));
        QTRY_COMPARE(bar->containsCountLabel()->text(), QStringLiteral("2 faces"));

        // "Any" in a menu clears that filter alone; "Clear Filters" clears all.
        menu = FontFilterMenus::build(FontFilter::monospace, *lib.f.state);
        // Relies on "Any" being the first entry of the menu.
        menu->actions().first()->trigger();
        QVERIFY(!lib.f->fontSearchFilters().monospace);
        QCOMPARE(lib.f->fontSearchFilters().contains, QStringLiteral("\u04C6"));
        QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
        QVERIFY(lib.f->fontSearchFilters().isEmpty());
        // The field has to be emptied together with the filter, or it would show a text that no
        // longer applies.
        QVERIFY(bar->containsField()->text().isEmpty());
        QVERIFY(lib.searched());
        QTRY_COMPARE(pane.families().size(), 3);
    }

    // Saves a search with one click and checks the saved query, the new selection, the rename
    // request and the members. The SearchBinding takes part: it ends the search when the
    // collection becomes selected.
    void theSearchIsSavedAsASmartCollection()
    {
        Library lib;
        QVERIFY(lib.make());
        Pane pane(*lib.f.state);
        // As in the window, which ends a search when the sidebar selection changes.
        SearchBinding binding(*lib.f.state);
        lib.f->setSearchQuery(QStringLiteral("dejavu"));
        FontSearchFilters filters;
        filters.monospace = false;
        lib.f->setFontSearchFilters(filters);
        QVERIFY(lib.searched());
        FontFilterBar* bar = pane.view.filterBar();
        QCOMPARE(bar->saveButton()->text(), QStringLiteral("Save as Smart Collection"));
        // The spy must exist before the click, because the signal is counted right after it.
        QSignalSpy rename(lib.f.state.get(), &AppState::sidebarRenameRequested);
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QCOMPARE(lib.f->smartCollections().size(), 1);
        const SmartCollection saved = lib.f->smartCollections().first();
        // The search text becomes the name, even though a filter is set as well.
        QCOMPARE(saved.name, QStringLiteral("dejavu"));
        QCOMPARE(saved.query.text, QStringLiteral("dejavu"));
        QCOMPARE(saved.query.monospace, std::optional<bool>(false));
        QCOMPARE(saved.query.limit, 0);
        // The new collection is selected: the search is over; its members are what
        // the search found.
        QCOMPARE(lib.f->selectedSmartCollection()->id, saved.id);
        // The sidebar is asked to open its rename field.
        QCOMPARE(rename.size(), 1);
        QCOMPARE(rename.first().first().value<SidebarItem>(), SidebarItem::smartCollection(saved.id));
        QVERIFY(!lib.f->isSearching());
        // Sans and Bold are the members. Mono matches the text "dejavu" too, but the saved spacing
        // filter excludes it. Members arrive after saving, hence the wait.
        QTRY_COMPARE(lib.f->smartCollectionMembers(saved.id).size(), 2);

        // Without a text the collection is named for its filters.
        lib.f->setFontSearchOpen(true);
        // The variable still holds the proportional setting from above, so two filters are set
        // now. The name lists the language before the spacing, whatever the order in which they
        // were set.
        filters.languages = {QStringLiteral("ru")};
        lib.f->setFontSearchFilters(filters);
        QCOMPARE(bar->collectionName(), QStringLiteral("Russian, Proportional"));
    }

    void aLongPasteIntoContainsEndsInAnEmptyState()
    {
        Library lib;
        QVERIFY(lib.make());
        Pane pane(*lib.f.state);
        lib.f->setFontSearchOpen(true);
        QVERIFY(lib.searched());
        // 10,000 characters no font has, as one paste; then text that is syntax elsewhere.
        QKeyEvent paste(QEvent::KeyPress, 0, Qt::NoModifier, QString(10000, QChar(0x4E00)));
        // One key event carries the whole string, so the field changes once and not once per
        // character.
        QCoreApplication::sendEvent(pane.view.filterBar()->containsField()->lineEdit(), &paste);
        // The text reaches the filter in full length, without being cut or having repeated
        // characters merged.
        QCOMPARE(lib.f->fontSearchFilters().contains.size(), 10000);
        QVERIFY(lib.searched());
        QTRY_COMPARE(pane.view.fontPage(), Page::empty);
        // Clearing first matters: typed characters would otherwise be added to the long text and
        // the result would stay empty.
        pane.view.filterBar()->containsField()->lineEdit()->clear();
        QTest::keyClicks(pane.view.filterBar()->containsField()->lineEdit(), QStringLiteral("\"*()[]\\"));
        QCOMPARE(lib.f->fontSearchFilters().contains, QStringLiteral("\"*()[]\\"));
        QVERIFY(lib.searched());
        // All three families have these seven characters, so finding them all shows that quotes,
        // stars and brackets were taken as plain characters to look for.
        QTRY_COMPARE(pane.families().size(), 3);
    }

    // Builds the menus straight from the state, without a pane. Their entries come from what the
    // library's fonts contain, so each expected word depends on the fixture's fonts.
    void menusOfferWhatTheLibraryHasInWords()
    {
        Library lib;
        QVERIFY(lib.make());
        lib.f->setFontSearchOpen(true);
        QVERIFY(lib.searched());
        // The vocabulary may arrive after the search has finished, and a menu built before that
        // would lack the languages.
        QTRY_VERIFY(!lib.f->fontSearchVocabulary().languages.isEmpty());
        const auto texts = [](QMenu* menu) {
            QStringList list;
            for (QAction* action : menu->actions())
                list.append(action->text());
            return list;
        };
        std::unique_ptr<QMenu> languages = FontFilterMenus::build(FontFilter::language, *lib.f.state);
        QVERIFY(texts(languages.get()).contains(QStringLiteral("Cyrillic")));
        // Scripts stand in the menu itself and single languages in a submenu. The loop keeps the
        // last submenu it meets, so another one added after it would be searched instead.
        QMenu* more = nullptr;
        for (QAction* action : languages->actions()) {
            if (action->menu())
                more = action->menu();
        }
        QVERIFY(more);
        QVERIFY(texts(more).contains(QStringLiteral("Russian")));
        QVERIFY(!texts(more).contains(QStringLiteral("ru")));

        std::unique_ptr<QMenu> features = FontFilterMenus::build(FontFilter::feature, *lib.f.state);
        QVERIFY(texts(features.get()).contains(QStringLiteral("Standard Ligatures")));
        // What the shaper needs is no choice of style.
        QVERIFY(!texts(features.get()).contains(QStringLiteral("ccmp")));
        // The feature must be absent under its readable name as well, since the menu shows names
        // and a check for the tag alone would prove little.
        QVERIFY(!texts(features.get()).contains(QStringLiteral("Glyph Composition / Decomposition")));
        std::unique_ptr<QMenu> formats = FontFilterMenus::build(FontFilter::format, *lib.f.state);
        // The comparison leaves out the first two entries and checks all that follow, so a format
        // that no file has would fail it. CFF comes from Cantarell and TrueType from the DejaVu
        // files.
        QCOMPARE(texts(formats.get()).mid(2), (QStringList{QStringLiteral("CFF"), QStringLiteral("TrueType")}));
    }

    void weightMenuKeepsTheRangeInOrder()
    {
        Library lib;
        QVERIFY(lib.make());
        lib.f->setFontSearchOpen(true);
        // Triggers an entry in the "From" or "To" submenu. The menu is built anew on each call to
        // reflect the current range, and the entry is matched by its beginning because more text
        // may follow the weight's name. If nothing matches, nothing is set and the check after the
        // call fails.
        const auto choose = [&](const QString& submenu, const QString& item) {
            std::unique_ptr<QMenu> menu = FontFilterMenus::build(FontFilter::weight, *lib.f.state);
            for (QAction* action : menu->actions()) {
                if (action->menu() && action->text() == submenu) {
                    for (QAction* inner : action->menu()->actions()) {
                        if (inner->text().startsWith(item))
                            inner->trigger();
                    }
                }
            }
        };
        choose(QStringLiteral("From"), QStringLiteral("Bold"));
        QCOMPARE(FontFilterMenus::valueText(FontFilter::weight, lib.f->fontSearchFilters(), *lib.f.state),
                 QStringLiteral("Bold or heavier"));
        // A "to" below the "from" moves the "from" down with it.
        choose(QStringLiteral("To"), QStringLiteral("Regular"));
        // "From" stood at Bold, so taking 400 as the upper end alone would have left a range that
        // no weight fits. The lower end comes down to 400 with it.
        QCOMPARE(lib.f->fontSearchFilters().minWeight, std::optional<int>(400));
        QCOMPARE(lib.f->fontSearchFilters().maxWeight, std::optional<int>(400));
        // When both ends are equal, the text is the one weight's name and not a range.
        QCOMPARE(FontFilterMenus::valueText(FontFilter::weight, lib.f->fontSearchFilters(), *lib.f.state),
                 QStringLiteral("Regular"));
        QVERIFY(lib.searched());
        // Sans Book, Mono and Cantarell are regular; only the Bold file drops out.
        QCOMPARE(lib.f->fontSearchFaceCount(), 3);
    }

    // First checks that the model names the right file and reports it ready, then paints a name
    // with and without that face and compares the widths. The painting part needs no pane and
    // works on an image of its own.
    void familyNamesAreDrawnInTheirOwnFaces()
    {
        Library lib;
        QVERIFY(lib.make());
        Pane pane(*lib.f.state);
        lib.f->setSearchQuery(QStringLiteral("dejavu sans mono"));
        QVERIFY(lib.searched());
        QTRY_COMPARE(pane.view.fontPage(), Page::results);
        QCOMPARE(pane.row(0).data(FontResultModel::SamplePathRole).toString(), lib.mono);
        // The face is loaded after the row appears, so the role starts without a ready sample and
        // turns true later.
        QTRY_VERIFY(pane.row(0).data(FontResultModel::SampleReadyRole).toBool());

        // The monospaced face sets the name wider than the interface font does.
        SampleRenderer renderer(lib.f->fontRegistry());
        // Takes the renderer declared above it, which therefore has to live longer.
        FamilyNameOutlines outlines(renderer);
        // Returns whether the name was drawn in its own face, and the rightmost dark column of the
        // image. Six times "i" is a telling text: the letter is narrow in a proportional font but
        // takes a full cell in a monospaced one.
        const auto inkWidth = [&](FamilyNameOutlines* with) {
            QImage image(400, 30, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            const bool own = FontResultPainter::paintFamilyName(&painter, QRect(0, 0, 400, 30), QStringLiteral("iiiiii"),
                                                                with, lib.mono, Qt::black);
            // Painting has to be finished before the pixels are read.
            painter.end();
            int right = 0;
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    // Only clearly dark pixels count, so the pale edges of smoothed glyphs do not
                    // widen the result. With nothing drawn the width stays 0.
                    if (qGray(image.pixel(x, y)) < 128)
                        right = x;
                }
            }
            return std::pair(own, right);
        };
        const auto [own, ownWidth] = inkWidth(&outlines);
        // Without outlines the painter falls back to the interface font and reports false, which
        // gives the width to compare with.
        const auto [fallback, interfaceWidth] = inkWidth(nullptr);
        QVERIFY(own);
        QVERIFY(!fallback);
        QVERIFY2(ownWidth > interfaceWidth, qPrintable(QStringLiteral("%1 vs %2").arg(ownWidth).arg(interfaceWidth)));
    }

    // A loaded face can be unregistered by other code at any time. The loader has to notice that,
    // load the file again on the next request and announce it again.
    void theLoaderRegistersAgainWhatWasLetGo()
    {
        TestAppState f;
        FamilyFaceLoader loader(f->fontRegistry());
        QSignalSpy loaded(&loader, &FamilyFaceLoader::loaded);
        loader.request(TestFonts::cantarell());
        QVERIFY(loaded.wait(QuilleryTest::waitMs));
        QVERIFY(loader.isReady(TestFonts::cantarell()));
        // Unregistered by someone else (the preview service does with its own).
        f->fontRegistry().unregisterFont(QUrl::fromLocalFile(TestFonts::cantarell()));
        // Readiness reflects the registry's present state, not merely the fact that the loader
        // once loaded the file.
        QVERIFY(!loader.isReady(TestFonts::cantarell()));
        loader.request(TestFonts::cantarell());
        QVERIFY(loaded.wait(QuilleryTest::waitMs));
        QVERIFY(loader.isReady(TestFonts::cantarell()));
        // A file that is no font is never announced.
        const QString empty = f.touch(QStringLiteral("Empty.ttf"));
        loader.request(empty);
        // Taken out again so that the next request leads to a new announcement, which gives the
        // test something to wait for after the request for the empty file.
        f->fontRegistry().unregisterFont(QUrl::fromLocalFile(TestFonts::cantarell()));
        loader.request(TestFonts::cantarell());
        // One announcement for each of the three Cantarell requests. One for the empty file would
        // either raise the count or appear in the list as a different path.
        QTRY_COMPARE(loaded.size(), 3);
        for (const QList<QVariant>& announced : std::as_const(loaded))
            QCOMPARE(announced.first().toString(), TestFonts::cantarell());
        QVERIFY(!loader.isReady(empty));
    }

    // Folders are matched by text only, so an open search without one has no folder section to
    // show.
    void aFontSearchWithoutQueryShowsNoFolderSection()
    {
        Library lib;
        QVERIFY(lib.make());
        Pane pane(*lib.f.state);
        lib.f->setFontSearchOpen(true);
        QVERIFY(lib.searched());
        QVERIFY(!pane.view.showsFolders());
        lib.f->setSearchQuery(QStringLiteral("Deja"));
        // The text "Deja" matches the folder Lib/DejaVu as well as the font families.
        QTRY_VERIFY(pane.view.showsFolders());
        QTRY_COMPARE(pane.view.page(), Page::results);
        lib.f->setSearchQuery(QStringLiteral("no font is called this"));
        QVERIFY(lib.searched());
        // fontPage() speaks for the font section alone, whereas page() above is asked about the
        // view.
        QTRY_COMPARE(pane.view.fontPage(), Page::empty);
    }
};

QTEST_MAIN(FontResultsTest)
#include "fontresultstest.moc"
