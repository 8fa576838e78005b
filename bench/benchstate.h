// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class AppState;

namespace Bench {

// An application state with its store and settings in storeFolder and an activation
// service that succeeds without doing anything, with root added as its one source and
// scanned; its data, cache and configuration folders are inside storeFolder too
// (useHomeIn(), which also asks later processes for the offscreen platform). Returns
// once the scan and the face index pass after it have ended; null when they do not
// within ten minutes.
std::unique_ptr<AppState> scannedState(const QString& storeFolder, const QString& root);
// The same state without a source: nothing is scanned, and its face index is left as
// it is found.
std::unique_ptr<AppState> emptyState(const QString& storeFolder);

} // namespace Bench
