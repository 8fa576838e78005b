// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Real font files from Debian's font packages (installed by scripts/install-deps).
namespace TestFonts {
QString dejaVuSans();        // fonts-dejavu-core, static TrueType
QString dejaVuSerif();
QString dejaVuSansMono();
QString cantarell();         // fonts-cantarell, static OpenType (CFF outlines)
QString interVariable();     // fonts-inter-variable, wght 100-900 and slnt -10-0
// Whether the file exists.
bool available(const QString& path);
// Copies source to folder/name, replacing an earlier copy; the copy's path, or an
// empty string when the copy failed.
QString copyInto(const QString& source, const QString& folder, const QString& name);
} // namespace TestFonts
