// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontconfigcache.h"

#include "platform/systemfiles.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

namespace {

const FcChar8* fc(const QByteArray& bytes)
{
    return reinterpret_cast<const FcChar8*>(bytes.constData());
}

} // namespace

FontconfigCache::FontconfigCache()
{
    config = FcConfigCreate();
    if (!config)
        return;
    // The user's cache folder goes first: fontconfig writes a cache into the first
    // writable folder of its list, and the system list starts with /var/cache/fontconfig,
    // which is writable for root. Readers take the newest valid cache from any folder, so
    // the order only decides where it lands.
    static const char userCacheFirst[] =
        "<?xml version=\"1.0\"?><fontconfig>"
        "<cachedir prefix=\"xdg\">fontconfig</cachedir>"
        "</fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(userCacheFirst),
                                   FcFalse);
    // A null name loads the configuration every fontconfig client loads (FONTCONFIG_FILE
    // or fonts.conf), so the scan applies the same rules and the same font folders.
    if (!FcConfigParseAndLoad(config, nullptr, FcFalse)) {
        FcConfigDestroy(config);
        config = nullptr;
    }
}

FontconfigCache::~FontconfigCache()
{
    if (config)
        FcConfigDestroy(config);
}

bool FontconfigCache::rebuild(const QString& directory)
{
    if (!config)
        return false;
    // force = true skips the existing cache, scans the folder and writes a new cache.
    FcCache* cache = FcDirCacheRead(fc(SystemFiles::encodePath(directory)), FcTrue, config);
    if (!cache)
        return false;
    FcDirCacheUnload(cache);
    return true;
}

bool FontconfigCache::isValid(const QString& directory)
{
    if (!config)
        return false;
    FcCache* cache = FcDirCacheLoad(fc(SystemFiles::encodePath(directory)), config, nullptr);
    if (!cache)
        return false;
    FcDirCacheUnload(cache);
    return true;
}

void FontconfigCache::remove(const QString& directory)
{
    if (config)
        FcDirCacheUnlink(fc(SystemFiles::encodePath(directory)), config);
}
