// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct _FcConfig;

// The fonts as any other program of the session sees them: a fontconfig configuration
// loaded afresh as every client loads it (FONTCONFIG_FILE or fonts.conf, with the
// desktop's folders and rules), not this process's own, which leaves Quillery's entries
// out. Loading reads fontconfig's caches, so create one per piece of work, on a worker.
// Not thread-safe; one instance per thread.
class FontconfigListing final
{
public:
    struct Font
    {
        QString file;
        int index = 0;
        QStringList families;   // every family name the font gives, the first one first
        QStringList styles;
    };

    FontconfigListing();
    ~FontconfigListing();
    FontconfigListing(const FontconfigListing&) = delete;
    FontconfigListing& operator=(const FontconfigListing&) = delete;

    bool isLoaded() const { return config != nullptr; }
    // Every font the configuration lists, in fontconfig's order.
    QList<Font> fonts() const;
    // The file fontconfig gives a program asking for this family and style; empty
    // when nothing could be matched.
    QString match(const QString& family, const QString& style) const;

private:
    _FcConfig* config = nullptr;
};
