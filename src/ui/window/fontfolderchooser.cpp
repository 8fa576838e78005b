// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/fontfolderchooser.h"

#include "state/appstate.h"
#include "ui/kit/folderpanel.h"

// Passes the folder panel's result straight to the state, with one addSource() call per URL.
void addFontFolders(QWidget* parent, AppState& state)
{
    for (const QUrl& url : FolderPanel::chooseFontFolders(parent))
        state.addSource(url);
}
