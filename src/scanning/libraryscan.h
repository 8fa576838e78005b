// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontcollection.h"
#include "model/foldersearchresult.h"
#include "model/foldersource.h"
#include "model/cancellationtoken.h"

#include <QList>
#include <QSet>

#include <memory>

class FileSystemService;

// The result of one library scan: a frozen scanner and the folder search index.
struct LibraryScan
{
    std::shared_ptr<FileSystemService> scanner;
    QList<FolderSearchResult> index;
    // Every scanned folder, shallow ones first: the order in which they are worth
    // watching.
    QList<QString> foldersByDepth;
};

// Scans every source and every collection member into a new scanner and builds the
// index of the folders below each source, sorted by folder name (localized, ignoring
// case, stable). Each entry's navigation path is the chain of folders from just below
// the source down to the folder, made of the scanner's own nodes.
//
// Touches nothing but its arguments: meant for a background thread. When the token is
// cancelled it stops early and the result is incomplete.
LibraryScan scanLibrary(const QList<FolderSource>& sources, const QList<CollectionMember>& members,
                        const CancellationToken& token);

// The scan after changes in the folders named: previous with those folders listed again
// (FileSystemService::rescanned()), and the index built again when the set of folders
// changed (otherwise previousIndex is kept). Like scanLibrary(), for a background thread.
LibraryScan rescanLibrary(const std::shared_ptr<const FileSystemService>& previous,
                          const QList<FolderSearchResult>& previousIndex, const QList<FolderSource>& sources,
                          const QList<CollectionMember>& members, const QSet<QString>& changed,
                          const CancellationToken& token);

// The scanned folders whose modification time no longer matches the one they were
// listed with, leaving out those in skip (already known or watched). Looks at the
// disk once per folder; for a background thread.
QSet<QString> foldersWithNewStamps(const FileSystemService& scanner, const QSet<QString>& skip,
                                   const CancellationToken& token);
