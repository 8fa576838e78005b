// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/fontlinkfolder.h"
#include "services/fontactivating.h"

#include <QFuture>
#include <QMutex>
#include <QSet>
#include <QString>

// Activates fonts for every application of the user through fontconfig: an active font
// is a symbolic link to its file in a folder of the user font directory
// (~/.local/share/fonts/Quillery), which every fontconfig client reads. The links
// outlive the process; nothing is withdrawn at exit.
//
// activateFont() checks that the file exists, can be read and is a font FreeType can
// open, then makes the link; a link that already points at the file counts as success.
// deactivateFont() removes the link; no link counts as success. Only symbolic links
// inside the folder are ever created or removed.
//
// fontconfig clients trust a folder's cache only while the folder's modification time
// matches it. Both calls mark the folders they changed, and flush() rebuilds those
// caches in one go, so other applications see the whole batch without fc-cache and
// without scanning it themselves. Call flush() after a batch; the destructor flushes
// whatever is left.
//
// Construction removes the links whose font files are gone (fontconfig would otherwise
// keep listing them) and, on a background thread, rebuilds the caches that are not
// valid. It is cheap enough for the GUI thread: one directory listing per bucket.
//
// Safe to call from any thread.
class FontActivationService final : public FontActivating
{
public:
    // GenericDataLocation + "/fonts": the folder fontconfig reads as the user's own.
    static QString defaultUserFontDirectory();

    explicit FontActivationService(QString userFontDirectory = defaultUserFontDirectory());
    ~FontActivationService() override;
    FontActivationService(const FontActivationService&) = delete;
    FontActivationService& operator=(const FontActivationService&) = delete;

    bool activateFont(const QUrl& at) override;
    bool deactivateFont(const QUrl& at) override;
    void flush() override;

    // The folder that holds the links: <user font directory>/Quillery.
    QString linkFolder() const { return folder.root(); }
    // Where the link of a font file lives, whether or not it exists.
    QString linkPathFor(const QUrl& at) const;

    // Removes the links whose targets no longer exist and marks their folders for
    // rebuilding; the constructor calls it.
    void removeStaleLinks();

private:
    void repairInvalidCaches();
    void markDirty(const QString& directory);

    const FontLinkFolder folder;
    QMutex mutex;
    QSet<QString> dirty;
    QFuture<void> startupRepair;
};
