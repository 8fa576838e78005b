// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The fontconfig configuration of this process alone. Quillery draws its previews
// through its own registry, by path, so its own process need not see the fonts it
// activates for everybody else; listing thousands of them would only make the toolkit's
// first font lookup walk every one of their families.
namespace ProcessFontconfig {

// Makes the current fontconfig configuration of this process the one every fontconfig
// client loads (FONTCONFIG_FILE or fonts.conf, with every folder and rule the desktop
// configures), plus a rule that rejects every font file below `folder`. Call it before
// anything in the process has used fontconfig (before the QGuiApplication exists).
// Nothing changes for other processes: the environment is left as it is, so helpers and
// programs started from here load the ordinary configuration and write ordinary caches.
// False, with the configuration left to fontconfig's default, when it cannot be loaded.
bool rejectFontsBelow(const QString& folder);

} // namespace ProcessFontconfig
