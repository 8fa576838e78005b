// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processfontconfig.h"

#include <QDir>
#include <QFile>

#include <fontconfig/fontconfig.h>

namespace ProcessFontconfig {

bool rejectFontsBelow(const QString& folder)
{
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    // A null name loads what every client loads, complaining as FcInit() would.
    if (!FcConfigParseAndLoad(config, nullptr, FcTrue)) {
        FcConfigDestroy(config);
        return false;
    }
    // The glob's '*' matches across slashes, so it covers the entries in every bucket
    // and the bucket folders themselves, whose caches are then never even read.
    const QString glob = QDir::cleanPath(folder) + QStringLiteral("/*");
    const QByteArray rule = "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont><glob>"
        + QFile::encodeName(glob.toHtmlEscaped()) + "</glob></rejectfont></selectfont></fontconfig>";
    const bool parsed = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.constData()),
                                                       FcTrue);
    // Setting it builds the font list; the current configuration keeps its own reference.
    const bool set = parsed && FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return set;
}

} // namespace ProcessFontconfig
