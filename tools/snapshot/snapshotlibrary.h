// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "snapshotsupport.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppState;

// The sample library the sidebar, collection and search snapshots show, made of
// Debian's font files copied below root: three sources (one tagged "Licensed", one
// "Open Source"), a few active fonts, and the collections "Favorites" (a folder, a
// font and a member whose file is gone), "Headlines" (a custom SVG icon) and
// "Body Text". Returns false, with a message printed, when a file cannot be made or the
// scans do not finish.
namespace SnapshotLibrary {

bool build(AppState& state, const QString& root);

// Reads "OUT.png [common options] [--option VALUE]": the value of the one option the
// command knows goes to *value (which keeps its default when the option is absent).
// Prints usage and gives nothing for anything else.
std::optional<Snapshot::Options> parseArguments(const QStringList& arguments, const QString& usage,
                                                const QString& option, QString* value);

} // namespace SnapshotLibrary
