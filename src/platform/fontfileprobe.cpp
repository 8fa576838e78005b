// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontfileprobe.h"

#include "platform/freetypeface.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FontFileProbe {

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens the file and checks that it is a regular file; on failure returns the reason
// and leaves *fd at -1. O_NONBLOCK keeps a named pipe from blocking the open.
QString openRegularFile(const QByteArray& path, int* fd)
{
    *fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (*fd < 0)
        return errorText(errno);
    struct stat st {};
    QString problem;
    if (::fstat(*fd, &st) != 0)
        problem = errorText(errno);
    else if (S_ISDIR(st.st_mode))
        problem = errorText(EISDIR);
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("Not a regular file");
    if (!problem.isEmpty()) {
        ::close(*fd);
        *fd = -1;
    }
    return problem;
}

} // namespace

QString readProblemWith(const QString& path)
{
    int fd = -1;
    const QString problem = openRegularFile(QFile::encodeName(path), &fd);
    if (fd >= 0)
        ::close(fd);
    return problem;
}

QString problemWith(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    const QString problem = openRegularFile(name, &fd);
    if (fd < 0)
        return problem;
    ::close(fd);

    // FreeType's own file reader maps the file, and a font another program rewrites in
    // place while it is checked would then kill the process; this reader reads instead.
    if (!FreeTypeFace::openFile(path))
        return QStringLiteral("Not a font file");
    return {};
}

} // namespace FontFileProbe
