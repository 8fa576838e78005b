// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/folderpanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Builds the application's two file dialogs without running them modally and checks their titles,
// modes, options and filters. The folder dialog is also shown on a temporary directory, where two
// folders are selected and accepted as a user would do it.
class FolderPanelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fontFolderPanelPicksOnlyFoldersSeveralAtOnce();
    void iconPanelPicksOnePngOrSvg();
};

void FolderPanelTest::initTestCase()
{
    // Keeps what the dialogs store under the standard paths out of the user's own locations.
    QStandardPaths::setTestModeEnabled(true);
}

void FolderPanelTest::fontFolderPanelPicksOnlyFoldersSeveralAtOnce()
{
    // Made without a parent, so the test owns the dialog and the unique_ptr deletes it.
    std::unique_ptr<QFileDialog> dialog(FolderPanel::makeFontFolderDialog(nullptr));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose a Font Folder"));
    QCOMPARE(dialog->labelText(QFileDialog::LookIn), QStringLiteral("Select a folder containing fonts"));
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
    // The checks below reach into the dialog's child views, which exist only in Qt's own dialog
    // and not in a native one.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // ReadOnly is what takes away the dialog's "Create New Folder" button.
    QVERIFY(dialog->testOption(QFileDialog::ReadOnly));
    const auto views = dialog->findChildren<QAbstractItemView*>();
    QVERIFY(!views.isEmpty());
    // Directory mode by itself selects a single folder. Extended selection on each view is what
    // lets several be picked.
    for (const QAbstractItemView* view : views)
        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Two folders chosen together both come back.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Serif")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Sans")));
    dialog->setDirectory(root.path());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The object name that Qt's dialog gives its list of files.
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QVERIFY(list);
    // The file system model reads the directory in the background, so selecting before both rows
    // are there would miss a folder.
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
    list->selectAll();
    // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog*>(dialog.get())->accept();
    QStringList chosen;
    for (const QUrl& url : dialog->selectedUrls())
        chosen.append(url.toLocalFile());
    // The order of the selected URLs is not part of the check; sorting puts Sans before Serif.
    chosen.sort();
    QCOMPARE(chosen, QStringList({root.filePath(QStringLiteral("Sans")),
                                  root.filePath(QStringLiteral("Serif"))}));
}

void FolderPanelTest::iconPanelPicksOnePngOrSvg()
{
    std::unique_ptr<QFileDialog> dialog(FolderPanel::makeIconFileDialog(nullptr));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose an Icon"));
    QCOMPARE(dialog->labelText(QFileDialog::LookIn), QStringLiteral("Select a PNG or SVG image"));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // All filters are joined into one string, so the patterns may sit in a single entry or in
    // several.
    const QString filter = dialog->nameFilters().join(QLatin1Char(' '));
    QVERIFY(filter.contains(QStringLiteral("*.png")));
    QVERIFY(filter.contains(QStringLiteral("*.svg")));
    QVERIFY(!filter.contains(QStringLiteral("*.jpg")));
}

QTEST_MAIN(FolderPanelTest)
#include "folderpaneltest.moc"
