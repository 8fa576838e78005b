// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/health/healthpane.h"

#include "testappstate.h"
#include "testfonts.h"

#include "../kit/panetesting.h"
#include "model/activationstate.h"
#include "services/fontmetadata.h"
#include "ui/health/healthlistview.h"
#include "ui/health/healthmodel.h"
#include "ui/health/healthrowdelegate.h"
#include "ui/kit/colors.h"
#include "ui/sidebar/sidebarmodel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Exercises the library health panes and the sidebar rows that lead to them. Before each test,
// init builds a library with one duplicate group and one version group and waits until the report
// lists both. A test then opens a HealthPane for one kind, or a SidebarModel, reads its roles or
// clicks the delegate's rectangles, and checks activation, selection, undo or the rows in the
// shared AppState. Changes to files and activations reach the report later, so tests first wait
// for the refresh or for idle and then poll the report.
constexpr int healthTimeoutMs = 20000;

// Appends bytes after the tables: the same font with other content, as a re-exported
// version of it would be.
void pad(const QString& path, int bytes)
{
    QFile file(path);
    // A failing QVERIFY leaves only this helper: the test is marked as failed, but the caller
    // carries on with its next line.
    QVERIFY(file.open(QIODevice::Append));
    // The bytes are flushed when file closes at the end of the scope, so the new size is on disk
    // once pad returns.
    file.write(QByteArray(bytes, '\0'));
}

void setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    // ReadWrite keeps the content; WriteOnly alone would truncate the font. The file has to be
    // open for setFileTime to work.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Collects all matching rows instead of stopping at the first, so a caller can assert that a file
// is listed exactly once. An empty list means it is not shown.
QList<int> rowsOf(const QAbstractItemModel& model, const QString& path)
{
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data(HealthModel::PathRole).toString() == path)
            rows.append(row);
    }
    return rows;
}

// Keeps the library header and the health rows in their sidebar order and skips all other kinds,
// so one comparison covers presence and order. An empty result means that the header is gone too.
QStringList sidebarNames(const SidebarModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto kind = model.index(row, 0).data(SidebarModel::KindRole).value<SidebarModel::RowKind>();
        if (kind == SidebarModel::RowKind::libraryHeader || kind == SidebarModel::RowKind::health)
            names.append(model.index(row, 0).data(Qt::DisplayRole).toString());
    }
    return names;
}

} // namespace

