// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/cancellationtoken.h"
#include "model/foldersearchresult.h"

#include <QList>
#include <QString>

// The entries of index whose folder name contains query, ignoring case, in index order.
// Checks the token before every entry and returns what it has when cancelled. Pure:
// runs on a background thread over a copy of the index.
QList<FolderSearchResult> filterFolderIndex(const QList<FolderSearchResult>& index, const QString& query,
                                            const CancellationToken& token);
