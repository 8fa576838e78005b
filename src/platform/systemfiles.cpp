// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemfiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemFiles {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int openRegularFile(const QString& path, qint64* size, QString* problem)
{
    const auto fail = [problem](const QString& reason) {
        if (problem)
            *problem = reason;
        return -1;
    };
    // O_NONBLOCK: a named pipe called Font.ttf would otherwise block the open until
    // someone writes to it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(errorText(errno));
    struct stat info {};
    QString reason;
    if (::fstat(fd, &info) != 0)
        reason = errorText(errno);
    else if (S_ISDIR(info.st_mode))
        reason = errorText(EISDIR);
    else if (!S_ISREG(info.st_mode))
        reason = QStringLiteral("Not a regular file");
    if (!reason.isEmpty()) {
        ::close(fd);
        return fail(reason);
    }
    if (size)
        *size = qint64(info.st_size);
    return fd;
}

bool exists(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

FileStamp stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {modifiedNanoseconds(info), qint64(info.st_size)};
}

qint64 modifiedNanoseconds(const struct stat& info)
{
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool syncToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

} // namespace SystemFiles
