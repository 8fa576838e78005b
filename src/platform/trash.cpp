// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trash.h"

#include "model/fileurl.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Trash {

std::optional<QString> moveToTrash(const QString& path, QString* problem)
{
    // Qt follows the freedesktop.org trash layout, also for other file systems and for
    // names that are already in the trash; it makes the trash folders, but not the data
    // folder that holds the home's.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile file(path);
    if (!file.moveToTrash()) {
        if (problem)
            *problem = file.errorString();
        return std::nullopt;
    }
    return file.fileName();
}

void forget(const QString& inTrash)
{
    // <trash>/files/<name> is described by <trash>/info/<name>.trashinfo.
    const QString files = FileUrl::deletingLastComponent(inTrash);
    const QString trash = FileUrl::deletingLastComponent(files);
    if (FileUrl::lastComponent(files) != QStringLiteral("files"))
        return;
    QFile::remove(FileUrl::appending(trash, QStringLiteral("info/") + FileUrl::lastComponent(inTrash)
                                                + QStringLiteral(".trashinfo")));
}

} // namespace Trash
