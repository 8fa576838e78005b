// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Checks that a file is a font the system can use, before it is offered to other
// applications. Safe to call from any thread.
namespace FontFileProbe {

// Whether the file exists, is a readable regular file and FreeType opens its first
// face. When not, *problem says why: the system's text for the error ("No such file or
// directory", "Permission denied", "Is a directory") or "Not a font file".
bool isUsable(const QString& path, QString* problem = nullptr);

// Whether the file exists and can be opened for reading; when not, *problem is the
// system's text for the error. Much cheaper than isUsable(): it does not parse the font.
bool isReadable(const QString& path, QString* problem = nullptr);

} // namespace FontFileProbe
