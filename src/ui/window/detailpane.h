// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AppState;

// The things the detail area can show, and the rule that picks one. First match wins: a
// search in progress, then a selected source, then a selected collection or smart
// collection, then the selected comparison, then a selected health list (shown also once
// it has emptied), and the welcome panel when there is nothing to show.
enum class DetailPane { searchResults, browser, collection, welcome, comparison, duplicates, versions, conflicts,
                        smartCollection };

DetailPane chooseDetailPane(const AppState& state);
