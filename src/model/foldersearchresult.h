// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/foldersource.h"
#include "model/fontnode.h"

#include <QList>
#include <QString>

// One hit of the folder search; the whole list of them is the search index. Told apart
// by id only, which is the source's id text, a colon and the folder's path.
struct FolderSearchResult
{
    QString id;
    FontNode folder;
    FolderSource source;
    QList<FontNode> navigationPath;

    static QString makeId(const FolderSource& source, const QString& folderPath)
    {
        return uuidText(source.id) + u':' + folderPath;
    }
};
