// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontfileprobe.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H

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

// A FreeType library must not be used by two threads at once, and creating one for
// every file costs more than opening the face, so each thread keeps its own.
class ThreadLibrary final
{
public:
    ThreadLibrary()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~ThreadLibrary()
    {
        if (library)
            FT_Done_FreeType(library);
    }
    ThreadLibrary(const ThreadLibrary&) = delete;
    ThreadLibrary& operator=(const ThreadLibrary&) = delete;

    FT_Library library = nullptr;
};

FT_Library threadLibrary()
{
    thread_local ThreadLibrary instance;
    return instance.library;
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

    FT_Library library = threadLibrary();
    if (!library)
        return QStringLiteral("Cannot load the font engine");
    FT_Face face = nullptr;
    if (FT_New_Face(library, name.constData(), 0, &face) != 0 || !face)
        return QStringLiteral("Not a font file");
    FT_Done_Face(face);
    return {};
}

} // namespace FontFileProbe
