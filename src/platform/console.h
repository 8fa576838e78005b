// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Console {

// Writes one line and a newline to standard output, flushed at once so the line is
// not lost or interleaved when the process ends or another thread prints. This is how
// every reported failure reaches the user.
void printLine(const QString& line);

} // namespace Console
