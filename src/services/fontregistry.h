// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/harfbuzzface.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// One registered font file. Immutable; a holder may keep drawing with it after the file
// was unregistered or changed on disk.
struct RegisteredFont
{
    QString path;
    QString postScriptName;   // FreeType's PostScript name of face 0; may be empty
    std::shared_ptr<const HarfBuzzFace> face;
};

// The fonts made drawable for this process only, for previews: nothing is installed,
// no other program sees them and nothing outlives the process.
//
// Registering reads the file into memory and checks that it is a font with glyphs; the
// font can then be found by its path and by its PostScript name. When several
// registered files share a PostScript name, the name finds the one registered last
// that is still registered; the path always finds its own file. Registering a path
// again replaces its data with the file's current content.
//
// Safe to use from any thread: registration happens on the preview service's executor,
// lookups on the GUI thread.
class FontRegistry
{
public:
    FontRegistry();
    virtual ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    // True when the file at the local URL is now drawable; false (and nothing changes)
    // when it cannot be read or holds no font with glyphs.
    virtual bool registerFont(const QUrl& url);
    // Drops the file; nothing happens when it was not registered.
    virtual void unregisterFont(const QUrl& url);

    // A registered file by its exact path, or else the latest one with that PostScript
    // name; null when there is none.
    std::shared_ptr<const RegisteredFont> find(const QString& pathOrPostScriptName) const;
    std::shared_ptr<const RegisteredFont> findByPath(const QString& path) const;
    std::shared_ptr<const RegisteredFont> findByPostScriptName(const QString& name) const;

    qsizetype count() const;

private:
    void removeLocked(const QString& path);

    mutable QMutex mutex;
    QHash<QString, std::shared_ptr<const RegisteredFont>> byPath;
    // For each PostScript name, the registered paths, the latest last.
    QHash<QString, QStringList> pathsByName;
};
