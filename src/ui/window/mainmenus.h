// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class AppState;
class QMenu;
class QWidget;

// The window's menus. Their items are always enabled: "Deactivate All Fonts" itself does
// nothing while a batch or a refresh runs, and the others act at once. There is no item
// that shows or hides the sidebar.
namespace MainMenus {

// "Add Font Folder..." (Ctrl+O), "Activate Fonts for Document…", "New Collection"
// (Ctrl+Shift+N), "Refresh Sources" (Ctrl+R) and Quit (Ctrl+Q), which closes window. "New Collection" runs newCollection,
// which the window points at the sidebar's create-and-rename flow; without one it only
// creates the collection.
QMenu* buildFileMenu(QWidget* window, AppState& state, std::function<void()> newCollection = {});

// Undo, Redo, Cut, Copy, Paste and Select All acting on the text field that has the
// window's focus (nothing when none has), then "Deactivate All Fonts" (Ctrl+Shift+D).
QMenu* buildEditMenu(QWidget* window, AppState& state);

} // namespace MainMenus
