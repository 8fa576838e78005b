// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processfontconfig.h"

#include <QDir>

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
    // The configuration is UTF-8 XML, which cannot hold a byte of a name that is not
    // UTF-8: such a byte becomes '?', which matches any one byte.
    QString glob = (QDir::cleanPath(folder) + QStringLiteral("/*")).toHtmlEscaped();
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const char16_t c = glob[i].unicode();
        if (c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !glob[i - 1].isHighSurrogate()))
            glob[i] = QLatin1Char('?');
    }
    const QByteArray rule = "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont><glob>"
        + glob.toUtf8() + "</glob></rejectfont></selectfont></fontconfig>";
    const bool parsed = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.constData()),
                                                       FcTrue);
    // Setting it builds the font list; the current configuration keeps its own reference.
    const bool set = parsed && FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return set;
}

} // namespace ProcessFontconfig
