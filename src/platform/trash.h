// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The desktop's trash, in the freedesktop.org trash layout: an item
// on the home's file system goes to $XDG_DATA_HOME/Trash/files with a .trashinfo record
// (its old path and the time) in Trash/info, so a file manager can put it back; an item
// on another file system goes to that file system's own trash ($topdir/.Trash/$uid, or
// $topdir/.Trash-$uid), never across disks. Blocking; any thread.
namespace Trash {

// Moves path (a file or folder) to the trash; where it lies now, or nothing with the
// reason in problem.
std::optional<QString> moveToTrash(const QString& path, QString* problem = nullptr);

// After an item was taken back out of the trash from where moveToTrash() put it,
// removes its .trashinfo record, so the trash does not list what it no longer holds.
void forget(const QString& inTrash);

} // namespace Trash
