// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Checks that a file is a font the system can use, before it is offered to other
// applications. Safe to call from any thread.
namespace FontFileProbe {

// Empty when the file exists, is a readable regular file and FreeType opens its first
// face; otherwise a description of the problem: the system's text for the error
// ("No such file or directory", "Permission denied", "Is a directory") or "Not a font
// file".
QString problemWith(const QString& path);

// Empty when the file exists and can be opened for reading; otherwise the system's
// text for the error. Much cheaper than problemWith(): it does not parse the font.
QString readProblemWith(const QString& path);

} // namespace FontFileProbe
