// SPDX-License-Identifier: GPL-3.0-or-later
#include "panetesting.h"
#include "testappstate.h"

#include "ui/collections/collectiondetailview.h"
#include "ui/collections/collectionheader.h"
#include "ui/collections/collectionmemberdelegate.h"
#include "ui/collections/collectionmemberlistview.h"
#include "ui/collections/collectionmembermodel.h"
#include "ui/kit/colors.h"
#include "ui/menus/menuactionhandler.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCoroTask>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>

namespace {

// The pane showing the first collection, in a window.
struct Pane
{
    // Needs a state with at least one collection, and that state has to outlive the pane.
    explicit Pane(AppState& state)
        : view(state, handler)
    {
        view.setCollectionId(state.collections().first().id);
        view.resize(600, 400);
        view.show();
    }
    CollectionMemberListView* list() const { return view.memberList(); }
    CollectionMemberModel* model() const { return view.memberList()->memberModel(); }
    QModelIndex row(int r) const { return model()->index(r); }
    // Asks the list's own delegate where it places the parts of a row, in viewport coordinates, so
    // clicks and pixel checks follow the real layout. The cast relies on the list using a
    // CollectionMemberDelegate. The list has to be laid out already, which is why tests wait for
    // the window to be exposed before they click.
    PaneRowLayout layout(int r) const
    {
        auto* delegate = static_cast<CollectionMemberDelegate*>(list()->itemDelegate());
        return delegate->layoutFor(list()->visualRect(row(r)), row(r));
    }
    void clickAt(const QPoint& pos) const { QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, pos); }

    // Declared before the view, which is constructed with it: it is thus built first and destroyed
    // last.
    MenuActionHandler handler;
    CollectionDetailView view;
};

// Adds the folder "Lib" as a source and makes the collection "C" of members, in order.
// The invalid id when the scan did not finish.
QUuid collectionOfLib(TestAppState& f, const QList<FontNode>& members)
{
    if (!f.addSourceAndWait(f.folder(QStringLiteral("Lib"))))
        return {};
    f.state->createCollection(QStringLiteral("C"));
    // The first collection is the new one only because the tests call this on a state without
    // collections.
    const QUuid id = f.state->collections().first().id;
    for (const FontNode& member : members)
        f.state->addToCollection(id, member);
    return id;
}

// A collection of a folder, three fonts and a member that is gone, shown in a pane.
struct Members
{
    // Declared before the pane, so that the pane is destroyed while the state it shows still
    // exists.
    TestAppState f;
    QUuid id;
    QString fam, famFont, a, b, c, gone;
    std::unique_ptr<Pane> pane;

    bool start()
    {
        famFont = f.touch(QStringLiteral("Lib/Fam/f.ttf"));
        fam = f.folder(QStringLiteral("Lib/Fam"));
        a = f.touch(QStringLiteral("Lib/a.ttf"));
        b = f.touch(QStringLiteral("Lib/b.ttf"));
        c = f.touch(QStringLiteral("Lib/c.ttf"));
        // Only a path is made here. Unlike its neighbours this file is never created, which makes
        // it the missing member.
        gone = f.folder(QStringLiteral("Lib/gone.ttf"));
        // The folder is added last but is shown first, since the model sorts its rows: Fam, a.ttf,
        // b.ttf, c.ttf and gone.ttf are rows 0 to 4.
        id = collectionOfLib(f, {FontNode::fromPath(a, false), FontNode::fromPath(b, false), FontNode::fromPath(c, false),
                                 FontNode::fromPath(gone, false), FontNode::fromPath(fam, true)});
        // The member that is gone sends the library to look for it once.
        if (id.isNull() || !f.waitUntilIdle())
            return false;
        // Puts the sidebar on the collection, so that a test can tell from it whether a click
        // opened a member in the browser.
        f.state->setSidebarSelection(SidebarItem::collection(id));
        pane = std::make_unique<Pane>(*f.state);
        // Checks both ends of the list as well as its length, because the tests address members by
        // fixed row numbers.
        return QTest::qWaitForWindowExposed(&pane->view) && pane->model()->rowCount() == 5
            && pane->row(0).data(CollectionMemberModel::PathRole).toString() == fam
            && pane->row(4).data(CollectionMemberModel::PathRole).toString() == gone;
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : pane->list()->selectionModel()->selectedRows())
            rows << index.row();
        // The selection model promises no order for its rows, so they are sorted to be comparable.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

} // namespace

