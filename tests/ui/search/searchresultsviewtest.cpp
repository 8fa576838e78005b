// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "ui/kit/panerowdelegate.h"
#include "ui/kit/panerowpainter.h"
#include "ui/search/searchresultdelegate.h"
#include "ui/search/searchresultlistview.h"
#include "ui/search/searchresultmodel.h"
#include "ui/search/searchresultsview.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMimeData>
#include <QTest>

namespace {

using Page = SearchResultsView::Page;

// A results view on screen, with short ways to its list, model and row layouts. It keeps a
// reference to the state through the view, so the tests declare the TestAppState first and it is
// destroyed last.
struct Pane
{
    explicit Pane(AppState& state)
        : view(state)
    {
        // A fixed size gives the rows the same room in each test; the checks on badges and detail
        // lines depend on it.
        view.resize(600, 400);
        view.show();
    }
    SearchResultListView* list() const { return view.resultList(); }
    SearchResultModel* model() const { return view.resultList()->resultModel(); }
    QModelIndex row(int r) const { return model()->index(r); }
    PaneRowLayout layout(int r) const
    {
        // The cast is unchecked: the list's delegate must be a PaneRowDelegate. visualRect() is in
        // viewport coordinates, so the parts of the layout can be clicked or compared with the
        // viewport as they are.
        auto* delegate = static_cast<PaneRowDelegate*>(list()->itemDelegate());
        return delegate->layoutFor(list()->visualRect(row(r)), row(r));
    }
    // Item views take their mouse events on the viewport, not on the list itself.
    void clickAt(const QPoint& pos) const { QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, pos); }
    bool showsText(const QString& text) const
    {
        for (QLabel* label : view.findChildren<QLabel*>()) {
            // Labels of the pages not in front exist too; isVisible() leaves them out.
            if (label->text() == text && label->isVisible())
                return true;
        }
        return false;
    }

    SearchResultsView view;
};

} // namespace

