// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "snapshotsupport.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AppState;
class MenuActionHandler;
class QWidget;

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

// Gives the application the appearance the options ask for and makes a state holding
// the sample library (or nothing, without it); none when the library cannot be made.
std::unique_ptr<Snapshot::State> open(const Snapshot::Options& options, bool withLibrary = true);

// Saves the sidebar (sidebarWidth wide) beside pane, as the window lays them out, at
// size, with the pointer away from the rows so that none is drawn hovered. Takes pane;
// menus must be the handler pane was made with. Returns the command's exit status.
int saveBesideSidebar(AppState& state, MenuActionHandler& menus, QWidget* pane, int sidebarWidth, const QSize& size,
                      const QString& path);

} // namespace SnapshotLibrary
