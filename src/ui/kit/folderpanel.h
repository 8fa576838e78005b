// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QFileDialog;
class QWidget;

// The modal file panels of the interface. Both use Qt's own dialog, because the
// native one of most desktops cannot pick several folders at once.
namespace FolderPanel {

// "Choose a Font Folder": folders only, several at once, no button to make a new
// folder. The chosen folders in the order the dialog returns them; empty on cancel.
QList<QUrl> chooseFontFolders(QWidget* parent);

// "Choose an Icon": one PNG or SVG file; an empty string on cancel.
QString chooseIconFile(QWidget* parent);

// The configured dialogs behind the two functions, not yet shown; the caller owns
// them. For tests and for callers that open them non-modally.
QFileDialog* makeFontFolderDialog(QWidget* parent);
QFileDialog* makeIconFileDialog(QWidget* parent);

} // namespace FolderPanel