// Runs the results view on a real AppState over folders made for each test. A query goes into the
// state, the view passes from searching to results or empty, and the tests then read the rows,
// their pixels or the state again. Hits arrive later, so pages and rows are waited for with QTRY,
// while changes that must happen within the call itself are checked with plain QCOMPARE.
class SearchResultsViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Texts with numbers in them then do not depend on the language of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The band behind the row under the pointer is the accent colour, faint, inset
    // from the row's ends.
    void hoveredRowShowsAFaintAccentBand()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        Pane pane(*f.state);
        QPalette palette = pane.view.palette();
        // Known colours, so the pixels below can be compared whatever the desktop theme is.
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
        pane.view.setPalette(palette);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        f.state->setSearchQuery(QStringLiteral("Sans"));
        QTRY_COMPARE(pane.view.page(), Page::results);
        const QRect row = pane.list()->visualRect(pane.row(0));
        // 12 pixels in lies within the band but clear of any text: it is plain white while the row
        // is not hovered. 3 pixels in lies in the gap before the band.
        const QPoint inBand(row.left() + 12, row.center().y());
        const QPoint outsideBand(row.left() + 3, row.center().y());
        // Paints the viewport anew on each call, so QTRY sees the hover state of that moment.
        const auto pixel = [&](const QPoint& at) { return pane.list()->viewport()->grab().toImage().pixelColor(at); };
        // The pointer may already be over the row when the window opens, so it is first moved well
        // below it.
        QTest::mouseMove(pane.list()->viewport(), QPoint(row.center().x(), row.bottom() + 100));
        QTRY_COMPARE(pixel(inBand), QColor(Qt::white));
        QTest::mouseMove(pane.list()->viewport(), row.center());
        QTRY_VERIFY(pixel(inBand) != QColor(Qt::white));
        const QColor band = pixel(inBand);
        QCOMPARE(band.red(), 255);
        // Red over white leaves red at 255 and lowers green and blue alike. 235 is 20 below white,
        // an accent of about 8 percent (20 / 255); 3 either way allows for rounding.
        QVERIFY2(qAbs(band.green() - 235) <= 3 && qAbs(band.blue() - 235) <= 3, qPrintable(band.name()));
        QCOMPARE(pixel(outsideBand), QColor(Qt::white));
    }

    // The row reached with the arrow keys carries the same band while the list has the
    // focus; a mouse press takes the mark away.
    void keyboardCurrentRowIsMarked()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/Sans/a.ttf"));
        f.touch(QStringLiteral("One/Sans Two/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        Pane pane(*f.state);
        QPalette palette = pane.view.palette();
        palette.setColor(QPalette::Base, Qt::white);
        pane.view.setPalette(palette);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        f.state->setSearchQuery(QStringLiteral("Sans"));
        // Waits for both rows, since the geometry of the second is needed next.
        QTRY_COMPARE(pane.model()->rowCount(), 2);
        const QRect row = pane.list()->visualRect(pane.row(1));
        const QPoint inBand(row.left() + 12, row.center().y());
        const auto pixel = [&](const QPoint& at) { return pane.list()->viewport()->grab().toImage().pixelColor(at); };
        // With the pointer off the rows, a band on the second row can only come from the keyboard.
        QTest::mouseMove(pane.list()->viewport(), QPoint(row.center().x(), row.bottom() + 100));
        pane.list()->setFocus();
        // Starts from the first row, so that one press of Down lands on the second. Until then the
        // second must be bare.
        pane.list()->setCurrentIndex(pane.row(0));
        QTRY_COMPARE(pixel(inBand), QColor(Qt::white));
        QTest::keyClick(pane.list(), Qt::Key_Down);
        QCOMPARE(pane.list()->currentIndex(), pane.row(1));
        QTRY_VERIFY(pixel(inBand) != QColor(Qt::white));
        // Pressed below the last row, where it hits no item: the mark goes with any press in the
        // list, not just one on another row.
        QTest::mousePress(pane.list()->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.bottom() + 100));
        QTRY_COMPARE(pixel(inBand), QColor(Qt::white));
    }

    // A source with a very long name keeps its badge to half the room; the folder's own
    // name still shows.
    void aLongSourceNameLeavesRoomForTheFolderName()
    {
        TestAppState f;
        // 45 characters four times, less the last space, make 179: far wider than the row, yet
        // short enough for a folder name. Trimming keeps the folder from ending in a space.
        const QString longName = QStringLiteral("A source folder with a very long name indeed ").repeated(4).trimmed();
        f.touch(longName + QStringLiteral("/Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(longName)));
        Pane pane(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        f.state->setSearchQuery(QStringLiteral("Sans"));
        QTRY_COMPARE(pane.view.page(), Page::results);
        const PaneRowLayout layout = pane.layout(0);
        // The badge is the trailing part of the row, so the name being at least as wide means the
        // badge took no more than half.
        QVERIFY2(layout.name.width() >= layout.trailing.width(),
                 qPrintable(QStringLiteral("%1 vs %2").arg(layout.name.width()).arg(layout.trailing.width())));
        // Wider than the text itself, so "Sans" is not cut short.
        QVERIFY(layout.name.width() > QFontMetrics(PaneRowPainter::nameFont()).horizontalAdvance(QStringLiteral("Sans")));
        QVERIFY(layout.trailing.right() < pane.list()->viewport()->width());
    }

    // With the row to spare, a badge shows its source's whole name.
    void aShortSourceNameIsShownWhole_data()
    {
        QTest::addColumn<QString>("source");
        // Very narrow and very wide letters, digits and a space: a badge measured slightly too
        // small for its text would show up in one of them.
        for (const char* name : {"Alpha", "Fonts", "Willow", "Library 2019", "illi", "WMW"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void aShortSourceNameIsShownWhole()
    {
        QFETCH(QString, source);
        TestAppState f;
        f.touch(source + QStringLiteral("/Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(source)));
        Pane pane(*f.state);
        f.state->setSearchQuery(QStringLiteral("Sans"));
        QTRY_COMPARE(pane.view.page(), Page::results);
        // badgeText() gives the text as it fits the rectangle, so getting the same name back means
        // nothing was cut.
        QCOMPARE(PaneRowPainter::badgeText(source, pane.layout(0).trailing), source);
    }

    void pagesFollowTheSearch()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/Serif Display/a.ttf"));
        f.touch(QStringLiteral("One/Sans/b.ttf"));
        f.touch(QStringLiteral("One/Sans/c.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        Pane pane(*f.state);
        // Declared after the pane, so it is gone before the model it watches.
        QAbstractItemModelTester tester(pane.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));

        // The folder is named "Sans": the case of the query does not matter.
        f.state->setSearchQuery(QStringLiteral("SANS"));
        // No waiting here: the page must change within setSearchQuery(), before any hit is in.
        QCOMPARE(pane.view.page(), Page::searching);
        QVERIFY(pane.showsText(QStringLiteral("Searching folders\u2026")));
        QTRY_COMPARE(pane.view.page(), Page::results);
        // Hits are folders, not files: the two fonts in Sans make one row, and its detail text
        // counts them.
        QCOMPARE(pane.model()->rowCount(), 1);
        QCOMPARE(pane.row(0).data().toString(), QStringLiteral("Sans"));
        QCOMPARE(pane.row(0).data(SearchResultModel::DetailRole).toString(), QStringLiteral("2 fonts"));
        QCOMPARE(pane.row(0).data(SearchResultModel::SourceNameRole).toString(), QStringLiteral("One"));

        f.state->setSearchQuery(QStringLiteral("Display"));
        // This wait tells the new hits from the old ones only because a query leaves the results
        // page at once.
        QTRY_COMPARE(pane.view.page(), Page::results);
        QCOMPARE(pane.row(0).data(SearchResultModel::DetailRole).toString(), QStringLiteral("1 font"));

        f.state->setSearchQuery(QStringLiteral("nothing like it"));
        QTRY_COMPARE(pane.view.page(), Page::empty);
        QVERIFY(pane.showsText(QStringLiteral("No matching folders")));
        QVERIFY(pane.showsText(QStringLiteral("Try a different search term.")));
    }

    void aRefreshShowsTheIndicatorOverOldHits()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        Pane pane(*f.state);
        f.state->setSearchQuery(QStringLiteral("Sans"));
        QTRY_COMPARE(pane.view.page(), Page::results);
        f.state->refreshFileSystem();
        // The query is the same and its hits are still there, but the refresh must show at once
        // that they are being looked up again.
        QCOMPARE(pane.view.page(), Page::searching);
        QTRY_COMPARE(pane.view.page(), Page::results);
    }

    void sameNameInTwoSources()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/Serif/a.ttf"));
        f.touch(QStringLiteral("Two/Serif/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Two"))));
        Pane pane(*f.state);
        f.state->setSearchQuery(QStringLiteral("serif"));
        QTRY_COMPARE(pane.view.page(), Page::results);
        QCOMPARE(pane.model()->rowCount(), 2);
        // A set, because the order of two hits with the same name is not part of what is tested.
        const QSet<QString> badges{pane.row(0).data(SearchResultModel::SourceNameRole).toString(),
                                   pane.row(1).data(SearchResultModel::SourceNameRole).toString()};
        // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(badges, (QSet<QString>{QStringLiteral("One"), QStringLiteral("Two")}));
        // The id is what tells the two rows apart, as their names are equal.
        QVERIFY(pane.row(0).data(SearchResultModel::IdRole) != pane.row(1).data(SearchResultModel::IdRole));

        // Rows of the same name say where they are, on the row and to a screen reader.
        QSet<QString> parents;
        for (int r = 0; r < 2; ++r) {
            const QString parent = pane.row(r).data(SearchResultModel::ParentPathRole).toString();
            parents.insert(parent);
            QVERIFY2(pane.row(r).data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", ") + parent),
                     qPrintable(pane.row(r).data(Qt::AccessibleTextRole).toString()));
            const QString line = SearchResultDelegate::detailLine(QStringLiteral("1 font"), parent,
                                                                  pane.layout(r).detail.width());
            // At the full width of the pane the path is not shortened, so the whole line can be
            // compared.
            QCOMPARE(line, QStringLiteral("1 font \u00b7 ") + parent);
        }
        QCOMPARE(parents, (QSet<QString>{f.folder(QStringLiteral("One")), f.folder(QStringLiteral("Two"))}));

        // A narrow row keeps both ends of the path and the whole count.
        const QString parent = f.folder(QStringLiteral("One"));
        // 140 pixels are too few for the line, so the path loses its middle: the leading slash and
        // the last folder stay, with an ellipsis between them.
        const QString narrow = SearchResultDelegate::detailLine(QStringLiteral("1 font"), parent, 140);
        QVERIFY2(narrow.startsWith(QStringLiteral("1 font \u00b7 /")) && narrow.endsWith(QStringLiteral("/One"))
                     && narrow.contains(u'\u2026'),
                 qPrintable(narrow));

        // A name only one hit has needs no path.
        f.touch(QStringLiteral("One/Mono/c.ttf"));
        // The file was added after the source was read, so a search finds its folder only after a
        // refresh.
        QVERIFY(f.refreshAndWait());
        f.state->setSearchQuery(QStringLiteral("mono"));
        QTRY_COMPARE(pane.view.page(), Page::results);
        QCOMPARE(pane.row(0).data(SearchResultModel::ParentPathRole).toString(), QString());
        // A slash could only come from a path, as neither the folder's nor the source's name has
        // one.
        QVERIFY(!pane.row(0).data(Qt::AccessibleTextRole).toString().contains(u'/'));
    }

    void buttonTogglesRowClickOpens()
    {
        TestAppState f;
        // touch() returns the full path of the file, the form in which activatedFonts() lists it.
        const QString a = f.touch(QStringLiteral("One/Family/Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        Pane pane(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        f.state->setSearchQuery(QStringLiteral("Sans"));
        QTRY_COMPARE(pane.view.page(), Page::results);

        // The caller owns the data. It is what a drag of the row carries: the folder's path as
        // text.
        std::unique_ptr<QMimeData> data(pane.list()->mimeDataFor(pane.row(0)));
        QCOMPARE(data->text(), f.folder(QStringLiteral("One/Family/Sans")));

        pane.clickAt(pane.layout(0).button.center());
        QTRY_COMPARE(f.state->activatedFonts(), QSet<QString>{a});
        // The click on the button must not count as a click on the row too, which would end the
        // search.
        QVERIFY(f.state->isSearching());
        QCOMPARE(pane.row(0).data(SearchResultModel::ActivationRole).toInt(), int(ActivationState::active));

        // The same row, beside the button. Opening happens within the click, so the state is
        // checked without waiting.
        pane.clickAt(pane.layout(0).name.center());
        QVERIFY(!f.state->isSearching());
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
        // The path starts below the source: Family, then Sans. Columns count from 0, so the last
        // of the two is column 1.
        QCOMPARE(f.state->navigationPath().size(), 2);
        QCOMPARE(f.state->navigationPath().last().name(), QStringLiteral("Sans"));
        QCOMPARE(f.state->activeColumnIndex(), 1);
    }
};

// The tests show widgets and send them mouse and key events, which needs a full QApplication.
QTEST_MAIN(SearchResultsViewTest)
#include "searchresultsviewtest.moc"
