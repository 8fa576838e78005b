// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class AppState;
class FontActivating;
class PersistenceService;
class TagStore;

// The application object: creates the state and its services and the main window,
// and quits when the window closes.
namespace Application {

int run(int argc, char* argv[]);

// A state on the given activation service and store with the real remaining services:
// file tags through tagStore (the extended-attribute store when null), a font registry
// of its own and a preview service drawing into it. run() makes its state this way;
// tests and benchmarks that want the real services do too.
std::unique_ptr<AppState> makeState(std::shared_ptr<FontActivating> activation,
                                    std::shared_ptr<PersistenceService> persistence,
                                    std::shared_ptr<TagStore> tagStore = nullptr);

} // namespace Application
