// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct _FcConfig;

// Keeps fontconfig's on-disk caches of font directories valid, through libfontconfig
// rather than by running fc-cache (which sleeps for seconds on purpose).
//
// A FontconfigCache loads fontconfig's configuration as the environment stands when it
// is created (FONTCONFIG_FILE, XDG_DATA_HOME, XDG_CACHE_HOME, HOME), so create one per
// piece of work rather than keeping it for the life of the process. Caches are written
// to the first writable cache folder, with the user's own cache folder
// ($XDG_CACHE_HOME/fontconfig) placed first, so that per-user fonts keep per-user
// caches even for root. Not thread-safe; use one instance per thread.
class FontconfigCache final
{
public:
    FontconfigCache();
    ~FontconfigCache();
    FontconfigCache(const FontconfigCache&) = delete;
    FontconfigCache& operator=(const FontconfigCache&) = delete;

    // Whether the configuration could be loaded; the other calls do nothing otherwise.
    bool isLoaded() const { return config != nullptr; }

    // Scans the fonts and subfolders directly inside `directory` (not recursively) and
    // writes its cache. False when the folder cannot be read.
    bool rebuild(const QString& directory);
    // Whether a cache of `directory` exists that matches its current modification time,
    // so that a fontconfig client would use it instead of scanning the folder.
    bool isValid(const QString& directory);
    // Removes the caches of a folder that no longer exists.
    void remove(const QString& directory);

private:
    _FcConfig* config = nullptr;
};
