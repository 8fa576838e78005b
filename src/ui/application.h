// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application shell: reads the command line, makes sure only one copy runs for the
// user's storage folder, creates the state with its services and the main window, adds
// the folders named on the command line, and runs until the window closes.
//
// Exit status: 0 after a normal run, after --help or --version, and when the folders
// were handed to the copy already running; 2 for an unknown option; 1 when a copy is
// running but did not take the folders in time.
namespace Application {
int run(int argc, char* argv[]);
}