// Each test function and data row gets its own library from init, so a test may delete files,
// change dates or activate fonts without affecting the next one.
class HealthPaneTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths' writable locations to test directories. It has to happen before
        // the first TestAppState is built, or paths could be taken from the user's own settings
        // and data.
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A skip here, unlike one in init, skips the whole test class.
        if (!TestFonts::available(TestFonts::dejaVuSans()) || !TestFonts::available(TestFonts::cantarell()))
            QSKIP("font packages not installed");
    }

    // A library with three copies of one font (a duplicate group), and two versions of
    // another (the same font with other bytes), the one in "new" dated later.
    void init()
    {
        m_state = std::make_unique<TestAppState>();
        // The order a, b, c matters: the tests expect copy i at row i + 1 of the duplicates pane,
        // below the group's header.
        m_copies = {m_state->copyFont(TestFonts::dejaVuSans(), QStringLiteral("a/DejaVuSans.ttf")),
                    m_state->copyFont(TestFonts::dejaVuSans(), QStringLiteral("b/DejaVuSans.ttf")),
                    m_state->copyFont(TestFonts::dejaVuSans(), QStringLiteral("c/DejaVuSans.ttf"))};
        m_older = m_state->copyFont(TestFonts::cantarell(), QStringLiteral("old/Cantarell.otf"));
        m_newer = m_state->copyFont(TestFonts::cantarell(), QStringLiteral("new/Cantarell.otf"));
        // Pad first, date second: appending updates the modification time and would overwrite the
        // one set below.
        pad(m_newer, 64);
        setModified(m_older, QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
        setModified(m_newer, QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
        // The source is added last, so the first scan already sees the final bytes and dates.
        QVERIFY(m_state->addSourceAndWait(m_state->fontsRoot()));
        // The report arrives some time after the scan. Without this wait a test could open its
        // pane on an empty report.
        QTRY_VERIFY_WITH_TIMEOUT(!state().libraryHealth().duplicates.isEmpty()
                                     && !state().libraryHealth().versions.isEmpty(),
                                 healthTimeoutMs);
    }

    // The panes are locals of the test functions, so they are gone before the state they refer to
    // is released here.
    void cleanup() { m_state.reset(); }

    void duplicatesListEachGroupWithItsFiles()
    {
        HealthPane pane(state(), SidebarItem::Kind::duplicates);
        HealthModel* model = pane.list()->healthModel();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!pane.isEmptyStateShown());
        QCOMPARE(model->groupCount(), 1);
        // One header and three files.
        QCOMPARE(model->rowCount(), 4);
        QVERIFY(model->index(0, 0).data(HealthModel::IsHeaderRole).toBool());
        QCOMPARE(model->index(0, 0).data(HealthModel::DetailRole).toString(), QStringLiteral("3 identical files, 0 active"));
        for (int row = 1; row < 4; ++row) {
            const QModelIndex index = model->index(row, 0);
            QCOMPARE(index.data(HealthModel::PathRole).toString(), m_copies.at(row - 1));
            QCOMPARE(index.data(HealthModel::ActivationRole).toInt(), int(ActivationState::inactive));
            const QString detail = index.data(HealthModel::DetailRole).toString();
            // The expected size goes through the same formatter as the application's text, so the
            // check does not depend on how sizes are written. On failure the whole detail text is
            // printed.
            QVERIFY2(detail.contains(FontMetadata::formatFileSize(QFileInfo(m_copies.at(row - 1)).size())), qPrintable(detail));
            QVERIFY2(detail.endsWith(QStringLiteral("inactive")), qPrintable(detail));
        }
        // What a screen reader says names the kind of row and its state, and follows it.
        QCOMPARE(model->index(1, 0).data(Qt::AccessibleTextRole).toString().left(15), QStringLiteral("Duplicate file "));
        // Both spies are connected before the toggle, so no signal it causes is missed.
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        state().toggleActivation(FontNode::fromPath(m_copies.first(), false));
        QVERIFY(m_state->waitUntilIdle());
        QVERIFY(!changed.isEmpty());
        // The activation brings a conflict with the installed font: a new report, whose
        // duplicates are the same, so the list keeps its rows.
        QTRY_VERIFY_WITH_TIMEOUT(!state().libraryHealth().conflicts.isEmpty(), healthTimeoutMs);
        // Checked only after the conflict has appeared: any earlier, the count could be 0 just
        // because the new report had not arrived. A reset would cost the list its selection and
        // current row.
        QCOMPARE(reset.count(), 0);
        // The middle dot is part of the check because "inactive" also ends with "active".
        QVERIFY(model->index(1, 0).data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral("\u00b7 active")));
        QCOMPARE(model->index(0, 0).data(HealthModel::DetailRole).toString(), QStringLiteral("3 identical files, 1 active"));
    }

    // The first row uses the dates from init, 2020 and 2024; the second moves the newer file back
    // to 2020, which leaves nothing to tell the two apart by date.
    void versionsMarkTheNewest_data()
    {
        QTest::addColumn<bool>("sameDate");
        QTest::newRow("the later file") << false;
        QTest::newRow("same version, same date: none") << true;
    }

    void versionsMarkTheNewest()
    {
        QFETCH(bool, sameDate);
        if (sameDate) {
            setModified(m_newer, QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
            QVERIFY(m_state->refreshAndWait());
            // Right after the refresh the report can still be the one with two different dates, so
            // this polls until both dates agree. The emptiness test comes first because first()
            // needs a non-empty list.
            QTRY_VERIFY_WITH_TIMEOUT(!state().libraryHealth().versions.isEmpty()
                                         && state().libraryHealth().versions.first().fileDates.value(0)
                                             == state().libraryHealth().versions.first().fileDates.value(1),
                                     healthTimeoutMs);
        }
        HealthPane pane(state(), SidebarItem::Kind::versions);
        HealthModel* model = pane.list()->healthModel();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->groupCount(), 1);
        QCOMPARE(model->rowCount(), 3);
        // Row 0 is the header, so row 1 is the first file. With different dates it is marked as
        // newest; with equal dates neither row 1 nor row 2 is.
        QCOMPARE(model->index(1, 0).data(HealthModel::MarkedRole).toBool(), !sameDate);
        QCOMPARE(model->index(1, 0).data(HealthModel::BadgeRole).toString(), sameDate ? QString() : QStringLiteral("Newest"));
        QVERIFY(!model->index(2, 0).data(HealthModel::MarkedRole).toBool());
        // With equal dates the order of the two files is left open, so the paths are compared only
        // in the other case.
        if (sameDate)
            return;
        QCOMPARE(model->index(1, 0).data(HealthModel::PathRole).toString(), m_newer);
        QCOMPARE(model->index(2, 0).data(HealthModel::PathRole).toString(), m_older);
        // The version string, the file's date and the source.
        const QString detail = model->index(2, 0).data(HealthModel::DetailRole).toString();
        // The expected date is formatted with the default locale, which initTestCase sets to US
        // English.
        QVERIFY2(detail.contains(QLocale().toString(QDate(2020, 1, 1), QLocale::ShortFormat)), qPrintable(detail));
        QVERIFY2(detail.contains(QStringLiteral("fonts")), qPrintable(detail));
    }

    // An active copy of a font the system has too: the conflict lists both, and the one
    // applications get is marked; the installed file has no activation button.
    void conflictsShowWhoWins()
    {
        // All copies start inactive, so this toggle activates the first one. The conflict depends
        // on it, and the pane is opened only once the report has it.
        state().toggleActivation(FontNode::fromPath(m_copies.first(), false));
        QVERIFY(m_state->waitUntilIdle());
        QTRY_VERIFY_WITH_TIMEOUT(!state().libraryHealth().conflicts.isEmpty(), healthTimeoutMs);
        HealthPane pane(state(), SidebarItem::Kind::conflicts);
        HealthModel* model = pane.list()->healthModel();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<int> copyRows = rowsOf(*model, m_copies.first());
        QCOMPARE(copyRows.size(), 1);
        QCOMPARE(model->index(copyRows.first(), 0).data(HealthModel::ActivationRole).toInt(), int(ActivationState::active));
        // The path the copies were made from is the installed file itself, so it serves to find
        // the system's row.
        const QList<int> systemRows = rowsOf(*model, TestFonts::dejaVuSans());
        QCOMPARE(systemRows.size(), 1);
        const QModelIndex system = model->index(systemRows.first(), 0);
        // -1 stands for no activation state at all, which is different from inactive.
        QCOMPARE(system.data(HealthModel::ActivationRole).toInt(), -1);
        // The fake activation makes no entry fontconfig sees: the installed file wins.
        QVERIFY(system.data(HealthModel::MarkedRole).toBool());
        QCOMPARE(system.data(HealthModel::BadgeRole).toString(), QStringLiteral("Used by applications"));
        QVERIFY(system.data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral("used by applications")));
    }

    void clickingAFileShowsItInTheBrowser()
    {
        const std::unique_ptr<HealthPane> pane = shownPane(SidebarItem::Kind::duplicates);
        QVERIFY(pane);
        HealthListView* list = pane->list();
        const QModelIndex second = list->healthModel()->index(2, 0);
        const QRect rect = list->visualRect(second);
        // The click has to miss the action buttons, since a click on one of those does not select
        // the font. A point 100 px left of the centre lies outside them.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.center().x() - 100, rect.center().y()));
        QTRY_VERIFY(state().selectedFont().has_value());
        QCOMPARE(state().selectedFont()->id(), m_copies.at(1));
    }

    void showInFileManagerRevealsTheRowsFile()
    {
        const std::unique_ptr<HealthPane> pane = shownPane(SidebarItem::Kind::duplicates);
        QVERIFY(pane);
        HealthListView* list = pane->list();
        QList<QList<QUrl>> revealed;
        // Records one list of URLs per call, so the comparison below checks the number of calls as
        // well as the files: one call with one URL.
        list->setRevealer([&](const QList<QUrl>& urls) { revealed.append(urls); });
        auto* delegate = static_cast<HealthRowDelegate*>(list->itemDelegate());
        const QModelIndex third = list->healthModel()->index(3, 0);
        const QList<QRect> buttons = delegate->actionRects(list->visualRect(third), third);
        QCOMPARE(buttons.size(), 2);
        // The rectangles are indexed by the Action enumerators, so their order has to match the
        // enum.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, buttons.at(int(HealthRowDelegate::Action::reveal)).center());
        QCOMPARE(revealed, (QList<QList<QUrl>>{{QUrl::fromLocalFile(m_copies.at(2))}}));
        // A click on the button is not a click on the row.
        QVERIFY(!state().selectedFont().has_value());
    }

    // Both columns hold indexes into m_copies. The last row already has the wanted state, so it is
    // the case where no undo step may be added.
    void keepThisOneActive_data()
    {
        QTest::addColumn<QList<int>>("activeBefore");
        QTest::addColumn<int>("kept");
        QTest::newRow("none active") << QList<int>{} << 1;
        QTest::newRow("another one active") << QList<int>{0} << 2;
        QTest::newRow("all active") << QList<int>{0, 1, 2} << 0;
        QTest::newRow("only the kept one active") << QList<int>{1} << 1;
    }

    // When the kept file cannot be activated, the others stay as they were: the group is
    // never left with nothing active.
    void keepingAFileThatFailsLeavesTheOthersActive()
    {
        // waitFor blocks until the coroutine has finished. The test takes an empty result as
        // success.
        QVERIFY(QCoro::waitFor(state().setActivation({m_copies.at(0), m_copies.at(1)}, true)).isEmpty());
        // Set after the first two copies are active, so only the attempt to keep the third one
        // fails.
        m_state->activation->failFor(m_copies.at(2));
        const std::unique_ptr<HealthPane> pane = shownPane(SidebarItem::Kind::duplicates);
        QVERIFY(pane);
        // Row 3 is the third copy, the one set to fail. The list is called directly here;
        // keepThisOneActive goes through the button.
        pane->list()->keepActive(pane->list()->healthModel()->index(3, 0));
        QVERIFY(m_state->waitUntilIdle());
        // Compares the whole set, so it catches both a copy that was switched off and the failed
        // one being listed as active.
        QCOMPARE(state().activatedFonts(), (QSet<QString>{m_copies.at(0), m_copies.at(1)}));
    }

    // Exactly the kept file of the group is active afterwards, the rest of the library as
    // it was, every file still there; one undo step brings back what was active before.
    void keepThisOneActive()
    {
        QFETCH(QList<int>, activeBefore);
        QFETCH(int, kept);
        if (!activeBefore.isEmpty()) {
            QStringList paths;
            for (int i : activeBefore)
                paths.append(m_copies.at(i));
            QVERIFY(QCoro::waitFor(state().setActivation(paths, true)).isEmpty());
        }
        // m_older is outside the duplicate group. Being active, it shows whether keeping one copy
        // touches the rest of the library.
        state().toggleActivation(FontNode::fromPath(m_older, false));
        QVERIFY(m_state->waitUntilIdle());
        // Taken after the setup has settled, so the undo steps of the setup itself are not counted
        // against the click.
        const QSet<QString> before = state().activatedFonts();
        const int undoSteps = state().undoStack().count();

        const std::unique_ptr<HealthPane> pane = shownPane(SidebarItem::Kind::duplicates);
        QVERIFY(pane);
        HealthListView* list = pane->list();
        auto* delegate = static_cast<HealthRowDelegate*>(list->itemDelegate());
        // kept counts from 0 among the files and the header takes row 0, so kept = 2 is row 3.
        const QModelIndex row = list->healthModel()->index(1 + kept, 0);
        const QRect keep = delegate->actionRects(list->visualRect(row), row).at(int(HealthRowDelegate::Action::keepActive));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, keep.center());
        QVERIFY(m_state->waitUntilIdle());
        QTRY_VERIFY(state().activatedFonts().contains(m_copies.at(kept)));

        for (int i = 0; i < m_copies.size(); ++i) {
            QCOMPARE(state().activatedFonts().contains(m_copies.at(i)), i == kept);
            QVERIFY(QFile::exists(m_copies.at(i)));
        }
        QVERIFY(state().activatedFonts().contains(m_older));
        // With all three active and the first kept, the set shrinks from four fonts to two, and
        // one undo step is due. With only the kept one active, the set stays the same and the
        // count must too.
        const bool changed = before != state().activatedFonts();
        QCOMPARE(state().undoStack().count(), undoSteps + (changed ? 1 : 0));
        if (changed) {
            // A single undo has to restore both the kept file and the others, so they must have
            // been changed as one step.
            state().undo();
            QVERIFY(m_state->waitUntilIdle());
            QTRY_COMPARE(state().activatedFonts(), before);
        }
    }

    void keyboardMovesAndActivates()
    {
        const std::unique_ptr<HealthPane> pane = shownPane(SidebarItem::Kind::duplicates);
        QVERIFY(pane);
        HealthListView* list = pane->list();
        list->setFocus();
        // Starts on the header, so one Down lands on row 1, the first copy.
        list->setCurrentIndex(list->healthModel()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(m_state->waitUntilIdle());
        QTRY_VERIFY(state().activatedFonts().contains(m_copies.first()));
        // A header row has no file to activate.
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(m_state->waitUntilIdle());
        // Waiting for idle first gives a wrong activation time to show up. The exact set also
        // proves that the second Space did not switch the first copy off again.
        QCOMPARE(state().activatedFonts(), QSet<QString>{m_copies.first()});
    }

    // The sidebar's library rows come and go with the groups they count.
    void sidebarCountsFollowTheReport()
    {
        SidebarModel sidebar(state());
        QAbstractItemModelTester tester(&sidebar, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Nothing is active yet, so there is no conflict and no row for it.
        QCOMPARE(sidebarNames(sidebar), (QStringList{"Library", "Duplicates", "Versions"}));
        const int duplicates = sidebar.rowOf(SidebarItem::health(SidebarItem::Kind::duplicates));
        // Counts groups, not files: three identical copies make one group.
        QCOMPARE(sidebar.index(duplicates, 0).data(SidebarModel::CountTextRole).toString(), QStringLiteral("1 group"));
        QCOMPARE(sidebar.itemAt(duplicates), SidebarItem::health(SidebarItem::Kind::duplicates));
        // rowOf returns -1 for an item that has no row.
        QCOMPARE(sidebar.rowOf(SidebarItem::health(SidebarItem::Kind::conflicts)), -1);

        // Activating a font the system has too makes a conflict.
        state().toggleActivation(FontNode::fromPath(m_copies.first(), false));
        QVERIFY(m_state->waitUntilIdle());
        QTRY_COMPARE_WITH_TIMEOUT(sidebarNames(sidebar), (QStringList{"Library", "Duplicates", "Versions", "Conflicts"}),
                                  healthTimeoutMs);

        // With the copies and the older version gone, only the conflict is left.
        QVERIFY(QFile::remove(m_copies.at(1)));
        QVERIFY(QFile::remove(m_copies.at(2)));
        QVERIFY(QFile::remove(m_older));
        QVERIFY(m_state->refreshAndWait());
        QTRY_COMPARE_WITH_TIMEOUT(sidebarNames(sidebar), (QStringList{"Library", "Conflicts"}), healthTimeoutMs);

        // The first copy is active by now, so this toggle deactivates it and ends the conflict.
        // With no groups left, the library header has to go as well.
        state().toggleActivation(FontNode::fromPath(m_copies.first(), false));
        QVERIFY(m_state->waitUntilIdle());
        QTRY_VERIFY_WITH_TIMEOUT(sidebarNames(sidebar).isEmpty(), healthTimeoutMs);
        QCOMPARE(sidebar.libraryHeaderRow(), -1);
    }

    // A pane whose list has emptied while it is shown says so instead of an empty list.
    void paneShowsEmptyStateOnceNothingIsLeft()
    {
        HealthPane pane(state(), SidebarItem::Kind::versions);
        // The pane is never put on screen in this test, so isEmptyStateShown has to answer without
        // a visible window.
        QVERIFY(!pane.isEmptyStateShown());
        QCOMPARE(pane.summaryText(), QStringLiteral("1 group"));
        // Two versions make the only group; with one deleted there is nothing to compare and the
        // group disappears.
        QVERIFY(QFile::remove(m_older));
        QVERIFY(m_state->refreshAndWait());
        QTRY_VERIFY_WITH_TIMEOUT(pane.isEmptyStateShown(), healthTimeoutMs);
    }

    void paintsInLightAndDark_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The newest version's badge is drawn in the palette's accent colour, and the names
    // in its text colour, on either palette.
    void paintsInLightAndDark()
    {
        QFETCH(bool, dark);
        HealthPane pane(state(), SidebarItem::Kind::versions);
        // Set before show, so the first paint already uses the palette under test.
        pane.setPalette(PaneTesting::palette(dark));
        pane.resize(700, 400);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        HealthListView* list = pane.list();
        // The viewport itself is grabbed at scale 1, so rectangles from visualRect can be used on
        // the image as they are.
        const QImage image = PaneTesting::grabAt1x(list->viewport());
        const QRect newest = list->visualRect(list->healthModel()->index(1, 0));
        // The last quarter of the row, where the badge is drawn: for a row 700 px wide it starts
        // 525 px in and leaves 175 px.
        const QRect right = newest.adjusted(newest.width() * 3 / 4, 0, 0, 0);
        QVERIFY(PaneTesting::countColor(image, right, Colors::accent(pane.palette()), 10) > 20);
        const QColor text = pane.palette().color(QPalette::Text);
        // The left half of the row, for the name. Both checks ask for a minimum number of pixels,
        // since the exact count varies with font rendering.
        QVERIFY(PaneTesting::countColor(image, newest.adjusted(0, 0, -newest.width() / 2, 0), text, 60) > 10);
    }

private:
    // Valid only between init and cleanup, while m_state is set.
    AppState& state() const { return *m_state->state; }

    // The pane on screen, wide enough for its buttons; null when it was not shown.
    std::unique_ptr<HealthPane> shownPane(SidebarItem::Kind kind) const
    {
        auto pane = std::make_unique<HealthPane>(state(), kind);
        pane->resize(900, 500);
        pane->show();
        // The caller owns the pane. Inside the conditional expression the move has to be written
        // out, because a unique_ptr cannot be copied; on a timeout the pane is destroyed and null
        // comes back, so callers check it first.
        return QTest::qWaitForWindowExposed(pane.get()) ? std::move(pane) : nullptr;
    }

    std::unique_ptr<TestAppState> m_state;
    QStringList m_copies;
    QString m_older;
    QString m_newer;
};

QTEST_MAIN(HealthPaneTest)
#include "healthpanetest.moc"
