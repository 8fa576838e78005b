// SPDX-License-Identifier: GPL-3.0-or-later
#include "browserfixture.h"
#include "userattributes.h"

#include "model/licensestatus.h"
#include "ui/browser/columnmodel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

// Checks ColumnModel on its own, without a view. Most tests build a model over the fixture's
// state, give it the nodes of column zero, then read back roles, emitted signals or drag data. The
// hard-coded row numbers rest on the order A, B, top.ttf, which are rows 0, 1 and 2. A new fixture
// is built and scanned before each test function and dropped after it, so a test has to set up for
// itself any activation or licence it needs.
class ColumnModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrowserFixture> b;
    // Points into the fixture that b owns, so it may be used only between init() and cleanup().
    TestAppState* f = nullptr;

    // Asks the state afresh at each call, so two calls give two separately built lists. Without
    // columns, value(0) yields an empty list and the tests fail on the row count instead of
    // asserting.
    QList<FontNode> columnZero() const { return f->state->buildColumns().value(0); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        b = std::make_unique<BrowserFixture>();
        f = &b->f;
        // When this fails, Qt Test skips the test function and goes on with the next one.
        QVERIFY(b->scan());
    }
    void cleanup() { b.reset(); }

    void rowsAndRoles()
    {
        ColumnModel model(*f->state);
        // Rechecks the model's consistency on its signals and reports a breach as a test failure.
        // It is declared after the model so that it is destroyed first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setNodes(columnZero());
        QCOMPARE(model.rowCount(), 3);
        const QModelIndex family = model.index(0);
        const QModelIndex top = model.index(2);
        QCOMPARE(family.data().toString(), QStringLiteral("A"));
        QVERIFY(family.data(ColumnModel::IsDirectoryRole).toBool());
        QVERIFY(!top.data(ColumnModel::IsDirectoryRole).toBool());
        QCOMPARE(top.data(ColumnModel::NodeRole).value<FontNode>().id(), f->folder(QStringLiteral("top.ttf")));
        QCOMPARE(top.data(ColumnModel::LicenseStatusRole).value<LicenseStatus>(), LicenseStatus::none);
        QCOMPARE(top.data(Qt::AccessibleTextRole).toString(), QStringLiteral("top.ttf, font, inactive"));
        QCOMPARE(family.data(Qt::AccessibleTextRole).toString(), QStringLiteral("A, folder, inactive"));
        // Selectable: a column holds a selection of several rows besides the current one.
        QVERIFY(model.flags(top).testFlag(Qt::ItemIsSelectable));
        QVERIFY(model.flags(top).testFlag(Qt::ItemIsDragEnabled));
    }

    void selectionAndActiveColumnChangeOnlyTheirRows()
    {
        ColumnModel model(*f->state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setNodes(columnZero());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSelectedId(f->folder(QStringLiteral("top.ttf")));
        QCOMPARE(model.selectedRow(), 2);
        // One signal is enough here: no row was selected before, so there is no old row to
        // repaint.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
        QVERIFY(model.index(2).data(ColumnModel::IsSelectedRole).toBool());
        model.setInActiveColumn(true);
        QCOMPARE(changed.count(), 2);
        QVERIFY(model.index(0).data(ColumnModel::IsInActiveColumnRole).toBool());
        model.setSelectedId(QString());
        QCOMPARE(model.selectedRow(), -1);
        QVERIFY(!model.index(2).data(ColumnModel::IsSelectedRole).toBool());
    }

    void anEqualListKeepsTheRows()
    {
        ColumnModel model(*f->state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setNodes(columnZero());
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The second list is a different object with equal content, so the model has to compare
        // nodes to avoid a reset, which would cost an attached view its selection.
        model.setNodes(columnZero());
        QCOMPARE(reset.count(), 0);
        // Dropping the first node leaves two of three rows, a real difference, hence one reset.
        model.setNodes(f->state->buildColumns().value(0).mid(1));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 2);
    }

    void activatingRepaintsTheActivationRole()
    {
        ColumnModel model(*f->state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setNodes(columnZero());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Runs the event loop until the toggle has finished, so its results can be checked right
        // below.
        QCoro::waitFor(f->state->toggleActivation(f->node(QStringLiteral("A/a1.ttf"))));
        QVERIFY(!changed.isEmpty());
        const QList<int> roles = changed.last().at(2).value<QList<int>>();
        QVERIFY(roles.contains(ColumnModel::ActivationStateRole));
        // A also holds Deep/d.ttf, which stays inactive, so with only a1.ttf active the folder is
        // mixed.
        QCOMPARE(model.index(0).data(ColumnModel::ActivationStateRole).value<ActivationState>(), ActivationState::mixed);
        QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("A, folder, partly active"));
    }

    void aLicenceChangeTouchesOnlyTheFoldersRow()
    {
        // This local path hides the fixture member of the same name until the end of the function.
        const QString b = f->folder(QStringLiteral("B"));
        if (!supportsUserAttributes(b))
            QSKIP("no user extended attributes here");
        ColumnModel model(*f->state);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setNodes(columnZero());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // B is row 1 here, while A/Deep lies below A and has no row in this column. Two changed
        // folders must therefore give one signal, for row 1 alone, and A must not take over the
        // status of its subfolder.
        f->state->setLicenseStatus({QUrl::fromLocalFile(b), QUrl::fromLocalFile(f->folder(QStringLiteral("A/Deep")))},
                                   LicenseStatus::licensed);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{ColumnModel::LicenseStatusRole});
        QCOMPARE(model.index(1).data(ColumnModel::LicenseStatusRole).value<LicenseStatus>(), LicenseStatus::licensed);
        QCOMPARE(model.index(0).data(ColumnModel::LicenseStatusRole).value<LicenseStatus>(), LicenseStatus::none);
    }

    void dragsCarryThePathAndTheFileUrl()
    {
        ColumnModel model(*f->state);
        model.setNodes(columnZero());
        QCOMPARE(model.mimeTypes(), (QStringList{"text/plain", "text/uri-list"}));
        QCOMPARE(model.supportedDragActions(), Qt::CopyAction);
        // The caller owns the returned object.
        std::unique_ptr<QMimeData> data(model.mimeData({model.index(2)}));
        QVERIFY(data);
        const QString path = f->folder(QStringLiteral("top.ttf"));
        QCOMPARE(data->text(), path);
        QCOMPARE(data->data(QStringLiteral("text/plain")), path.toUtf8());
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(!model.mimeData({}));
    }
};

QTEST_MAIN(ColumnModelTest)
#include "columnmodeltest.moc"
