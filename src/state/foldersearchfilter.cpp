// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/foldersearchfilter.h"

// Plain passes over folder search entries: one keeps those whose name contains the query, the
// other collects the names that occur again among such hits.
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

QSet<QString> namesHeldMoreThanOnce(const QList<FolderSearchResult>& hits)
{
    QSet<QString> shared;
    // Views borrow the names held by hits, which outlives this set; only a repeated name is copied
    // into a string.
    QSet<QStringView> seen;
    seen.reserve(hits.size());
    for (const FolderSearchResult& hit : hits) {
        if (seen.contains(hit.folder.nameView()))
            shared.insert(hit.folder.nameView().toString());
        else
            seen.insert(hit.folder.nameView());
    }
    return shared;
}
