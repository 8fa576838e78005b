// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontnode.h"

#include <QList>
#include <Qt>

class QMimeData;

// What a drop onto the sidebar carries. Paths come as text/uri-list file URLs (file
// managers) or as text/plain (the app's own rows offer one absolute path; a text of
// several lines is read one path per line, and "file://" lines are read as URLs). When
// both are present the URLs win, so an item is not counted twice.
//
// Only absolute paths of things that exist at the moment of the drop are kept, each
// once, in the order of the drop; the rest are skipped without a message.
namespace SidebarDrop {

// Whether the data may hold a path at all (cheap; used while dragging over).
bool mayHoldPaths(const QMimeData* data);
// Whether it carries file URLs, the form file managers drag folders in.
bool hasFileUrls(const QMimeData* data);

// The dropped items that exist, as nodes: folders as folders, anything else as a file
// (a font when its extension is a font extension).
QList<FontNode> existingNodes(const QMimeData* data);
// The folders among the dropped file URLs (text is not read: folders are added as
// sources only when dragged from a file manager).
QList<FontNode> existingFolders(const QMimeData* data);

// The action to take for a drop: copy when offered, else link, else none. A move is
// never taken, so the dragging program cannot delete its files after the drop.
Qt::DropAction safeAction(Qt::DropActions possible);

} // namespace SidebarDrop
