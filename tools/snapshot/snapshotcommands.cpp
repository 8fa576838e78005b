// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshotcommand.h"

// Holds the table that turns a subcommand's word into the function that renders its pane. main()
// runs the first entry whose name equals the first argument, handing it the arguments after that,
// so names must differ. With no argument or no match it prints the entries as usage, in the order
// listed here. A new pane needs an entry here besides its function's declaration.
const QList<SnapshotCommand>& snapshotCommands()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid while a command runs.
    static const QList<SnapshotCommand> commands{
        {"icons", "OUT.png [--dark] [--scale N]", &snapshotIcons},
        {"preview", "FONTFILE OUT.png [--dark] [--scale N] [--size 48] [--text \"…\"] [--axis wght=900]... [--width W] [--height H]",
         &snapshotPreview},
        {"sidebar", "OUT.png [--dark] [--scale N] [--empty yes] [--width W] [--height H]", &snapshotSidebar},
        {"collection", "OUT.png [--dark] [--scale N] [--name Favorites] [--width W] [--height H]", &snapshotCollection},
        {"smart", "OUT.png [--dark] [--scale N] [--query sans] [--width W] [--height H]", &snapshotSmartCollection},
        {"search", "OUT.png [--dark] [--scale N] [--query sans] [--filters LIST] [--width W] [--height H]", &snapshotSearch},
        {"browser", "DIR OUT.png [--dark] [--scale N] [--path A/B/font.ttf] [--width W] [--height H]", &snapshotBrowser},
        {"compare", "FONT FONT... OUT.png [--dark] [--scale N] [--text \"…\"] [--size 36] [--width W] [--height H]",
         &snapshotCompare},
        {"waterfall", "FONT OUT.png [--dark] [--scale N] [--text \"…\"] [--width W] [--height H]", &snapshotWaterfall},
        {"glyphs", "FONT OUT.png [--dark] [--scale N] [--width W] [--height H]", &snapshotGlyphs},
        {"health", "OUT.png [--dark] [--scale N] [--list duplicates|versions|conflicts] [--width W] [--height H]",
         &snapshotHealth},
        {"window", "OUT.png [--dark] [--scale N] [--show browser|welcome|search] [--width W] [--height H]", &snapshotWindow},
    };
    return commands;
}
