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
// Skips the calling test unless the file exists.
bool available(const QString& path);
} // namespace TestFonts
