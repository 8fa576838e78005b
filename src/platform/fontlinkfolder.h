// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The folder of symbolic links through which activated fonts reach fontconfig:
// <user font directory>/Quillery/<bucket>/<link>. Each font path has one fixed link
// location, derived from a hash of the path, so the folder needs no index of its own.
// The links are spread over 64 bucket folders so that a change to a few fonts makes
// fontconfig rescan only the few buckets that hold them, not every activated font.
//
// Only symbolic links inside the folder are ever created or removed; links are
// inspected with lstat/readlink and never followed, and a folder on the way that is
// itself a symbolic link is refused. Calls return 0 or an errno value. Not thread-safe:
// the caller serialises changes.
class FontLinkFolder final
{
public:
    explicit FontLinkFolder(QString userFontDirectory);

    const QString& userFontDirectory() const { return fontDirectory; }
    // <user font directory>/Quillery.
    const QString& root() const { return rootDirectory; }

    // The bucket folder (full path) and the link (full path) for a font path.
    QString bucketFor(const QString& fontPath) const;
    QString linkFor(const QString& fontPath) const;
    // The link's file name: a hash of the whole path, "-" and the file's base name with
    // control characters replaced, shortened on a character boundary (keeping a short
    // extension) to fit NAME_MAX bytes.
    static QString linkNameFor(const QString& fontPath);

    enum class LinkState {
        absent,      // nothing at the link location
        ours,        // a symbolic link to exactly this font path
        elsewhere,   // a symbolic link to something else (a stale or colliding name)
        notALink,    // something that is not a symbolic link; never touched
    };
    // The state of the link location for `fontPath`; errno in *error when it cannot be
    // inspected (then the state is meaningless).
    LinkState stateOf(const QString& fontPath, int* error) const;

    // Creates the folders on the way to the bucket of `fontPath` as needed and appends
    // every folder whose list of subfolders changed (a parent of a created folder).
    int ensureBucket(const QString& fontPath, QStringList* changedFolders) const;
    // Makes the link for `fontPath`, replacing a symbolic link already there in one step.
    int link(const QString& fontPath) const;
    // Removes the link for `fontPath` if it is a symbolic link.
    int unlink(const QString& fontPath) const;

    // Existing bucket folders (full paths).
    QStringList buckets() const;
    // Removes the links whose targets no longer exist, and leftovers of interrupted
    // replacements; returns the buckets that changed.
    QStringList removeStaleLinks() const;
    // Removes a bucket folder if it is empty; true when it was removed.
    bool removeIfEmpty(const QString& bucket) const;

private:
    QString fontDirectory;
    QString rootDirectory;
};
