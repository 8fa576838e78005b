// SPDX-License-Identifier: GPL-3.0-or-later
#include "panetesting.h"
#include "testappstate.h"
#include "testfonts.h"

#include "ui/collections/collectionheader.h"
#include "ui/collections/smartcollectionview.h"
#include "ui/collections/smartmembermodel.h"
#include "ui/kit/colors.h"
#include "ui/kit/panerowdelegate.h"
#include "ui/kit/pathlistview.h"
#include "ui/menus/menuactionhandler.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Checks that the pane of a query-driven collection keeps up with the library. A test copies fonts
// into a folder, adds it as a source, waits for the face index, creates the collection and then
// opens a Pane on it. Further copies followed by a refresh must change the rows, the header's
// count and the empty state. Pane bundles the view with its menu handler and turns row numbers
// into model indexes and delegate geometry for the clicks.
struct Pane
{
    Pane(AppState& state, const QUuid& id)
        : view(state, handler)
    {
        view.setCollectionId(id);
        view.resize(600, 400);
        view.show();
    }
    PathListView* list() const { return view.memberList(); }
    SmartMemberModel* model() const { return view.memberModel(); }
    QModelIndex row(int r) const { return model()->index(r); }
    // Asks the list's own delegate for the geometry, based on the row's rectangle in the viewport,
    // so a centre taken from it can be clicked directly. It holds for the rows as they are now:
    // ask again after they change. The cast is unchecked.
    PaneRowLayout layout(int r) const
    {
        auto* delegate = static_cast<PaneRowDelegate*>(list()->itemDelegate());
        return delegate->layoutFor(list()->visualRect(row(r)), row(r));
    }

    // Members are built in declaration order and destroyed in reverse: handler exists before view
    // receives it and is still there while view goes. Swapping the two would break that.
    MenuActionHandler handler;
    SmartCollectionView view;
};

} // namespace

class SmartCollectionViewTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Runs before each test function and data row, so without the fonts each one is skipped, not
    // failed.
    void init()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()) || !TestFonts::available(TestFonts::dejaVuSansMono())
            || !TestFonts::available(TestFonts::cantarell()))
            QSKIP("font packages not installed");
    }

    // The pane lists what matches and follows the library: a new matching file appears,
    // the header counts it, and nothing offers to remove a member.
    void listsTheMembersAndFollowsThem()
    {
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(2));
        // The file is named Sans.ttf, so its match on "dejavu" has to come from something other
        // than the file name. Cantarell does not match: one row out of two files.
        const QUuid id = f->createSmartCollection(QStringLiteral("DejaVu"), textQuery(QStringLiteral("dejavu")));
        Pane pane(*f.state, id);
        QAbstractItemModelTester tester(pane.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        QTRY_COMPARE(pane.model()->rowCount(), 1);
        QCOMPARE(pane.view.header()->name(), QStringLiteral("DejaVu"));
        QCOMPARE(pane.view.header()->countsText(), QStringLiteral("1 font"));
        QCOMPARE(pane.row(0).data().toString(), QStringLiteral("Sans.ttf"));
        QCOMPARE(pane.row(0).data(SmartMemberModel::DetailRole).toString(), QStringLiteral("TTF"));
        QVERIFY(!(pane.model()->flags(pane.row(0)) & Qt::ItemIsEditable));
        QVERIFY(pane.layout(0).trailing.isEmpty());
        QVERIFY(!pane.view.isEmptyStateShown());

        const QString mono = f.copyFont(TestFonts::dejaVuSansMono(), QStringLiteral("Lib/Mono.ttf"));
        QVERIFY(f.refreshAndWait());
        QTRY_COMPARE(pane.model()->rowCount(), 2);
        QCOMPARE(pane.view.header()->countsText(), QStringLiteral("2 fonts"));
        // Mono.ttf comes second although it sorts before Sans.ttf: the rows do not follow the
        // alphabet of the file names shown.
        QCOMPARE(pane.row(1).data(SmartMemberModel::PathRole).toString(), mono);

        // Buttons: a row's toggles its font, the header's all of them.
        QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton, {}, pane.layout(0).button.center());
        QTRY_COMPARE(f->activatedFonts(), QSet<QString>{sans});
        // Processing can go on after the font counts as activated, so the role and the button text
        // are read only once it has ended.
        QTRY_VERIFY(!f->isProcessing());
        QCOMPARE(pane.row(0).data(SmartMemberModel::ActivationRole).toInt(), int(ActivationState::active));
        QCOMPARE(pane.view.header()->toggleButton()->text(), QStringLiteral("Activate All"));
        QTest::mouseClick(pane.view.header()->toggleButton(), Qt::LeftButton);
        // With one of two fonts active the button activates the rest and leaves sans on; with both
        // active it turns to Deactivate All.
        QTRY_COMPARE(f->activatedFonts(), (QSet<QString>{sans, mono}));
        QTRY_VERIFY(!f->isProcessing());
        QCOMPARE(pane.view.header()->toggleButton()->text(), QStringLiteral("Deactivate All"));

        // A secondary click offers the font's menu, with nothing that edits the members.
        const QPoint at = pane.list()->visualRect(pane.row(1)).center();
        // sendEvent returns once the handler has run, so the menu has to open without blocking for
        // the lookup below to find it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane.list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane.list()->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList titles;
        for (const QAction* action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(titles.first(), QStringLiteral("Show in File Manager"));
        // Mono was activated by the header button above, hence Deactivate.
        QVERIFY(titles.contains(QStringLiteral("Deactivate Font")));
        QVERIFY(!titles.contains(QStringLiteral("Remove from Collection")));
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());

        // A click on the row opens the font in the browser.
        QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton, {}, pane.list()->visualRect(pane.row(1)).center());
        QCOMPARE(f->sidebarSelection(), SidebarItem::source(f->sources().first().id));
        QTRY_VERIFY(f->selectedFont() && f->selectedFont()->id() == mono);
    }

    void emptyStateWhileNothingMatches_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void emptyStateWhileNothingMatches()
    {
        QFETCH(bool, dark);
        TestAppState f;
        f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(1));
        const QUuid id = f->createSmartCollection(QStringLiteral("Mono"), textQuery(QStringLiteral("mono")));
        Pane pane(*f.state, id);
        pane.view.setPalette(PaneTesting::palette(dark));
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        QTRY_VERIFY(pane.view.isEmptyStateShown());
        QCOMPARE(pane.view.header()->countsText(), QStringLiteral("0 fonts"));
        // The header shows the smart collection's own icon.
        const QImage image = PaneTesting::grabAt1x(&pane.view);
        // Looks only at the top left 80 x 80 corner and asks for a minimum count, not an exact
        // image.
        QVERIFY(PaneTesting::countColor(image, QRect(0, 0, 80, 80), Colors::purple(), 30) >= 12);

        const QString mono = f.copyFont(TestFonts::dejaVuSansMono(), QStringLiteral("Lib/Mono.ttf"));
        QVERIFY(f.refreshAndWait());
        QTRY_VERIFY(!pane.view.isEmptyStateShown());
        // Not polled: the row has to be in the model by the time the empty state is hidden.
        QCOMPARE(pane.model()->rowCount(), 1);
        QCOMPARE(pane.row(0).data(SmartMemberModel::PathRole).toString(), mono);
    }
};

QTEST_MAIN(SmartCollectionViewTest)
#include "smartcollectionviewtest.moc"
