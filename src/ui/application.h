// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application object: creates the state and its services and the main window,
// and quits when the window closes.
namespace Application {
int run(int argc, char* argv[]);
}
