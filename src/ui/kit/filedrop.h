// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QDropEvent;
class QMimeData;

// Files and folders dropped from another program (a file manager) to be copied into
// the library. Rows dragged inside the window are not such a drop: they carry paths
// for collections.
namespace FileDrop {

// The local paths among the dropped URLs of a drop that comes from another program;
// empty for anything else.
QStringList externalPaths(const QDropEvent* event);
// Shift held over the target: move rather than copy.
bool wantsMove(const QDropEvent* event);
// Accepts the drag or drop with the action it stands for. Reported to the other
// program as a copy either way: Quillery removes a moved original itself, once its
// copy is whole, and the other program must not remove it first.
void accept(QDropEvent* event, bool isDrop);

} // namespace FileDrop
