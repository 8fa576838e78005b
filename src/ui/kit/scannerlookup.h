// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

class AppState;

// What the pane rows read from the library scan and the folder tags. Every call goes
// to the state's current scanner, which each applied refresh replaces, so nothing here
// is kept between calls.
namespace ScannerLookup {

// The number of fonts the last scan found under the folder (0 when it does not know
// the folder). The path is normalised through a file URL first.
int fontCount(const AppState& state, const QString& folderPath);

// Whether the last scan found something at the path (normalised through a file URL).
bool exists(const AppState& state, const QString& path);

// The colour of the licence status stored in the folder's tags.
QColor licenseColor(AppState& state, const QString& folderPath);

} // namespace ScannerLookup
