// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/foldersource.h"
#include "model/fontnode.h"

#include <QList>
#include <QString>

// One hit of the folder search; the whole list of them is the search index. Told apart
// by id() only: the source's id text, a colon and the folder's path. The id is derived
// rather than stored, because an index of every folder of a large library would
// otherwise keep a second copy of every folder path.
struct FolderSearchResult
{
    FontNode folder;
    FolderSource source;
    QList<FontNode> navigationPath;

    QString id() const { return makeId(source, folder.id()); }

    static QString makeId(const FolderSource& source, const QString& folderPath)
    {
        return uuidText(source.id) + u':' + folderPath;
    }
};
