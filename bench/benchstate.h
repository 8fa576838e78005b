// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class AppState;

namespace Bench {

// An application state with its store and settings in storeFolder and an activation
// service that succeeds without doing anything, with root added as its one source and
// scanned. Null when the scan does not finish within ten minutes.
std::unique_ptr<AppState> scannedState(const QString& storeFolder, const QString& root);
// The same state without a source: nothing is scanned, and its face index is left as
// it is found.
std::unique_ptr<AppState> emptyState(const QString& storeFolder);

} // namespace Bench
