// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <memory>

class AppState;
class FaceIndex;
class FontActivating;
class MainWindow;
class PersistenceService;
class TagStore;

// The application shell: reads the command line, makes sure only one copy runs for the
// user's storage folder, creates the state with its services and the main window, adds
// the folders named on the command line, and runs until the window closes.
//
// Exit status: 0 after a normal run, after --help or --version, and when the folders
// were handed to the copy already running; 2 for an unknown option; 1 when a copy is
// running but did not take the folders in time.
namespace Application {

int run(int argc, char* argv[]);

// Before the QGuiApplication exists: the toolkit of this process does not list the
// font entries that activation makes for other applications. Previews draw through
// the font registry, by path, and do not need them; ten thousand of them would make the
// first font lookup walk every one of their families.
void hideOwnFontEntries();

// A state on the given activation service and store with the real remaining services:
// file tags through tagStore (the extended-attribute store when null), a font registry
// of its own, a preview service drawing into it and faceIndex (the user's when null). run() makes its state this way;
// tests and benchmarks that want the real services do too.
// Shows the window for the first time, which restores the stored library, and then adds
// folders to it: once the event loop runs, not at once. Widgets that this first
// showing replaces are deleted later; asked for from inside the event delivery of a
// show that happens before the loop starts, that deletion would be held back until the
// application's loop ends.
void showAtStart(MainWindow& window, AppState& state, QStringList folders);

std::unique_ptr<AppState> makeState(std::shared_ptr<FontActivating> activation,
                                    std::shared_ptr<PersistenceService> persistence,
                                    std::shared_ptr<TagStore> tagStore = nullptr,
                                    std::shared_ptr<FaceIndex> faceIndex = nullptr);

} // namespace Application
