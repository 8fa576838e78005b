// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Console {

// Writes one line and a newline to standard output, flushed at once so the line is
// not lost or interleaved when the process ends or another thread prints. This is how
// every reported failure reaches the user.
void printLine(const QString& line);

// Reports a failure as exactly one line: prefix, then subject and ": " when there is a
// subject, then the description. Control characters and line or paragraph separators in
// any part become spaces, so a path or a message holding a line break still gives one
// line. The prefix carries its own trailing text ("Failed to save sources: ").
void reportFailure(const QString& prefix, const QString& subject, const QString& description);
void reportFailure(const QString& prefix, const QString& description);

} // namespace Console
