// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/folderpanel.h"

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QLabel>
#include <QStandardPaths>

namespace FolderPanel {

namespace {

// QFileDialog has no message line; its window title carries the title and the
// message goes into the label above the file list ("Look in:" by default), where the
// user reads it before choosing.
void setTitleAndMessage(QFileDialog* dialog, const QString& title, const QString& message)
{
    dialog->setWindowTitle(title);
    dialog->setLabelText(QFileDialog::LookIn, message);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

} // namespace

QFileDialog* makeFontFolderDialog(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent);
    setTitleAndMessage(dialog, QCoreApplication::translate("FolderPanel", "Choose a Font Folder"),
                       QCoreApplication::translate("FolderPanel", "Select a folder containing fonts"));
    dialog->setFileMode(QFileDialog::Directory);
    // ReadOnly removes the "Create New Folder" button and menu entry.
    dialog->setOptions(dialog->options() | QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Directory mode picks one folder; the dialog's own views take extended selection
    // and it then returns every selected folder.
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return dialog;
}

QFileDialog* makeIconFileDialog(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent);
    setTitleAndMessage(dialog, QCoreApplication::translate("FolderPanel", "Choose an Icon"),
                       QCoreApplication::translate("FolderPanel", "Select a PNG or SVG image"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOptions(dialog->options() | QFileDialog::ReadOnly);
    dialog->setNameFilter(QStringLiteral("Images (*.png *.svg *.PNG *.SVG)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

QList<QUrl> chooseFontFolders(QWidget* parent)
{
    QFileDialog* dialog = makeFontFolderDialog(parent);
    QList<QUrl> urls;
    if (dialog->exec() == QDialog::Accepted)
        urls = dialog->selectedUrls();
    delete dialog;
    return urls;
}

QString chooseIconFile(QWidget* parent)
{
    QFileDialog* dialog = makeIconFileDialog(parent);
    QString path;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().constFirst();
    delete dialog;
    return path;
}

} // namespace FolderPanel
