// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontfileprobe.h"

#include <QCoreApplication>

#include "platform/freetypeface.h"
#include "platform/systemfiles.h"

#include <unistd.h>

namespace FontFileProbe {

bool isReadable(const QString& path, QString* problem)
{
    const std::optional<int> fd = SystemFiles::openRegularFile(path, nullptr, problem);
    if (!fd)
        return false;
    ::close(*fd);
    return true;
}

bool isUsable(const QString& path, QString* problem)
{
    if (!isReadable(path, problem))
        return false;
    // FreeType's own file reader maps the file, and a font another program rewrites in
    // place while it is checked would then kill the process; this reader reads instead.
    if (!FreeTypeFace::openFile(path)) {
        if (problem)
            *problem = QCoreApplication::translate("FontFileProbe", "Not a font file");
        return false;
    }
    return true;
}

} // namespace FontFileProbe
