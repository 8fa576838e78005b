// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-fc-rebuild [--only-invalid] [--remove DIR]... [--rebuild DIR]...
//
// Rebuilds fontconfig caches for Quillery in a process of their own, so that a font
// file truncated during the scan can crash only this helper. Removals come first, then
// the rebuilds in the order given. Prints nothing; exits 0, or 2 on bad usage.
#include "platform/fontconfigcache.h"

#include <QString>
#include <QStringList>

#include <cstring>

int main(int argc, char** argv)
{
    bool onlyInvalid = false;
    QStringList removed, rebuilt;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only-invalid") == 0) {
            onlyInvalid = true;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--remove") == 0) {
            removed.append(QString::fromLocal8Bit(argv[++i]));
        } else if (i + 1 < argc && std::strcmp(argv[i], "--rebuild") == 0) {
            rebuilt.append(QString::fromLocal8Bit(argv[++i]));
        } else {
            return 2;
        }
    }
    FontconfigCache cache;
    for (const QString& directory : std::as_const(removed))
        cache.remove(directory);
    for (const QString& directory : std::as_const(rebuilt)) {
        if (!onlyInvalid || !cache.isValid(directory))
            cache.rebuild(directory);
    }
    return 0;
}
