// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/foldersearchfilter.h"

// Collects matching entries in one pass over the index. An empty query would match every name;
// scheduleSearch() returns before starting a search with one.
QList<FolderSearchResult> filterFolderIndex(const QList<FolderSearchResult>& index, const QString& query,
                                            const CancellationToken& token)
{
    QList<FolderSearchResult> hits;
    for (const FolderSearchResult& entry : index) {
        if (token.isCancelled())
            break;
        if (entry.folder.nameView().contains(query, Qt::CaseInsensitive))
            hits.append(entry);
    }
    return hits;
}
