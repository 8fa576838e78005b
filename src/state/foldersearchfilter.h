// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/cancellationtoken.h"
#include "model/foldersearchresult.h"

#include <QList>
#include <QSet>
#include <QString>

// The entries of index whose folder name contains query, ignoring case, in index order.
// Checks the token before every entry and returns what it has when cancelled. Pure:
// runs on a background thread over a copy of the index.
QList<FolderSearchResult> filterFolderIndex(const QList<FolderSearchResult>& index, const QString& query,
                                            const CancellationToken& token);

// The folder names that more than one entry of hits has (exactly, case and all). A hit's
// name alone decides whether it matches, so every folder of such a name is among hits
// together; those rows show where they are to be told apart.
QSet<QString> namesHeldMoreThanOnce(const QList<FolderSearchResult>& hits);
