// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontentry.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FontEntry {

int makeHardLink(int sourceFd, const QByteArray& sourcePath, const QByteArray& target)
{
    // Linking through /proc/self/fd needs no privilege (unlike AT_EMPTY_PATH) and links
    // the file we checked, even if its path was replaced since.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(sourceFd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // No /proc: link the path, then make sure it still named the file we opened.
    if (::link(sourcePath.constData(), target.constData()) != 0)
        return errno;
    struct stat opened {}, linked {};
    if (::fstat(sourceFd, &opened) == 0 && ::lstat(target.constData(), &linked) == 0
        && opened.st_dev == linked.st_dev && opened.st_ino == linked.st_ino)
        return 0;
    ::unlink(target.constData());
    return ESTALE;
}

int makeClone(int sourceFd, const QByteArray& sourcePath, const QByteArray& target)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::ioctl(fd, FICLONE, sourceFd) != 0)
        error = errno;
    // The mark goes on before anybody can see the file, so it is never unmarked.
    else if (::fsetxattr(fd, sourceAttribute, sourcePath.constData(), size_t(sourcePath.size()), 0) != 0)
        error = errno;
    ::close(fd);
    if (error)
        ::unlink(target.constData());
    return error;
}

int makeSymbolicLink(const QByteArray& sourcePath, const QByteArray& target)
{
    return ::symlink(sourcePath.constData(), target.constData()) == 0 ? 0 : errno;
}

QByteArray readSymbolicLink(const QByteArray& linkPath, int* error)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(linkPath.constData(), target.data(), size_t(target.size()));
        if (n < 0) {
            *error = errno;
            return {};
        }
        if (n < target.size()) {
            target.truncate(n);
            *error = 0;
            return target;
        }
        target.resize(target.size() * 2);
    }
}

QByteArray sourceMark(const QByteArray& entryPath)
{
    QByteArray value(4096, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::lgetxattr(entryPath.constData(), sourceAttribute, value.data(), size_t(value.size()));
        if (n >= 0) {
            value.truncate(n);
            return value;
        }
        if (errno != ERANGE || value.size() > 65536)
            return {};
        value.resize(value.size() * 4);
    }
}

} // namespace FontEntry
