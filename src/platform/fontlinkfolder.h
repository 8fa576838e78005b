// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/fontlinkrecord.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The folder of entries through which activated fonts reach fontconfig:
// <user font directory>/Quillery/<bucket>/<entry>. Each font path has one fixed entry
// location, derived from a hash of the path. The entries are spread over 64 bucket
// folders so that a change to a few fonts makes fontconfig rescan only the few buckets
// that hold them, not every activated font.
//
// An entry is a real file to every reader where the file system allows, so that a
// reader that sees the font folder but not the font's own folder (a sandboxed
// application) can still open it. link() tries, in this order and silently:
//   1. a hard link (same file system, and the kernel lets this user link the file);
//   2. a reflink clone (FICLONE: btrfs, XFS), marked with the attribute
//      user.quillery.source naming its font; a hard link never gets an attribute, since
//      it would land on the user's own file;
//   3. a symbolic link.
// A symbolic link is ours when the record names its entry for the font it points at; a
// clone by its mark; a hard link when the record names it with its device and inode.
// When the record is lost (missing while entries exist, or unreadable), the first
// check() with a list of fonts adopts an entry only when its name is the entry name of
// a listed font and it is that font's own inode (or a symbolic link to it), and reports
// in one line how many it could not decide. Nothing else in the folder is ever replaced
// or removed, whatever it is (the user's own link at our exact entry name included); a
// folder on the way that is itself a symbolic link is refused. A start-up check turns
// symbolic links of ours into hard links where it can.
// Calls return 0 or an errno value.
//
// Not thread-safe: the caller serialises changes.
class FontLinkFolder final
{
public:
    using Kind = FontLinkRecord::Kind;

    // The record lives in `recordFile`; an empty name keeps it in memory only.
    explicit FontLinkFolder(QString userFontDirectory,
                            QString recordFile = FontLinkRecord::defaultLocation());

    const QString& userFontDirectory() const { return fontDirectory; }
    // <user font directory>/Quillery.
    const QString& root() const { return rootDirectory; }

    // The bucket folder (full path) and the entry (full path) for a font path.
    QString bucketFor(const QString& fontPath) const;
    QString linkFor(const QString& fontPath) const;
    // The entry's file name: a hash of the whole path, "-" and the file's base name with
    // control characters replaced, shortened on a character boundary (keeping a short
    // extension) to fit NAME_MAX bytes.
    static QString linkNameFor(const QString& fontPath);

    enum class LinkState {
        absent,    // nothing at the entry location
        ours,      // our entry for exactly this font path, showing the font as it is now
        stale,     // our entry for this font, but the font was deleted or replaced
        elsewhere, // our entry for another font (whose name hashes alike): may be replaced
        notOurs,   // anything else; never touched
    };
    // The state of the entry location for `fontPath`; errno in *error when it cannot be
    // inspected (then the state is meaningless).
    LinkState stateOf(const QString& fontPath, int* error) const;

    // Creates the folders on the way to the bucket of `fontPath` as needed and appends
    // every folder whose list of subfolders changed (a parent of a created folder).
    int ensureBucket(const QString& fontPath, QStringList* changedFolders) const;
    // Makes the entry for `fontPath`, replacing an entry that may be replaced in one
    // step, so the old entry's font never disappears in between. *made tells which kind.
    // Kinds after `lastResort` in the order above are not tried.
    int link(const QString& fontPath, Kind* made = nullptr, Kind lastResort = Kind::symbolicLink);
    // Removes the entry for `fontPath` if it is ours (or a symbolic link).
    int unlink(const QString& fontPath);

    // Existing bucket folders (full paths).
    QStringList buckets() const;
    // Keeps the entries true: removes those whose font is gone and leftovers of
    // interrupted replacements, makes again those whose font was replaced, and, with
    // `keepOnly`, removes every entry of ours whose font it does not name (after a lost
    // record, first recovering the entries of the fonts it names). Returns the buckets
    // that changed.
    QStringList check(const QSet<QString>* keepOnly = nullptr);
    // Removes a bucket folder if it is empty; true when it was removed.
    bool removeIfEmpty(const QString& bucket) const;

    // Writes the record when its journal has grown long (or, with evenIfShort, whenever
    // it changed); the description of the failure otherwise.
    QString saveRecord(bool evenIfShort = false);
    const FontLinkRecord& record() const { return entries; }

private:
    struct Owned;
    // Whether the entry is ours, and for which font. With `fontPath`, a hard link the
    // record does not name counts as ours while it is that font's own inode.
    bool owned(const QByteArray& entryPath, const QString& key, Owned* owner) const;
    // Records the entry as ours when it is `fontPath`'s own inode or a symbolic link to
    // it; for the recovery of a lost record only.
    bool adopt(const QByteArray& entryPath, const QString& key, const QString& fontPath);
    bool isCurrent(const Owned& owner, const QByteArray& entryPath) const;
    QString keyFor(const QString& fontPath) const;

    QString fontDirectory;
    QString rootDirectory;
    FontLinkRecord entries;
    // The record was lost or unreadable while entries exist: the next check() with a
    // list of fonts recovers what it can prove.
    bool recoveryPending = false;
};
