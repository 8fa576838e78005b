// SPDX-License-Identifier: GPL-3.0-or-later
// Selecting several rows of a browser column: with the mouse and the keyboard, what is
// drawn, and what the row button, Space, the menu and a drag then act on.
#include "browserfixture.h"

#include "ui/kit/colors.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace {

// Compares each colour channel by itself and ignores alpha. With the default tolerance, reds of
// 100 and 103 match while 100 and 104 do not.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Column 0 holds A, B, four fonts f1.ttf to f4.ttf and top.ttf.
class ColumnSelectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrowserFixture> b;
    // Watches the first column's model, which belongs to the fixture, so it has to go before the
    // fixture does.
    std::unique_ptr<QAbstractItemModelTester> tester;

    // Looked up anew at each call, so it follows the browser if its columns are replaced. There
    // must be at least one column.
    SingleColumnView* first() const { return b->columns().at(0); }
    int rowOf(const QString& name) const
    {
        // Rows are found by name at the moment of use, so the tests keep working when files come
        // and go and rows shift.
        const QList<FontNode>& nodes = first()->columnModel()->nodes();
        for (int row = 0; row < nodes.size(); ++row) {
            if (nodes.at(row).name() == name)
                return row;
        }
        // The refresh test relies on this value to see that a file has not yet shown up.
        return -1;
    }
    // Keeps the order of selectedNodes(), and the tests expect that to be column order, whatever
    // the order of the clicks.
    QStringList selectedNames() const
    {
        QStringList names;
        for (const FontNode& node : first()->selectedNodes())
            names << node.name();
        return names;
    }
    void click(const QString& name, Qt::KeyboardModifiers modifiers = {})
    {
        // Item views take mouse events on their viewport, so the events go there and not to the
        // view.
        QTest::mouseClick(first()->viewport(), Qt::LeftButton, modifiers, b->rowPoint(first(), rowOf(name)));
    }
    void clickButton(const QString& name)
    {
        // The last argument asks for a point on the row's button instead of on the row itself.
        QTest::mouseClick(first()->viewport(), Qt::LeftButton, {}, b->rowPoint(first(), rowOf(name), true));
    }
    QString path(const QString& name) const { return b->f.folder(name); }
    // The menu the first column shows for a secondary click on the row.
    QMenu* menuOn(const QString& name)
    {
        const QPoint at = b->rowPoint(first(), rowOf(name));
        // Sent directly to the viewport, with the position in local and global coordinates.
        // sendEvent() returns only after the handler has finished, so the menu must be opened
        // without a nested event loop, or the test would hang here.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, first()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(first()->viewport(), &event);
        // Null when no popup is open or when the popup is not a menu, which the callers check
        // first.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    void closeMenus()
    {
        // Closing one popup can leave another one active, so this goes on until none is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        b = std::make_unique<BrowserFixture>();
        // The files must exist before start(), so that they are there when the columns are first
        // filled.
        for (const char* name : {"f1.ttf", "f2.ttf", "f3.ttf", "f4.ttf"})
            b->f.touch(QString::fromLatin1(name));
        QVERIFY(b->start());
        // Keyboard focus needs an active window; the painting test checks hasFocus().
        QVERIFY(QTest::qWaitForWindowActive(b->browser.get()));
        tester = std::make_unique<QAbstractItemModelTester>(first()->columnModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Three rows from the fixture and the four fonts added above.
        QCOMPARE(first()->columnModel()->rowCount(), 7);
    }
    void cleanup()
    {
        // The order matters: popups are closed while their column still exists, and the tester is
        // dropped before the model it watches.
        closeMenus();
        tester.reset();
        b.reset();
    }

    void clicksWithModifiers_data()
    {
        QTest::addColumn<QStringList>("clicks"); // "name", "+name" with Ctrl, "^name" with Shift
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("current");
        QTest::newRow("a plain click selects the row") << QStringList{"f2.ttf"} << QStringList{"f2.ttf"} << "f2.ttf";
        QTest::newRow("shift+click selects the range from the last click")
            << QStringList{"f1.ttf", "^f3.ttf"} << QStringList{"f1.ttf", "f2.ttf", "f3.ttf"} << "f3.ttf";
        QTest::newRow("the range goes upwards too")
            << QStringList{"f3.ttf", "^B"} << QStringList{"B", "f1.ttf", "f2.ttf", "f3.ttf"} << "B";
        // The anchor stays at f2.ttf. The range f2 to f4 is replaced by f1 to f2, not joined with
        // it to make f1 to f4.
        QTest::newRow("a second shift+click keeps the anchor")
            << QStringList{"f2.ttf", "^f4.ttf", "^f1.ttf"} << QStringList{"f1.ttf", "f2.ttf"} << "f1.ttf";
        QTest::newRow("ctrl+click adds a row")
            << QStringList{"f1.ttf", "+f3.ttf", "+top.ttf"} << QStringList{"f1.ttf", "f3.ttf", "top.ttf"} << "top.ttf";
        // The row taken out still becomes the current one, so current and selected are separate
        // things.
        QTest::newRow("ctrl+click takes a row out")
            << QStringList{"f1.ttf", "^f3.ttf", "+f2.ttf"} << QStringList{"f1.ttf", "f3.ttf"} << "f2.ttf";
        QTest::newRow("a plain click on a selected row ends the selection")
            << QStringList{"f1.ttf", "^f4.ttf", "f2.ttf"} << QStringList{"f2.ttf"} << "f2.ttf";
        QTest::newRow("a plain click elsewhere ends the selection")
            << QStringList{"f1.ttf", "+f3.ttf", "A"} << QStringList{"A"} << "A";
    }
    void clicksWithModifiers()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        for (const QString& c : std::as_const(clicks)) {
            // The prefix picks the modifier and is cut off below: "^f3.ttf" becomes a Shift+click
            // on f3.ttf.
            const Qt::KeyboardModifiers modifiers = c.startsWith(u'+') ? Qt::ControlModifier
                : c.startsWith(u'^')                                    ? Qt::ShiftModifier
                                                                        : Qt::NoModifier;
            click(modifiers == Qt::NoModifier ? c : c.mid(1), modifiers);
        }
        QCOMPARE(selectedNames(), selected);
        // The path follows the row last clicked, as a plain click on it would set it.
        QCOMPARE(b->pathNames(), QStringList{current});
        AppState& s = b->state();
        // A current font is the selected font and has a preview, while a current folder opens a
        // second column.
        if (current.endsWith(QStringLiteral(".ttf"))) {
            QCOMPARE(s.selectedFont()->id(), path(current));
            QCOMPARE(b->browser->columnArea()->previewIdentity(), "preview-" + path(current));
        } else {
            QCOMPARE(b->columns().size(), 2);
        }
        // Opening a folder's column must not move the activity there.
        QCOMPARE(s.activeColumnIndex(), 0);
    }

    void keysExtendTheSelection_data()
    {
        QTest::addColumn<QString>("keys"); // as a key sequence's text
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("current");
        // Nothing is current at first, so three times Down goes to A, B and f1.ttf. Shift+Down
        // twice then extends from f1.ttf to f3.ttf.
        QTest::newRow("shift+down twice") << "Down, Down, Down, Shift+Down, Shift+Down"
                                          << QStringList{"f1.ttf", "f2.ttf", "f3.ttf"} << "f3.ttf";
        QTest::newRow("shift+up shrinks it again") << "Down, Down, Down, Shift+Down, Shift+Down, Shift+Up"
                                                   << QStringList{"f1.ttf", "f2.ttf"} << "f2.ttf";
        // Up moves from the current row, f3.ttf, and not from the anchor, so it ends on f2.ttf.
        QTest::newRow("a plain arrow ends it") << "Down, Down, Down, Shift+Down, Shift+Down, Up"
                                               << QStringList{"f2.ttf"} << "f2.ttf";
        QTest::newRow("shift+end selects to the last row") << "Down, Down, Down, Down, Down, Shift+End"
                                                           << QStringList{"f3.ttf", "f4.ttf", "top.ttf"} << "top.ttf";
        QTest::newRow("ctrl+a selects the column and keeps the current row")
            << "Down, Down, Down, Ctrl+A" << QStringList{"A", "B", "f1.ttf", "f2.ttf", "f3.ttf", "f4.ttf", "top.ttf"}
            << "f1.ttf";
    }
    void keysExtendTheSelection()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        // The keys are sent to the browser and not to a column, so the browser itself has to pass
        // them on to the active column.
        b->browser->setFocus();
        for (const QString& text : keys.split(QStringLiteral(", "))) {
            // Splitting at the comma leaves one key combination in each text, so the first entry
            // is the whole of it.
            const QKeyCombination key = QKeySequence::fromString(text)[0];
            QTest::keyClick(b->browser.get(), key.key(), key.keyboardModifiers());
        }
        QCOMPARE(selectedNames(), selected);
        QCOMPARE(b->pathNames(), QStringList{current});
        // Every data row has to end on a font, since the selected font is dereferenced here.
        QCOMPARE(b->state().selectedFont()->id(), path(current));
    }

    void selectedRowsArePaintedAndTheCurrentOneIsMarked()
    {
        click(QStringLiteral("f1.ttf"));
        click(QStringLiteral("f3.ttf"), Qt::ShiftModifier);
        click(QStringLiteral("f2.ttf"), Qt::ControlModifier); // current, and no longer selected
        QVERIFY(b->browser->hasFocus());
        const QImage image = first()->viewport()->grab().toImage();
        // The image is in device pixels but visualRect() in logical ones, so each position is
        // multiplied by this ratio before a pixel is read.
        const qreal ratio = image.devicePixelRatio();
        const QPalette palette = first()->palette();
        // Reads one pixel at the row's mid height, 24 logical pixels in from its right edge, where
        // the band of a selected row shows.
        const auto probe = [&](const QString& name, int dx) {
            const QRect row = first()->visualRect(first()->columnModel()->index(rowOf(name)));
            return image.pixelColor(QPointF(row.right() - 24 + dx, row.center().y()).toPoint() * ratio);
        };
        const QColor accent = Colors::accent(palette);
        const QColor base = Colors::controlBackground(palette);
        for (const char* name : {"f1.ttf", "f3.ttf"})
            QVERIFY2(near(probe(QString::fromLatin1(name), 0), accent), name);
        for (const char* name : {"B", "f2.ttf", "f4.ttf"})
            QVERIFY2(near(probe(QString::fromLatin1(name), 0), base), name);
        // The current row, not selected, carries an accent outline along its edge.
        const QRect current = first()->visualRect(first()->columnModel()->index(rowOf(QStringLiteral("f2.ttf"))));
        // Counts accent-like pixels in the five leftmost columns of the row. The tolerance of 40
        // also takes in blended edge pixels. A row 24 pixels high needs at least 13 of them, so a
        // few stray pixels are not enough.
        int outline = 0;
        // QRect::bottom() is the last row of pixels inside the rectangle, hence the inclusive
        // comparison.
        for (int y = current.top(); y <= current.bottom(); ++y) {
            for (int x = current.left(); x < current.left() + 5; ++x)
                outline += near(image.pixelColor(QPoint(x, y) * ratio), accent, 40) ? 1 : 0;
        }
        QVERIFY(outline > current.height() / 2);

        // A single selection looks as it always has: the accent band, no outline.
        click(QStringLiteral("f4.ttf"));
        const QImage single = first()->viewport()->grab().toImage();
        const QRect row = first()->visualRect(first()->columnModel()->index(rowOf(QStringLiteral("f4.ttf"))));
        QVERIFY(near(single.pixelColor(QPoint(row.right() - 24, row.center().y()) * ratio), accent));
        // After a plain click the view's selection model holds no current index, although the path
        // names the row.
        QVERIFY(!first()->selectionModel()->currentIndex().isValid());
        // The rows selected before must have been repainted in the plain background.
        for (const char* name : {"f1.ttf", "f3.ttf"}) {
            const QRect other = first()->visualRect(first()->columnModel()->index(rowOf(QString::fromLatin1(name))));
            QVERIFY2(near(single.pixelColor(QPoint(other.right() - 24, other.center().y()) * ratio), base), name);
        }
    }

    void theButtonOfASelectedRowActsOnTheSelectionInOneBatch()
    {
        AppState& s = b->state();
        click(QStringLiteral("f1.ttf"));
        click(QStringLiteral("f3.ttf"), Qt::ShiftModifier);
        const qsizetype steps = s.undoStack().count();
        // A batch switches processing on and then off, two signals in all. A separate run for each
        // of the three fonts would give more.
        QSignalSpy busy(&s, &AppState::isProcessingChanged);
        // This row lies inside the selection but was not the last one clicked, so a button press
        // wrongly taken for a row click would show in the selection and in the path below.
        clickButton(QStringLiteral("f2.ttf"));
        QTRY_COMPARE(busy.count(), 2);
        QCOMPARE(s.activatedFonts(), (QSet<QString>{path("f1.ttf"), path("f2.ttf"), path("f3.ttf")}));
        QCOMPARE(s.undoStack().count(), steps + 1);
        // The button changed neither the selection nor the path.
        QCOMPARE(selectedNames(), (QStringList{"f1.ttf", "f2.ttf", "f3.ttf"}));
        QCOMPARE(b->pathNames(), QStringList{"f3.ttf"});

        // The button of a row outside the selection toggles that row alone.
        clickButton(QStringLiteral("top.ttf"));
        QTRY_VERIFY(s.activatedFonts().contains(path("top.ttf")));
        // The font can be in the active set before processing ends, so both are awaited before the
        // next action.
        QTRY_VERIFY(!s.isProcessing());
        QCOMPARE(s.activatedFonts().size(), 4);

        // Space toggles the selection: all active, so all are deactivated.
        QTest::keyClick(b->browser.get(), Qt::Key_Space);
        // top.ttf is not selected and therefore stays active.
        QTRY_COMPARE(s.activatedFonts(), QSet<QString>{path("top.ttf")});
    }

    void theMenuOfASelectedRowActsOnTheSelection()
    {
        AppState& s = b->state();
        click(QStringLiteral("A"));
        // The range covers A, B, f1.ttf and f2.ttf, the four items named in the menu text.
        click(QStringLiteral("f2.ttf"), Qt::ShiftModifier);
        QMenu* menu = menuOn(QStringLiteral("B"));
        QVERIFY(menu);
        QAction* toggle = menu->actions().at(2);
        QCOMPARE(toggle->text(), QStringLiteral("Activate All Fonts in 4 Items"));
        QSignalSpy busy(&s, &AppState::isProcessingChanged);
        toggle->trigger();
        QTRY_COMPARE(busy.count(), 2);
        // Folders count with all the fonts below them: A gives two, B gives one, and with f1.ttf
        // and f2.ttf four items make five fonts.
        const QSet<QString> expected{path("A/a1.ttf"), path("A/Deep/d.ttf"), path("B/b.otf"), path("f1.ttf"),
                                     path("f2.ttf")};
        QCOMPARE(s.activatedFonts(), expected);
        // The old menu has to go first, or menuOn() could find it instead of the new one.
        closeMenus();

        // A row outside the selection has its own menu, and the selection stays.
        menu = menuOn(QStringLiteral("top.ttf"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("Activate Font"));
        QCOMPARE(selectedNames(), (QStringList{"A", "B", "f1.ttf", "f2.ttf"}));
    }

    void aDragOfASelectedRowCarriesEveryPath()
    {
        click(QStringLiteral("B"));
        click(QStringLiteral("f1.ttf"), Qt::ControlModifier);
        click(QStringLiteral("top.ttf"), Qt::ControlModifier);
        const std::unique_ptr<QMimeData> data(first()->dragData(first()->columnModel()->index(rowOf("f1.ttf"))));
        QVERIFY(data);
        // Column order, not the order of the clicks.
        QCOMPARE(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(path("B")), QUrl::fromLocalFile(path("f1.ttf")),
                                            QUrl::fromLocalFile(path("top.ttf"))}));
        QCOMPARE(data->text(), QStringList({path("B"), path("f1.ttf"), path("top.ttf")}).join(u'\n'));

        // Pressing on a selected row keeps the selection for the drag; a release without
        // moving is a plain click.
        QTest::mousePress(first()->viewport(), Qt::LeftButton, {}, b->rowPoint(first(), rowOf("f1.ttf")));
        QCOMPARE(selectedNames(), (QStringList{"B", "f1.ttf", "top.ttf"}));
        QTest::mouseRelease(first()->viewport(), Qt::LeftButton, {}, b->rowPoint(first(), rowOf("f1.ttf")));
        QCOMPARE(selectedNames(), QStringList{"f1.ttf"});
        QCOMPARE(b->pathNames(), QStringList{"f1.ttf"});

        // B is no longer selected, so its drag carries B alone.
        const std::unique_ptr<QMimeData> one(first()->dragData(first()->columnModel()->index(rowOf("B"))));
        QCOMPARE(one->urls(), QList<QUrl>{QUrl::fromLocalFile(path("B"))});
    }

    void aNavigationFromElsewhereSelectsItsRowAlone()
    {
        click(QStringLiteral("f1.ttf"));
        click(QStringLiteral("top.ttf"), Qt::ShiftModifier);
        // The state is changed directly, without the view, as navigation from another part of the
        // window would do it.
        b->state().selectNode(b->f.node(QStringLiteral("B"), true), 0);
        QTRY_COMPARE(selectedNames(), QStringList{"B"});
        QCOMPARE(b->columns().size(), 2);
    }

    void aRefreshKeepsTheSelectedRowsThatRemain()
    {
        AppState& s = b->state();
        // With watching off, the columns change only through the explicit refresh below, not at
        // some earlier moment.
        s.setFolderWatchingEnabled(false);
        click(QStringLiteral("f1.ttf"));
        click(QStringLiteral("f3.ttf"), Qt::ShiftModifier);
        QFile::remove(path("f2.ttf"));
        b->f.touch(QStringLiteral("f0.ttf"));
        // Kept to check that the refresh updates the existing column view and does not build a new
        // one.
        SingleColumnView* column = first();
        s.refreshFolders({b->f.fontsRoot()});
        QTRY_COMPARE(column->columnModel()->rowCount(), 7);
        // One file went and one came, so the count is 7 before and after and tells nothing about
        // the refresh. Only the new row shows that it has arrived.
        QTRY_VERIFY(rowOf(QStringLiteral("f0.ttf")) >= 0);
        QCOMPARE(first(), column);
        // f0.ttf takes row 2 and pushes f1.ttf to row 3, while f3.ttf stays at row 4. A selection
        // remembered by row numbers 2 to 4 would now wrongly include f0.ttf.
        QCOMPARE(selectedNames(), (QStringList{"f1.ttf", "f3.ttf"}));
        QCOMPARE(b->pathNames(), QStringList{"f3.ttf"});
    }
};

QTEST_MAIN(ColumnSelectionTest)
#include "columnselectiontest.moc"