// Drives the collection pane with mouse and key events and checks the outcome in three places: the
// application state, the model's rows and the painted pixels. Each test makes its own state, and
// the pane always shows the first collection in it. Changes that run in the background or wait for
// a row animation are awaited with the QTRY macros, while a plain QCOMPARE right after an action
// checks what must hold at once.
class CollectionDetailViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void emptyCollection()
    {
        TestAppState f;
        f.state->createCollection(QStringLiteral("Empty"));
        Pane pane(*f.state);
        QCOMPARE(pane.view.header()->name(), QStringLiteral("Empty"));
        QCOMPARE(pane.view.header()->countsText(), QStringLiteral("0 fonts across 0 items"));
        QCOMPARE(pane.view.header()->toggleButton()->text(), QStringLiteral("Activate All"));
        QVERIFY(pane.view.isEmptyStateShown());
        // Clicking the button on a collection without fonts does nothing.
        QTest::mouseClick(pane.view.header()->toggleButton(), Qt::LeftButton);
        QVERIFY(f.state->activatedFonts().isEmpty());
        // Processing would already have begun during the click, so there is nothing to wait for.
        QVERIFY(!f.state->isProcessing());
    }

    // A long name is shortened in the header; it neither widens the pane nor pushes the
    // button out of sight.
    void aLongNameIsElidedInTheHeader()
    {
        TestAppState f;
        // Eight times 32 characters less the trailing space make 255, far more than fits a pane
        // 600 pixels wide.
        const QString name = QStringLiteral("A collection whose name goes on ").repeated(8).trimmed();
        f.state->createCollection(name);
        Pane pane(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        // The header still reports the full name; only the label's text is cut.
        QCOMPARE(pane.view.header()->name(), name);
        // The pane must be able to shrink below its present width of 600, so the name may not
        // count as a minimum width.
        QVERIFY2(pane.view.minimumSizeHint().width() < 400, qPrintable(QString::number(pane.view.minimumSizeHint().width())));
        QPushButton* button = pane.view.header()->toggleButton();
        QTRY_VERIFY(pane.view.rect().contains(button->geometry()));
        QLabel* shown = nullptr;
        // The label is found by the start of its text, which stays the same when the end is cut
        // off.
        for (QLabel* label : pane.view.header()->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("A collection")))
                shown = label;
        }
        QVERIFY(shown);
        QVERIFY(shown->text() != name);
        // The character is the ellipsis, so the name is cut at its end.
        QVERIFY(shown->text().endsWith(QChar(0x2026)));
        QVERIFY(shown->geometry().right() < button->geometry().left());
        QCOMPARE(shown->toolTip(), name);
    }

    void countsAndSecondLines()
    {
        TestAppState f;
        f.touch(QStringLiteral("Lib/Family/a.ttf"));
        // This font is in the source but not yet in the collection, so the first counts leave it
        // out.
        const QString loose = f.touch(QStringLiteral("Lib/loose.otf"));
        const QUuid id = collectionOfLib(f, {f.node(QStringLiteral("Lib/Family"), true)});
        QVERIFY(!id.isNull());
        Pane pane(*f.state);
        QAbstractItemModelTester tester(pane.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(pane.view.header()->countsText(), QStringLiteral("1 font across 1 item"));
        QVERIFY(!pane.view.isEmptyStateShown());
        QCOMPARE(pane.row(0).data(CollectionMemberModel::DetailRole).toString(), QStringLiteral("1 font"));

        // Added while the pane is open: the header and the rows have to follow without a new pane.
        f.state->addToCollection(id, FontNode::fromPath(loose, false));
        QCOMPARE(pane.view.header()->countsText(), QStringLiteral("2 fonts across 2 items"));
        // The second line of a folder gives its number of fonts, that of a font its format.
        QCOMPARE(pane.row(1).data(CollectionMemberModel::DetailRole).toString(), QStringLiteral("OTF"));
    }

    void foldersComeFirstAndNamesIgnoreCase()
    {
        TestAppState f;
        const QString b = f.touch(QStringLiteral("Lib/b.ttf"));
        const QString a = f.touch(QStringLiteral("Lib/A.ttf"));
        f.touch(QStringLiteral("Lib/zeta/z.ttf"));
        // The members are added in exactly the reverse of the expected order, so the rows cannot
        // simply keep the order of adding. By name alone zeta would come last; it is first because
        // it is a folder.
        const QUuid id = collectionOfLib(
            f, {FontNode::fromPath(b, false), FontNode::fromPath(a, false), f.node(QStringLiteral("Lib/zeta"), true)});
        QVERIFY(!id.isNull());
        Pane pane(*f.state);
        QCOMPARE(pane.model()->rowCount(), 3);
        QCOMPARE(pane.row(0).data().toString(), QStringLiteral("zeta"));
        QCOMPARE(pane.row(1).data().toString(), QStringLiteral("A.ttf"));
        QCOMPARE(pane.row(2).data().toString(), QStringLiteral("b.ttf"));
    }

    void missingMemberIsMarkedAndInert()
    {
        TestAppState f;
        const QString gone = f.touch(QStringLiteral("Lib/gone.ttf"));
        f.touch(QStringLiteral("Lib/kept.ttf"));
        QVERIFY(!collectionOfLib(f, {FontNode::fromPath(gone, false)}).isNull());
        // The file is deleted only after it was scanned and added, and the refresh then lets the
        // state notice the loss.
        QVERIFY(QFile::remove(gone));
        QVERIFY(f.refreshAndWait());
        Pane pane(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        QVERIFY(!pane.row(0).data(CollectionMemberModel::ExistsRole).toBool());
        QCOMPARE(pane.row(0).data(CollectionMemberModel::ActivationRole).toInt(), int(ActivationState::inactive));
        // The warning sign is drawn in yellow where the icon goes.
        const QImage image = PaneTesting::grabAt1x(pane.list()->viewport());
        // Asks for a handful of yellowish pixels inside the icon's rectangle and not for an exact
        // shape, so the check does not hang on how the sign's edges are smoothed.
        QVERIFY(PaneTesting::countColor(image, pane.layout(0).icon, Colors::yellow(), 30) > 10);
        // Its menu offers only the removal.
        auto menu = pane.list()->contextMenuFor(pane.row(0));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Remove from Collection"));
        // Clicks where an existing member has its activation button.
        pane.clickAt(pane.layout(0).button.center());
        // A toggle would have started on the click itself.
        QVERIFY(!f.state->isProcessing());
        // The activation backend must not have been called at all, not even for a request that
        // then failed.
        QVERIFY(f.activation->calls().isEmpty());
        QVERIFY(f.state->activatedFonts().isEmpty());
    }

    // A screen reader hears a member row as a browser row: name, kind and state.
    void screenReadersHearKindAndState()
    {
        TestAppState f;
        f.touch(QStringLiteral("Lib/Family/a.ttf"));
        const QString loose = f.touch(QStringLiteral("Lib/loose.otf"));
        const QString gone = f.touch(QStringLiteral("Lib/gone.ttf"));
        QVERIFY(!collectionOfLib(f, {f.node(QStringLiteral("Lib/Family"), true), FontNode::fromPath(loose, false),
                                     FontNode::fromPath(gone, false)})
                     .isNull());
        QVERIFY(QFile::remove(gone));
        QVERIFY(f.refreshAndWait());
        Pane pane(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pane.list());
        QVERIFY(list);
        // Reads the names anew at each call, so it can be used before and after a change. Children
        // that are not list items are left out.
        const auto names = [&] {
            QStringList spoken;
            for (int i = 0; i < list->childCount(); ++i) {
                if (QAccessibleInterface* row = list->child(i); row && row->role() == QAccessible::ListItem)
                    spoken << row->text(QAccessible::Name);
            }
            return spoken;
        };
        QCOMPARE(names(), (QStringList{"Family, folder, inactive", "gone.ttf, font, file not found at this path",
                                       "loose.otf, font, inactive"}));
        // Waits for the toggle to finish, while the list may take up the new state a little later,
        // hence the retry below.
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(loose, false)));
        QTRY_COMPARE(names().last(), QStringLiteral("loose.otf, font, active"));
    }

    void headerButtonFollowsTheCollectionState()
    {
        TestAppState f;
        const QString one = f.touch(QStringLiteral("Lib/one.ttf"));
        f.touch(QStringLiteral("Lib/Family/two.ttf"));
        const QUuid id = collectionOfLib(f, {FontNode::fromPath(one, false), f.node(QStringLiteral("Lib/Family"), true)});
        QVERIFY(!id.isNull());
        // One of the two fonts is made active before the pane exists, which gives the mixed state
        // the button has to start from.
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(one, false)));
        Pane pane(*f.state);
        QCOMPARE(f.state->collectionActivationState(f.state->collections().first()), ActivationState::mixed);
        // A mixed collection offers to activate the rest; only a fully active one offers to
        // deactivate.
        QCOMPARE(pane.view.header()->toggleButton()->text(), QStringLiteral("Activate All"));
        QTest::mouseClick(pane.view.header()->toggleButton(), Qt::LeftButton);
        QTRY_COMPARE(pane.view.header()->toggleButton()->text(), QStringLiteral("Deactivate All"));
        QCOMPARE(f.state->activatedFonts().size(), 2);
    }

    void aRowLeavingWhenThePaneCloses()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Lib/a.ttf"));
        const QString b = f.touch(QStringLiteral("Lib/b.ttf"));
        const QUuid id = collectionOfLib(f, {FontNode::fromPath(a, false), FontNode::fromPath(b, false)});
        QVERIFY(!id.isNull());
        {
            // The inner scope destroys the pane right after the click, while the row is still on
            // its way out.
            Pane pane(*f.state);
            QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
            pane.clickAt(pane.layout(0).trailing.center());
            // The member is still there, because the removal waits for the row's animation.
            QCOMPARE(f.state->collections().first().members.size(), 2);
        }
        // Closing the pane during the animation still takes the member out.
        QTRY_COMPARE(f.state->collections().first().members.size(), 1);
        // Row 0 was a.ttf, so b.ttf must be the one that stays.
        QCOMPARE(f.state->collections().first().members.first().path, b);
    }

    void rowButtonsAndClicks()
    {
        TestAppState f;
        const QString a = f.touch(QStringLiteral("Lib/Family/a.ttf"));
        const QString b = f.touch(QStringLiteral("Lib/b.ttf"));
        const QUuid id = collectionOfLib(f, {FontNode::fromPath(a, false), FontNode::fromPath(b, false)});
        QVERIFY(!id.isNull());
        Pane pane(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));

        // The activation button toggles the member and stays in the pane.
        pane.clickAt(pane.layout(0).button.center());
        QTRY_COMPARE(f.state->activatedFonts(), QSet<QString>{a});
        // Opening a member would have moved the sidebar to its source, so this shows that the
        // button's click was not also taken as a click on the row.
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::collection(id));

        // A drag carries the path.
        std::unique_ptr<QMimeData> data(pane.list()->mimeDataFor(pane.row(1)));
        QCOMPARE(data->text(), b);

        // The remove button takes the member out after the row collapses.
        pane.clickAt(pane.layout(1).trailing.center());
        // Nothing is removed yet at this point; the change comes at the end of the animation.
        QCOMPARE(f.state->collections().first().members.size(), 2);
        QTRY_COMPARE(f.state->collections().first().members.size(), 1);
        QCOMPARE(pane.model()->rowCount(), 1);

        // Anywhere else on the row opens the member in the browser.
        pane.clickAt(pane.layout(0).name.center());
        // Opening leaves the collection: the sidebar moves to the source that contains the font,
        // and the path ends at the font itself.
        QCOMPARE(f.state->sidebarSelection(), SidebarItem::source(f.state->sources().first().id));
        QCOMPARE(f.state->navigationPath().last().id(), a);

        // Removing the last member shows the empty state.
        pane.clickAt(pane.layout(0).trailing.center());
        QTRY_VERIFY(pane.view.isEmptyStateShown());
        QCOMPARE(pane.view.header()->countsText(), QStringLiteral("0 fonts across 0 items"));
    }

    void longListsRemoveRowsToo()
    {
        TestAppState f;
        // One row more than the limit, the shortest list that lies beyond it.
        const int count = CollectionMemberListView::collapseLimit + 1;
        for (int i = 0; i < count; ++i)
            f.touch(QStringLiteral("Lib/f%1.ttf").arg(i, 4, 10, QChar(u'0')));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        // The collection is written to the persistence and loaded in one go instead of adding its
        // many members one after the other.
        FontCollection collection{QUuid::createUuid(), QStringLiteral("Long"), {}, std::nullopt};
        // The numbers are padded to four digits, so sorting by name equals sorting by number. Row
        // 0 is f0000.ttf, and once that is removed f0001.ttf takes its place.
        for (int i = 0; i < count; ++i)
            collection.members.append({f.folder(QStringLiteral("Lib/f%1.ttf").arg(i, 4, 10, QChar(u'0'))), false});
        f.persistence->saveCollections({collection});
        f.state->loadPersistedState();
        QVERIFY(f.waitUntilIdle());
        Pane pane(*f.state);
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        QCOMPARE(pane.model()->rowCount(), count);
        pane.clickAt(pane.layout(0).trailing.center());
        QTRY_COMPARE(f.state->collections().first().members.size(), count - 1);
        QCOMPARE(pane.row(0).data().toString(), QStringLiteral("f0001.ttf"));
    }

    // Members: the folder Fam (one font), a.ttf, b.ttf, c.ttf and gone.ttf, which no
    // longer exists; steps are "+row" Ctrl+click, "^row" Shift+click, or keys.
    void severalMembersAreSelected_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("selected");
        // The last step takes row 3 out again after it was added by the second, which leaves rows
        // 0 and 1.
        QTest::newRow("ctrl+click adds and removes") << QStringList{"+1", "+3", "+0", "+3"} << QList<int>{0, 1};
        QTest::newRow("shift+click selects the range") << QStringList{"+1", "^3"} << QList<int>{1, 2, 3};
        QTest::newRow("shift+down extends from the current row") << QStringList{"+1", "Shift+Down", "Shift+Down"}
                                                                 << QList<int>{1, 2, 3};
        // The missing member in row 4 can be selected like the others.
        QTest::newRow("ctrl+a selects every member") << QStringList{"+2", "Ctrl+A"} << QList<int>{0, 1, 2, 3, 4};
    }
    void severalMembersAreSelected()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, selected);
        Members m;
        QVERIFY(m.start());
        Pane& pane = *m.pane;
        QAbstractItemModelTester tester(pane.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QString& step : std::as_const(steps)) {
            if (step.startsWith(u'+') || step.startsWith(u'^')) {
                // The digits after the sign are the row, so "+3" is a Ctrl+click on row 3. The
                // click goes to the name, where a plain click would open the member.
                const int row = step.mid(1).toInt();
                QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton,
                                  step.startsWith(u'+') ? Qt::ControlModifier : Qt::ShiftModifier,
                                  pane.layout(row).name.center());
            } else {
                const QKeyCombination key = QKeySequence::fromString(step)[0];
                QTest::keyClick(pane.list(), key.key(), key.keyboardModifiers());
            }
        }
        QCOMPARE(m.selectedRows(), selected);
        // Selecting opened nothing in the browser: the pane is still the collection's.
        QCOMPARE(m.f.state->sidebarSelection(), SidebarItem::collection(m.id));
        // A single plain click on a name would have filled this path.
        QVERIFY(m.f.state->navigationPath().isEmpty());

        // Selected rows carry the selection band, far stronger than the hover band the
        // row under the pointer may have; the others do not.
        const QImage image = PaneTesting::grabAt1x(pane.list()->viewport());
        const QColor base = pane.list()->palette().color(QPalette::Base);
        const QColor accent = Colors::accent(pane.list()->palette());
        // The expected band is the accent laid over the base at this opacity, worked out channel
        // by channel. If the opacity were 0.25, an accent channel of 0 over a base of 1 would give
        // 0.75.
        const qreal o = PaneRowLayout::selectionOpacity;
        const QColor band = QColor::fromRgbF(accent.redF() * o + base.redF() * (1 - o),
                                             accent.greenF() * o + base.greenF() * (1 - o),
                                             accent.blueF() * o + base.blueF() * (1 - o));
        for (int row = 0; row < pane.model()->rowCount(); ++row) {
            const QRect rect = pane.list()->visualRect(pane.row(row));
            // A patch of 4 by 4 pixels near the upper right corner of the row; all 16 have to
            // match.
            const QRect probe(rect.right() - 12, rect.top() + 2, 4, 4);
            const bool banded = PaneTesting::countColor(image, probe, band, 14) == 16;
            // The wider tolerance lets a row with the faint hover band still pass as plain.
            const bool plain = PaneTesting::countColor(image, probe, base, 24) == 16;
            // Each row must match exactly one of the two colours, and the band only if it is
            // selected. A row painted in some third colour matches neither and fails too.
            QVERIFY2(banded == selected.contains(row) && plain != banded, qPrintable(QString::number(row)));
        }
    }

    void theRowsOfASelectionActTogether()
    {
        Members m;
        QVERIFY(m.start());
        Pane& pane = *m.pane;
        AppState& s = *m.f.state;
        // Picks the folder, b.ttf and the missing file, so each action below meets all three kinds
        // of member.
        for (const int row : {0, 2, 4})
            QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton, Qt::ControlModifier, pane.layout(row).name.center());
        QCOMPARE(m.selectedRows(), (QList<int>{0, 2, 4}));

        // A drag of a selected row carries every selected path, in order.
        std::unique_ptr<QMimeData> data(pane.list()->mimeDataFor(pane.row(2)));
        // The missing member's path is carried as well.
        QCOMPARE(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(m.fam), QUrl::fromLocalFile(m.b),
                                            QUrl::fromLocalFile(m.gone)}));
        std::unique_ptr<QMimeData> alone(pane.list()->mimeDataFor(pane.row(1)));
        // Row 1 is not selected, so its drag leaves the selection aside.
        QCOMPARE(alone->urls(), QList<QUrl>{QUrl::fromLocalFile(m.a)});
        // Pressing a selected row, as a drag begins, keeps the selection.
        QTest::mousePress(pane.list()->viewport(), Qt::LeftButton, {}, pane.layout(2).name.center());
        QCOMPARE(m.selectedRows(), (QList<int>{0, 2, 4}));
        // Two pixels are less than Qt's usual drag distance, so no drag starts, which would block
        // the test.
        QTest::mouseMove(pane.list()->viewport(), pane.layout(2).name.center() + QPoint(2, 0));
        QCOMPARE(m.selectedRows(), (QList<int>{0, 2, 4}));
        // Released with Shift held, because a plain release would count as a click that opens the
        // member.
        QTest::mouseRelease(pane.list()->viewport(), Qt::LeftButton, Qt::ShiftModifier, pane.layout(2).name.center());
        QCOMPARE(m.f.state->sidebarSelection(), SidebarItem::collection(m.id));
        // So does a secondary press, whose menu is the selection's.
        QTest::mousePress(pane.list()->viewport(), Qt::RightButton, {}, pane.layout(0).name.center());
        QTest::mouseRelease(pane.list()->viewport(), Qt::RightButton, {}, pane.layout(0).name.center());
        // Row 0 is selected, so the secondary click leaves the three rows as they are.
        QCOMPARE(m.selectedRows(), (QList<int>{0, 2, 4}));

        // The activation button of a selected row activates the existing ones in one batch.
        QSignalSpy busy(&s, &AppState::isProcessingChanged);
        const qsizetype steps = s.undoStack().count();
        pane.clickAt(pane.layout(2).button.center());
        QTRY_COMPARE(busy.count(), 2);
        // The folder stands for the font inside it, b.ttf for itself, and the missing member adds
        // nothing.
        QCOMPARE(s.activatedFonts(), (QSet<QString>{m.famFont, m.b}));
        QCOMPARE(s.undoStack().count(), steps + 1);

        // Space deactivates them again, as one batch.
        pane.list()->setFocus();
        // Both existing members are active now, so the toggle goes the other way.
        QTest::keyClick(pane.list(), Qt::Key_Space);
        // The spy keeps counting: two signals from the activation and two from this batch.
        QTRY_COMPARE(busy.count(), 4);
        QVERIFY(s.activatedFonts().isEmpty());

        // The menu of a selected row removes them all as one change.
        auto menu = pane.list()->contextMenuFor(pane.row(4));
        QAction* remove = menu->actions().last();
        QCOMPARE(remove->text(), QStringLiteral("Remove from Collection"));
        // Counted again here, because the two activation batches have added their own steps since
        // the first count.
        const qsizetype before = s.undoStack().count();
        remove->trigger();
        // Removal through the menu takes effect at once, unlike the remove button, so no waiting
        // is needed.
        QCOMPARE(pane.model()->rowCount(), 2);
        QCOMPARE(s.undoStack().count(), before + 1);
        QCOMPARE(pane.row(0).data(CollectionMemberModel::PathRole).toString(), m.a);
        QCOMPARE(pane.row(1).data(CollectionMemberModel::PathRole).toString(), m.c);
    }

    void theRemoveButtonOfASelectedRowRemovesTheSelection()
    {
        Members m;
        QVERIFY(m.start());
        Pane& pane = *m.pane;
        QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton, Qt::ControlModifier, pane.layout(1).name.center());
        QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton, Qt::ShiftModifier, pane.layout(3).name.center());
        // Rows 1 to 3 are selected and the button belongs to the middle one, so a.ttf, b.ttf and
        // c.ttf go while the folder and the missing file stay.
        pane.clickAt(pane.layout(2).trailing.center());
        QTRY_COMPARE(pane.model()->rowCount(), 2);
        QCOMPARE(m.f.state->collections().first().members.size(), 2);
        // A plain click still opens the member.
        pane.clickAt(pane.layout(0).name.center());
        QCOMPARE(m.f.state->navigationPath().last().id(), m.fam);
    }

    void headerIconRule_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("expected");
        // The icon is drawn in 20 60 c0 (hexadecimal). Each channel is subtracted from ff: ff - 20
        // = df, ff - 60 = 9f and ff - c0 = 3f.
        QTest::newRow("SVG inverted in light") << false << QColor(0xdf, 0x9f, 0x3f);
        QTest::newRow("SVG unchanged in dark") << true << QColor(0x20, 0x60, 0xc0);
    }
    void headerIconRule()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, expected);
        TestAppState f;
        f.state->createCollection(QStringLiteral("C"));
        const QString svg = PaneTesting::writeSvg(f.temp.filePath(QStringLiteral("i.svg")), QColor(0x20, 0x60, 0xc0));
        f.state->setCollectionIcon(f.state->collections().first().id, svg);
        Pane pane(*f.state);
        // Set after the pane is built, so the header has to choose the icon's colours from its
        // present palette and not from the one it started with.
        pane.view.setPalette(PaneTesting::palette(dark));
        QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
        const QImage image = PaneTesting::grabAt1x(pane.view.header());
        // The square holds 1600 pixels, of which more than 100 must come close to the expected
        // colour. The two expected colours differ by 191 in red, far beyond the tolerance of 30,
        // so no pixel can satisfy both cases.
        QVERIFY(PaneTesting::countColor(image, QRect(20, 10, 40, 40), expected, 30) > 100);
    }
};

QTEST_MAIN(CollectionDetailViewTest)
#include "collectiondetailviewtest.moc"
