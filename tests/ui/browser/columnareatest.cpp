// SPDX-License-Identifier: GPL-3.0-or-later
#include "browserfixture.h"

#include "ui/kit/colors.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>

// The row of columns: which views survive a change, and where the row and the columns
// scroll.
class ColumnAreaTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrowserFixture> b;

    void addMany(int count = 200)
    {
        const int digits = count > 1000 ? 4 : 3;
        for (int i = 0; i < count; ++i)
            b->f.touch(QStringLiteral("Many/f%1.ttf").arg(i, digits, 10, QLatin1Char('0')));
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        b = std::make_unique<BrowserFixture>();
        QVERIFY(b->start());
    }
    void cleanup() { b.reset(); }

    void columnsKeepTheirViewWhileTheirIdentityStays()
    {
        AppState& s = b->state();
        b->click(b->columns().at(0), 0);
        const QPointer<SingleColumnView> first = b->columns().at(0);
        const QPointer<SingleColumnView> second = b->columns().at(1);
        QCOMPARE(second->identity(), "1-" + b->f.folder(QStringLiteral("A/Deep")));

        // A font added at the end of column 0 keeps both views.
        b->f.touch(QStringLiteral("z.ttf"));
        QVERIFY(b->f.refreshAndWait());
        QCOMPARE(b->columns().at(0), first.data());
        QCOMPARE(b->columns().at(1), second.data());
        QCOMPARE(first->model()->rowCount(), 4);

        // A folder that sorts before Deep changes column 1's first node: a new view.
        b->f.touch(QStringLiteral("A/Aardvark/x.ttf"));
        QVERIFY(b->f.refreshAndWait());
        QCOMPARE(b->columns().at(0), first.data());
        QVERIFY(b->columns().at(1) != second.data());
        QCOMPARE(b->columns().at(1)->identity(), "1-" + b->f.folder(QStringLiteral("A/Aardvark")));
        QCOMPARE(b->pathNames(), QStringList{"A"});
        QCOMPARE(s.cachedColumns().size(), 2);
    }

    void aKeptColumnKeepsItsScrollPosition()
    {
        addMany();
        QVERIFY(b->f.refreshAndWait());
        AppState& s = b->state();
        s.selectNode(FontNode::fromPath(b->f.folder(QStringLiteral("Many")), true), 0);
        SingleColumnView* many = b->columns().at(1);
        many->verticalScrollBar()->setValue(1000);
        b->f.touch(QStringLiteral("Many/f999.ttf"));
        QVERIFY(b->f.refreshAndWait());
        QCOMPARE(b->columns().at(1), many);
        QCOMPARE(many->model()->rowCount(), 201);
        QCOMPARE(many->verticalScrollBar()->value(), 1000);
    }

    void clickingInAnEarlierColumnDoesNotMoveIt()
    {
        b->f.touch(QStringLiteral("Many/Sub/x.ttf"));
        addMany();
        QVERIFY(b->f.refreshAndWait());
        AppState& s = b->state();
        s.selectNode(FontNode::fromPath(b->f.folder(QStringLiteral("Many")), true), 0);
        s.selectNode(FontNode::fromPath(b->f.folder(QStringLiteral("Many/Sub")), true), 1);
        s.selectNode(FontNode::fromPath(b->f.folder(QStringLiteral("Many/Sub/x.ttf")), false), 2);
        QCOMPARE(s.activeColumnIndex(), 2);
        SingleColumnView* many = b->columns().at(1);
        QScrollBar* bar = many->verticalScrollBar();
        bar->setValue(bar->maximum());
        const int value = bar->value();
        // Clicking a row near the top of the view leaves the column where it is.
        const QModelIndex top = many->indexAt(QPoint(100, 10 + FontNodeRowPainter::rowHeight()));
        QVERIFY(top.isValid());
        b->click(many, top.row());
        QCOMPARE(b->pathNames(), (QStringList{"Many", top.data().toString()}));
        QCOMPARE(s.activeColumnIndex(), 1);
        QCOMPARE(bar->value(), value);
    }

    void aProgrammaticMoveScrollsEveryColumnToItsSelection()
    {
        addMany();
        QVERIFY(b->f.refreshAndWait());
        AppState& s = b->state();
        const QString target = b->f.folder(QStringLiteral("Many/f150.ttf"));
        s.navigateToMember({target, false});
        QCOMPARE(s.selectedFont()->id(), target);
        QTRY_VERIFY(!s.shouldScrollToSelection());
        SingleColumnView* many = b->columns().at(1);
        const QRect row = many->visualRect(many->model()->index(150, 0));
        QVERIFY(many->viewport()->rect().contains(row.center()));
        // Centred, give or take a row.
        QVERIFY(qAbs(row.center().y() - many->viewport()->height() / 2) <= row.height());
    }

    void aProgrammaticMoveThatKeepsEveryColumnEndsItsRequest()
    {
        AppState& s = b->state();
        const QPointer<SingleColumnView> first = b->columns().first();
        s.navigateToMember({b->f.folder(QStringLiteral("top.ttf")), false});
        QCOMPARE(b->pathNames(), QStringList{"top.ttf"});
        QCOMPARE(b->columns().first(), first.data());
        // Otherwise the next click in the active column would be centred as if moved
        // by the program.
        QTRY_VERIFY(!s.shouldScrollToSelection());
    }

    void theLastColumnIsScrolledIntoView()
    {
        b->browser->resize(600, 400);
        b->click(b->columns().at(0), 0);
        b->click(b->columns().at(1), 0);
        ColumnArea* area = b->browser->columnArea();
        QScrollBar* bar = area->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // The last column's trailing edge meets the viewport's.
        const int trailingEdge = b->columns().last()->geometry().right() + 1;
        QTRY_COMPARE(bar->value() + area->viewport()->width(), trailingEdge);
        // Going back to column 0 drops a column; the row fits again.
        b->browser->setFocus();
        QTest::keyClick(b->browser.get(), Qt::Key_Left);
        QTest::keyClick(b->browser.get(), Qt::Key_Left);
        QCOMPARE(b->state().activeColumnIndex(), 0);
        QTRY_COMPARE(bar->value(), 0);
    }

    void aFontChosenInAnEarlierColumnShowsThePreviewWhole()
    {
        b->browser->resize(600, 400);
        ColumnArea* area = b->browser->columnArea();
        QScrollBar* bar = area->horizontalScrollBar();
        b->click(b->columns().at(0), 0);
        QTRY_VERIFY(!area->isScrolling());
        // top.ttf in column 0 drops column 1 and shows the preview, wider than the rest
        // of the row; the delayed scroll for the dropped column must not cut it off.
        b->click(b->columns().at(0), 2);
        QCOMPARE(b->columns().size(), 1);
        QWidget* preview = area->previewPane();
        QVERIFY(preview);
        QVERIFY(bar->maximum() > 0);
        QTRY_VERIFY(!area->isScrolling());
        QCOMPARE(bar->value() + area->viewport()->width(), preview->geometry().right() + 1);
    }

    void inANarrowViewTheFontsColumnAndThePreviewShowWhole()
    {
        // Room for one column and a preview narrower than its preferred width.
        b->browser->resize(SingleColumnView::columnWidth + 1 + ColumnArea::preferredPreviewWidth - 40, 400);
        ColumnArea* area = b->browser->columnArea();
        QScrollBar* bar = area->horizontalScrollBar();
        b->click(b->columns().at(0), 0);
        QCOMPARE(b->pathNames(), QStringList{"A"});
        // a1.ttf, in column 1, which becomes the active one.
        b->click(b->columns().at(1), 1);
        QCOMPARE(b->pathNames(), (QStringList{"A", "a1.ttf"}));
        QWidget* preview = area->previewPane();
        QVERIFY(preview);
        // Both delayed scrolls (new active column, and the one before) have run.
        QTRY_VERIFY(!area->isScrolling());
        const QRect column = b->columns().at(1)->geometry();
        QVERIFY(preview->width() >= ColumnArea::minimumPreviewWidth);
        QCOMPARE(bar->value() + area->viewport()->width(), preview->geometry().right() + 1);
        QVERIFY(bar->value() <= column.left());

        // Wide again: the preview fills the room.
        b->browser->resize(1000, 400);
        QTRY_COMPARE(preview->geometry().right() + 1, area->viewport()->width());
        QVERIFY(preview->width() >= ColumnArea::preferredPreviewWidth);
    }

    void everyKeyThatMovesTheSelectionKeepsItInView_data()
    {
        using K = QList<int>;
        QTest::addColumn<K>("keys");
        QTest::addColumn<QString>("selected");
        K downs;
        for (int i = 0; i < 80; ++i)
            downs << Qt::Key_Down;
        QTest::newRow("down") << downs << QStringLiteral("f0080.ttf");
        QTest::newRow("end") << K{Qt::Key_End} << QStringLiteral("f4999.ttf");
        QTest::newRow("end, home") << K{Qt::Key_End, Qt::Key_Home} << QStringLiteral("f0000.ttf");
        QTest::newRow("end, page up") << K{Qt::Key_End, Qt::Key_PageUp} << QString();
        QTest::newRow("page down") << K{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown} << QString();
        QTest::newRow("typing a name") << K{Qt::Key_F, Qt::Key_3, Qt::Key_1, Qt::Key_5} << QStringLiteral("f3150.ttf");
        QTest::newRow("end, up") << K{Qt::Key_End, Qt::Key_Up} << QStringLiteral("f4998.ttf");
    }

    void everyKeyThatMovesTheSelectionKeepsItInView()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        // Enough rows that the list lays them out in batches.
        addMany(5000);
        QVERIFY(b->f.refreshAndWait());
        b->browser->setFocus();
        QTest::keyClick(b->browser.get(), Qt::Key_Down);
        QTest::keyClick(b->browser.get(), Qt::Key_Down);
        QTest::keyClick(b->browser.get(), Qt::Key_Down);
        QCOMPARE(b->pathNames(), QStringList{"Many"});
        QTest::keyClick(b->browser.get(), Qt::Key_Right);
        for (const int key : keys)
            QTest::keyClick(b->browser.get(), Qt::Key(key));
        const QStringList path = b->pathNames();
        QCOMPARE(path.size(), 2);
        if (!selected.isEmpty())
            QCOMPARE(path.last(), selected);
        SingleColumnView* many = b->columns().at(1);
        const QModelIndexList found = many->model()->match(many->model()->index(0, 0), Qt::DisplayRole, path.last(), 1,
                                                           Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        const int row = found.first().row();
        // The delayed scrolls of the column area may run after the key.
        QTRY_VERIFY(many->viewport()->rect().contains(many->visualRect(many->model()->index(row, 0))));
    }

    void thePaletteIsFollowed()
    {
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
        QApplication::setPalette(dark);
        SingleColumnView* column = b->columns().first();
        const QPoint empty(100, column->viewport()->height() - 4);
        // The change reaches the widgets through the event loop.
        QTRY_COMPARE(column->viewport()->grab().toImage().pixelColor(empty), Colors::controlBackground(dark));
        const QPoint beyond(b->browser->columnArea()->width() - 4, 100);
        QCOMPARE(b->browser->columnArea()->grab().toImage().pixelColor(beyond), Colors::controlBackground(dark));
        QApplication::setPalette(light);
        QTRY_COMPARE(column->viewport()->grab().toImage().pixelColor(empty), Colors::controlBackground(light));
    }
};

QTEST_MAIN(ColumnAreaTest)
#include "columnareatest.moc"
