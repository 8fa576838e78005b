// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Texts shared by the undo commands' failure lines.
namespace UndoTexts {

// The first few of paths in sorted order, then how many more: "a, b, c and 4 more".
QString someOf(QList<QString> paths);

} // namespace UndoTexts
