// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontcollection.h"
#include "model/foldersearchresult.h"
#include "model/foldersource.h"
#include "model/cancellationtoken.h"

#include <QList>

#include <memory>

class FileSystemService;

// The result of one library scan: a frozen scanner and the folder search index.
struct LibraryScan
{
    std::shared_ptr<FileSystemService> scanner;
    QList<FolderSearchResult> index;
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
