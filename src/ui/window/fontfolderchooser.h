// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AppState;
class QWidget;

// "Add Font Folder...": asks for folders with the shared folder panel and adds each one
// chosen as a source, in the order the panel returns them. Cancelling adds nothing.
void addFontFolders(QWidget* parent, AppState& state);
