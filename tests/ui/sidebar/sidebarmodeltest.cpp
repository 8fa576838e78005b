// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"
#include "testfonts.h"
#include "userattributes.h"

#include "ui/sidebar/sidebarmodel.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

// Checks that the sidebar model mirrors AppState as a flat list of rows. Each test changes the
// state, then reads rows, roles, flags and dataChanged signals back from a SidebarModel built on
// it. The expected row numbers follow one fixed order: Sources header, sources, Collections
// header, the comparison row while it has fonts, collections, smart collections, then the Library
// section. Edits also go the other way, through setData into the state. Counts and library
// findings arrive asynchronously, so those checks wait for the state or retry.
class SidebarModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count texts are compared as literal English strings, so the locale must not come from
    // the machine running the test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Row numbers are worked out by hand here: two headers are always there, and each source or
    // collection adds one row in its own section.
    void rowsFollowTheLists()
    {
        TestAppState f;
        SidebarModel model(*f.state);
        // The tester listens to the model's signals and fails the test when a change breaks the
        // item model contract, for example rows that appear without a matching insert signal.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 2);
        // The two header rows do not count as content, so a model with rowCount 2 is still empty.
        QVERIFY(model.isEmpty());
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("Sources"));
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("Collections"));
        QCOMPARE(model.index(0).data(SidebarModel::HelpTextRole).toString(), QStringLiteral("Add a font folder source"));
        QCOMPARE(model.index(1).data(SidebarModel::HelpTextRole).toString(), QStringLiteral("New Collection"));
        QVERIFY(!(model.flags(model.index(0)) & Qt::ItemIsSelectable));

        f.touch(QStringLiteral("A/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("A"))));
        f.state->createCollection(QStringLiteral("Serif"));
        f.state->createCollection(QStringLiteral("Sans"));
        // Two headers, one source and two collections make 5 rows: Sources 0, A 1, Collections 2,
        // Sans 3, Serif 4.
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.kind(1), SidebarModel::RowKind::source);
        QCOMPARE(model.kind(2), SidebarModel::RowKind::collectionsHeader);
        QCOMPARE(model.index(3).data().toString(), QStringLiteral("Sans"));
        QCOMPARE(model.index(4).data().toString(), QStringLiteral("Serif"));
        // The last collection in the state is also the last row, so state order and row order
        // agree.
        QCOMPARE(model.rowOf(SidebarItem::collection(f.state->collections().last().id)), 4);
        QCOMPARE(model.rowOf(SidebarItem::source(f.state->sources().first().id)), 1);
        // An id the state does not know gives -1 rather than a header or a neighbouring row.
        QCOMPARE(model.rowOf(SidebarItem::collection(QUuid::createUuid())), -1);
        QVERIFY(model.flags(model.index(1)) & Qt::ItemIsSelectable);
        // A source can be selected but not edited, since its row stands for a folder; only the
        // collection row below carries the editable flag.
        QVERIFY(!(model.flags(model.index(1)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(4)) & Qt::ItemIsEditable);

        f.state->deleteCollection(f.state->collections().first());
        QCOMPARE(model.rowCount(), 4);
    }

    // The comparison row exists only while the comparison has members, so every collection below
    // it moves by one when it appears or goes. Code that keeps a row number across such a change
    // would point at the wrong item.
    void comparisonRowLeadsTheCollectionsWhileItHoldsFonts()
    {
        TestAppState f;
        f.touch(QStringLiteral("A/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("A"))));
        f.state->createCollection(QStringLiteral("Sans"));
        SidebarModel model(*f.state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Sources, A, Collections and Sans: no row is reserved for the empty comparison.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.comparisonRow(), -1);
        QCOMPARE(model.rowOf(SidebarItem::comparison()), -1);

        // Only a.ttf was put on disk in this test, so the count of 2 below comes from the nodes
        // handed over and not from files found in the folder.
        f.state->addToComparison({f.node(QStringLiteral("A/a.ttf")), f.node(QStringLiteral("A/b.ttf"))});
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.comparisonRow(), 3);
        QCOMPARE(model.kind(3), SidebarModel::RowKind::comparison);
        QCOMPARE(model.index(3).data().toString(), QStringLiteral("Comparison"));
        QCOMPARE(model.index(3).data(SidebarModel::CountTextRole).toString(), QStringLiteral("2 fonts"));
        QCOMPARE(model.index(3).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Comparison, 2 fonts"));
        QCOMPARE(model.itemAt(3), std::optional<SidebarItem>(SidebarItem::comparison()));
        QCOMPARE(model.index(4).data().toString(), QStringLiteral("Sans"));
        // Sans was row 3 before the fonts were added; the comparison row took that place and
        // pushed it to 4.
        QCOMPARE(model.rowOf(SidebarItem::collection(f.state->collections().first().id)), 4);
        QVERIFY(model.flags(model.index(3)) & Qt::ItemIsSelectable);
        QVERIFY(!(model.flags(model.index(3)) & Qt::ItemIsEditable));

        f.state->removeFromComparison(f.node(QStringLiteral("A/b.ttf")).id());
        // One member left switches the text to the singular while the row stays; only clearing the
        // comparison removes it.
        QCOMPARE(model.index(3).data(SidebarModel::CountTextRole).toString(), QStringLiteral("1 font"));
        f.state->clearComparison();
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.kind(3), SidebarModel::RowKind::collection);
    }

    // The source text counts fonts alone. The collection text adds the number of members, which
    // stays at 1 item in each case because the single member is a folder, however many fonts it
    // holds.
    void countTexts_data()
    {
        QTest::addColumn<int>("fonts");
        QTest::addColumn<QString>("sourceText");
        QTest::addColumn<QString>("collectionText");
        QTest::newRow("none") << 0 << "0 fonts" << "0 fonts \u00B7 1 item";
        QTest::newRow("one") << 1 << "1 font" << "1 font \u00B7 1 item";
        QTest::newRow("twelve") << 12 << "12 fonts" << "12 fonts \u00B7 1 item";
    }
    void countTexts()
    {
        QFETCH(int, fonts);
        QFETCH(QString, sourceText);
        QFETCH(QString, collectionText);
        TestAppState f;
        // Made explicitly because the "none" case touches no file, and the folder must still exist
        // to be added as a source and a member.
        QDir().mkpath(f.folder(QStringLiteral("Lib/Family")));
        for (int i = 0; i < fonts; ++i)
            f.touch(QStringLiteral("Lib/Family/f%1.otf").arg(i));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        f.state->createCollection(QStringLiteral("C"));
        f.state->addToCollection(f.state->collections().first().id, f.node(QStringLiteral("Lib/Family"), true));
        // The new member can start indexing, and the counts are read without retrying below, so
        // the state has to settle first.
        QTRY_VERIFY(!f.state->isIndexing());
        SidebarModel model(*f.state);
        // Row 1 is the source Lib and row 3 the collection C, with the Collections header between
        // them at 2.
        QCOMPARE(model.index(1).data(SidebarModel::CountTextRole).toString(), sourceText);
        QCOMPARE(model.index(3).data(SidebarModel::CountTextRole).toString(), collectionText);
    }

    // A rescan changes only the numbers behind a row, so no row is inserted or removed; the view
    // learns of it through dataChanged alone.
    void countsRedrawWhenARefreshIsApplied()
    {
        TestAppState f;
        f.touch(QStringLiteral("Lib/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        SidebarModel model(*f.state);
        QCOMPARE(model.index(1).data(SidebarModel::CountTextRole).toString(), QStringLiteral("1 font"));
        // Created after the first read and before the second file, so what it records comes from
        // the refresh.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        f.touch(QStringLiteral("Lib/b.ttf"));
        QVERIFY(f.refreshAndWait());
        QVERIFY(!changed.isEmpty());
        // The third argument of dataChanged lists the changed roles; a view that filters by role
        // would keep the old count if CountTextRole were not among them.
        const QList<int> roles = changed.last().at(2).value<QList<int>>();
        QVERIFY(roles.contains(SidebarModel::CountTextRole));
        QCOMPARE(model.index(1).data(SidebarModel::CountTextRole).toString(), QStringLiteral("2 fonts"));
    }

    // A licence written for one source changes that row's colour and no other row.
    void aLicenceChangeTouchesOnlyItsSourceRow()
    {
        TestAppState f;
        f.touch(QStringLiteral("One/a.ttf"));
        f.touch(QStringLiteral("Two/b.ttf"));
        const QString two = f.folder(QStringLiteral("Two"));
        // The licence status needs extended attributes on the folder, and some file systems have
        // none, so the test skips there instead of failing.
        if (!supportsUserAttributes(two))
            QSKIP("no user extended attributes here");
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("One"))));
        QVERIFY(f.addSourceAndWait(two));
        SidebarModel model(*f.state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Row 2 is the second source, Two. Neither source has a licence written yet, so this
        // colour also serves as the expected value for row 1 at the end.
        const QColor before = model.index(2).data(SidebarModel::LicenseColorRole).value<QColor>();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        f.state->setLicenseStatus({QUrl::fromLocalFile(two)}, LicenseStatus::openSource);
        // Exactly one signal, spanning row 2 to row 2 with one role: a wider range would repaint
        // rows whose licence did not change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{SidebarModel::LicenseColorRole});
        QVERIFY(model.index(2).data(SidebarModel::LicenseColorRole).value<QColor>() != before);
        QCOMPARE(model.index(1).data(SidebarModel::LicenseColorRole).value<QColor>(), before);
    }

    // Whitespace is cut from both ends only. A name with nothing left after that is refused, which
    // leaves the stored name as it was.
    void renameOutcomes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain name") << "Display" << true << "Display";
        QTest::newRow("spaces and tabs trimmed") << " \tDisplay \t" << true << "Display";
        QTest::newRow("inner spaces kept") << "My  Serifs" << true << "My  Serifs";
        QTest::newRow("three spaces keep the old name") << "   " << false << "Old";
        QTest::newRow("empty keeps the old name") << "" << false << "Old";
    }
    // Edits through setData, the same entry the rename field's delegate path can rely on, and
    // checks the return value, the state and the row text together, so a refused edit cannot leave
    // the row showing the typed text.
    void renameOutcomes()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        TestAppState f;
        f.state->createCollection(QStringLiteral("Old"));
        SidebarModel model(*f.state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With no sources the collection is at row 2, right after the two headers.
        QCOMPARE(model.setData(model.index(2), typed, Qt::EditRole), accepted);
        QCOMPARE(f.state->collections().first().name, stored);
        QCOMPARE(model.index(2).data().toString(), stored);
        // Neither a source row nor a header can be renamed.
        QVERIFY(!model.setData(model.index(1), QStringLiteral("Header"), Qt::EditRole));
    }

    // The source row sums up its fonts: with none of the two active it is inactive, and with a.ttf
    // alone it is mixed.
    void activationFollowsTheActivatedFonts()
    {
        TestAppState f;
        f.touch(QStringLiteral("Lib/a.ttf"));
        f.touch(QStringLiteral("Lib/b.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        SidebarModel model(*f.state);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.index(1).data(SidebarModel::ActivationRole).toInt(), int(ActivationState::inactive));
        // Activation is a coroutine; waitFor runs the event loop until it has finished, so the
        // role can be read directly afterwards.
        QCoro::waitFor(f.state->toggleActivation(f.node(QStringLiteral("Lib/a.ttf"))));
        QCOMPARE(model.index(1).data(SidebarModel::ActivationRole).toInt(), int(ActivationState::mixed));
        QVERIFY(!changed.isEmpty());
    }

    // Smart collections follow the collections; their rows rename and show a count
    // that arrives when the state has found the members, but take no drops.
    void smartCollectionRowsFollowTheCollections()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()) || !TestFonts::available(TestFonts::cantarell()))
            QSKIP("font packages not installed");
        TestAppState f;
        const QString sans = f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        f.copyFont(TestFonts::cantarell(), QStringLiteral("Lib/Cantarell.otf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        // The smart collections match against the face index, so both faces must be in it before
        // the queries are expected to find them.
        QVERIFY(f.waitForFaceIndex(2));
        f.state->createCollection(QStringLiteral("Serif"));
        SidebarModel model(*f.state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        FaceQuery query;
        query.text = QStringLiteral("dejavu");
        const QUuid id = f.state->createSmartCollection(QStringLiteral("DejaVu"), query);
        // A query without conditions matches every face, which gives this collection the count of
        // 2 checked below.
        FaceQuery all;
        const QUuid everything = f.state->createSmartCollection(QStringLiteral("All"), all);
        // Two headers, the source Lib, the collection Serif and two smart collections add up to 6.
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.kind(3), SidebarModel::RowKind::collection);
        QCOMPARE(model.kind(4), SidebarModel::RowKind::smartCollection);
        // All stands above DejaVu although it was created after it.
        QCOMPARE(model.index(4).data().toString(), QStringLiteral("All"));
        QCOMPARE(model.index(5).data().toString(), QStringLiteral("DejaVu"));
        QCOMPARE(model.rowOf(SidebarItem::smartCollection(id)), 5);
        QCOMPARE(model.itemAt(4), std::optional<SidebarItem>(SidebarItem::smartCollection(everything)));
        QCOMPARE(model.rowOf(SidebarItem::smartCollection(QUuid::createUuid())), -1);
        // A collection with the same id is another row.
        QCOMPARE(model.rowOf(SidebarItem::collection(id)), -1);
        const Qt::ItemFlags flags = model.flags(model.index(5));
        QVERIFY(flags & Qt::ItemIsSelectable);
        QVERIFY(flags & Qt::ItemIsEditable);
        QVERIFY(!(flags & Qt::ItemIsDropEnabled));
        QVERIFY(model.flags(model.index(3)) & Qt::ItemIsDropEnabled);

        // Membership is worked out after the row appears, so the count is polled instead of read
        // once.
        QTRY_COMPARE(model.index(5).data(SidebarModel::CountTextRole).toString(), QStringLiteral("1 font"));
        QTRY_COMPARE(model.index(4).data(SidebarModel::CountTextRole).toString(), QStringLiteral("2 fonts"));
        QCOMPARE(model.index(5).data(Qt::AccessibleTextRole).toString(), QStringLiteral("DejaVu, smart collection, 1 font"));
        // Looks through all recorded signals, because the creation of rows and the count of the
        // other collection can emit their own; one that starts at row 5 and names the count role
        // is enough.
        bool rowFive = false;
        for (const QList<QVariant>& signal : std::as_const(changed)) {
            const auto topLeft = signal.at(0).value<QModelIndex>();
            rowFive = rowFive || (topLeft.row() == 5 && signal.at(2).value<QList<int>>().contains(SidebarModel::CountTextRole));
        }
        QVERIFY(rowFive);

        // Only the DejaVu font is activated: that is all of one collection's members, hence
        // active, but one of two in the other, hence mixed.
        QCoro::waitFor(f.state->toggleActivation(FontNode::fromPath(sans, false)));
        QTRY_VERIFY(!f.state->isProcessing());
        QCOMPARE(model.index(5).data(SidebarModel::ActivationRole).toInt(), int(ActivationState::active));
        QCOMPARE(model.index(4).data(SidebarModel::ActivationRole).toInt(), int(ActivationState::mixed));

        // Renaming through the row re-sorts the rows.
        QVERIFY(model.setData(model.index(5), QStringLiteral("  Any DejaVu\t"), Qt::EditRole));
        QCOMPARE(f.state->smartCollection(id)->name, QStringLiteral("Any DejaVu"));
        QCOMPARE(model.index(4).data().toString(), QStringLiteral("All"));
        // "Any DejaVu" still sorts after "All", so the renamed row stays at 5.
        QCOMPARE(model.index(5).data().toString(), QStringLiteral("Any DejaVu"));
        QVERIFY(!model.setData(model.index(5), QStringLiteral(" "), Qt::EditRole));
        QCOMPARE(f.state->smartCollection(id)->name, QStringLiteral("Any DejaVu"));

        f.state->deleteSmartCollection(everything);
        QCOMPARE(model.rowCount(), 5);
        // With All gone from row 4, the remaining smart collection moves up from 5 to 4; its id
        // still finds it.
        QCOMPARE(model.rowOf(SidebarItem::smartCollection(id)), 4);
        f.state->undo();
        QCOMPARE(model.rowCount(), 6);
    }

    // The Library section stays below the smart collections as both change.
    void smartCollectionsSitAboveTheLibrary()
    {
        if (!TestFonts::available(TestFonts::dejaVuSans()))
            QSKIP("font packages not installed");
        TestAppState f;
        f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Sans.ttf"));
        // The same font copied to a second path gives the library a duplicate to report, and the
        // Library section appears only when there is something to show.
        f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("Lib/Copy/Sans.ttf"));
        QVERIFY(f.addSourceAndWait(f.folder(QStringLiteral("Lib"))));
        QVERIFY(f.waitForFaceIndex(2));
        SidebarModel model(*f.state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The duplicates are found in the background after indexing, so the header row is awaited
        // with a generous limit; libraryHeaderRow is negative until then.
        QTRY_VERIFY_WITH_TIMEOUT(model.libraryHeaderRow() >= 0, 30000);
        const QUuid id = f.state->createSmartCollection(QStringLiteral("Sans"), textQuery(QStringLiteral("sans")));
        QCOMPARE(model.kind(3), SidebarModel::RowKind::smartCollection);
        // Rows are now Sources 0, Lib 1, Collections 2, the smart collection 3, the Library header
        // 4 and duplicates 5. The new row went in above the section and pushed it down by one.
        QCOMPARE(model.libraryHeaderRow(), 4);
        QCOMPARE(model.kind(5), SidebarModel::RowKind::health);
        QCOMPARE(model.itemAt(5), std::optional<SidebarItem>(SidebarItem::health(SidebarItem::Kind::duplicates)));
        QCOMPARE(model.rowOf(SidebarItem::health(SidebarItem::Kind::duplicates)), 5);
        QCOMPARE(model.itemAt(3), std::optional<SidebarItem>(SidebarItem::smartCollection(id)));
        QCOMPARE(model.rowCount(), 6);

        // A plain collection goes in above the smart ones, so the smart collection moves to 4 and
        // the Library header to 5.
        f.state->createCollection(QStringLiteral("Mine"));
        QCOMPARE(model.kind(3), SidebarModel::RowKind::collection);
        QCOMPARE(model.rowOf(SidebarItem::smartCollection(id)), 4);
        QCOMPARE(model.libraryHeaderRow(), 5);
        f.state->deleteSmartCollection(id);
        // One row less above it brings the header back from 5 to 4, with the duplicates row right
        // behind at 5.
        QCOMPARE(model.libraryHeaderRow(), 4);
        QCOMPARE(model.kind(5), SidebarModel::RowKind::health);
    }
};

QTEST_MAIN(SidebarModelTest)
#include "sidebarmodeltest.moc"
