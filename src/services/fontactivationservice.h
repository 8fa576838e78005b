// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/fontlinkfolder.h"
#include "services/fontactivating.h"

#include <QFuture>
#include <QMutex>
#include <QSet>
#include <QString>

// Activates fonts for every application of the user through fontconfig: an active font
// has an entry in a folder of the user font directory (~/.local/share/fonts/Quillery),
// which every fontconfig client reads, sandboxed ones included. The entry is a hard
// link where possible, else a reflink clone, else a symbolic link (see FontLinkFolder);
// the first two are real files to a reader that cannot see the font's own folder.
// Entries outlive the process; nothing is withdrawn at exit.
//
// activateFont() checks that the file exists, can be read and is a font FreeType can
// open, then makes the entry; an entry that already shows the file counts as success.
// deactivateFont() removes the entry; no entry counts as success. Only entries Quillery
// made (the record in its data folder names them) are ever created or removed.
//
// fontconfig clients trust a folder's cache only while the folder's modification time
// matches it. The calls mark the folders they changed, and flush() rebuilds those caches
// in one go, in the helper process quillery-fc-rebuild, so other applications see the
// whole batch without scanning it themselves, and a font truncated during the rebuild
// can crash only the helper. When the helper fails, flush() prints one line, keeps the
// entries and rebuilds the same folders at the next flush. Call flush() after a batch;
// the destructor flushes whatever is left.
//
// reconcile() and revalidate() keep the entries true: they remove those whose font
// files are gone (fontconfig would otherwise keep listing them) and make again those
// whose files were replaced. With thousands of entries that takes a second or more, so
// construction does not do it; the caller runs it off the GUI thread at start. On a
// background thread, construction rebuilds the caches that are not valid.
//
// Safe to call from any thread.
class FontActivationService final : public FontActivating
{
public:
    // GenericDataLocation + "/fonts": the folder fontconfig reads as the user's own.
    static QString defaultUserFontDirectory();

    explicit FontActivationService(QString userFontDirectory = defaultUserFontDirectory(),
                                   QString recordFile = FontLinkRecord::defaultLocation());
    ~FontActivationService() override;
    FontActivationService(const FontActivationService&) = delete;
    FontActivationService& operator=(const FontActivationService&) = delete;

    bool activateFont(const QUrl& at) override;
    bool deactivateFont(const QUrl& at) override;
    void flush() override;
    void reconcile(const QSet<QString>& activePaths) override;
    void revalidate() override;
    QString entryFolder() const override { return linkFolder(); }
    QString entryFor(const QString& fontPath) const override { return folder.linkFor(fontPath); }

    // The folder that holds the entries: <user font directory>/Quillery.
    QString linkFolder() const { return folder.root(); }
    // Where the entry of a font file lives, whether or not it exists.
    QString linkPathFor(const QUrl& at) const;

private:
    void check(const QSet<QString>* keepOnly);
    void withdrawUnusable(const QString& path);
    void repairInvalidCaches();
    void markDirty(const QString& directory);

    FontLinkFolder folder;
    QMutex mutex;
    QSet<QString> dirty;
    QFuture<void> startupRepair;
};
