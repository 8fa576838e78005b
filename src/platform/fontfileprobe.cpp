// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontfileprobe.h"

#include "platform/freetypeface.h"
#include "platform/systemfiles.h"

#include <unistd.h>

namespace FontFileProbe {

QString readProblemWith(const QString& path)
{
    QString problem;
    const std::optional<int> fd = SystemFiles::openRegularFile(path, nullptr, &problem);
    if (!fd)
        return problem;
    ::close(*fd);
    return {};
}

QString problemWith(const QString& path)
{
    if (QString problem = readProblemWith(path); !problem.isEmpty())
        return problem;

    // FreeType's own file reader maps the file, and a font another program rewrites in
    // place while it is checked would then kill the process; this reader reads instead.
    if (!FreeTypeFace::openFile(path))
        return QStringLiteral("Not a font file");
    return {};
}

} // namespace FontFileProbe
