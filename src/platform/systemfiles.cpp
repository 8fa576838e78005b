// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemfiles.h"

#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemFiles {

namespace {

std::atomic<qint64> simulatedSpaceLeft {-1};

// write(), within the room a test left on the disk.
ssize_t writeSome(int fd, const char* data, size_t size)
{
    qint64 room = simulatedSpaceLeft.load();
    if (room >= 0) {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        size = size_t(qMin<qint64>(room, qint64(size)));
    }
    const ssize_t n = ::write(fd, data, size);
    if (n > 0 && room >= 0)
        simulatedSpaceLeft.fetch_sub(n);
    return n;
}

// The series of names for copies kept aside: path.unreadable, path.unreadable.1 ...
QString asideName(const QString& path, int n)
{
    QString name = path + QStringLiteral(".unreadable");
    if (n > 0)
        name += u'.' + QString::number(n);
    return name;
}

constexpr int asideNames = 1000;

} // namespace

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<int> openRegularFile(const QString& path, qint64* size, QString* problem)
{
    const auto fail = [problem](const QString& reason) -> std::optional<int> {
        if (problem)
            *problem = reason;
        return std::nullopt;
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

bool isFolder(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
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

bool syncToDisk(int fd, QString* problem)
{
    if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS)
        return true;
    if (problem)
        *problem = errorText(errno);
    return false;
}

} // namespace SystemFiles

namespace SystemFiles {

void setSpaceLeftForTesting(qint64 bytes)
{
    simulatedSpaceLeft.store(bytes < 0 ? -1 : bytes);
}

bool writeAll(int fd, const char* data, qint64 size, QString* problem)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = writeSome(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (problem)
                *problem = errorText(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    return true;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* problem)
{
    const auto fail = [problem](const QString& reason) {
        if (problem)
            *problem = reason;
        return false;
    };
    // QSaveFile writes a temporary file beside the target and renames it over the old
    // one only on commit(). Its own buffered writes lose the reason for a short write
    // (a full disk then reads "Unknown error", whether or not the file was written), so
    // the bytes go straight to its descriptor and every step is checked here.
    // QSaveFile writes through a symbolic link to the file it names, which keeps a list
    // the user links from elsewhere. A link to anything but a regular file (a device, a
    // pipe, nothing) holds no list: the link itself is replaced, and the thing it names
    // is never renamed over.
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode)
        && (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        && ::unlink(native.constData()) != 0)
        return fail(errorText(errno));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const int fd = file.handle();
    QString reason;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        reason = errorText(errno);
    // A file system that allocates late reports a full disk only at the sync.
    if (reason.isEmpty() && writeAll(fd, bytes.constData(), bytes.size(), &reason))
        syncToDisk(fd, &reason);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit()) {
        const QString committed = file.errorString();
        return fail(committed.isEmpty() ? errorText(EIO) : committed);
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxSize, QString* problem,
                                          bool* tooLarge)
{
    problem->clear();
    if (tooLarge)
        *tooLarge = false;
    qint64 size = 0;
    const std::optional<int> opened = openRegularFile(path, &size, problem);
    if (!opened) {
        // Also a missing folder on the way, or a file where a folder should be.
        if (*problem == errorText(ENOENT) || *problem == errorText(ENOTDIR))
            problem->clear();
        return std::nullopt;
    }
    const int fd = *opened;
    const auto tooBig = [&] {
        ::close(fd);
        *problem = QStringLiteral("Larger than %1 MB").arg(maxSize / (1024 * 1024));
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    };
    if (size > maxSize)
        return tooBig();
    // The size can be wrong (a file still growing, one of /proc): read to the end, but
    // never past the limit.
    QByteArray bytes;
    bytes.resize(qsizetype(qMin(size, maxSize)) + 1);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxSize)
                return tooBig();
            bytes.resize(qsizetype(qMin<qint64>(maxSize + 1, qint64(bytes.size()) * 2)));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *problem = errorText(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done > maxSize)
        return tooBig();
    bytes.truncate(qsizetype(done));
    return bytes;
}

std::optional<QString> keepAside(const QString& path, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt; // Nothing to recover from an empty file.
    for (int n = 0; n < asideNames; ++n) {
        const QString candidate = asideName(path, n);
        const QByteArray name = QFile::encodeName(candidate);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            if (errno != EEXIST)
                return std::nullopt;
            QString ignored;
            if (readRegularFile(candidate, bytes.size(), &ignored) == bytes)
                return candidate;
            continue;
        }
        // The next save replaces the original, so the copy must be on disk first.
        const bool written = writeAll(fd, bytes.constData(), bytes.size()) && syncToDisk(fd);
        ::close(fd);
        if (written)
            return candidate;
        ::unlink(name.constData());
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> moveAside(const QString& path)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 0; n < asideNames; ++n) {
        const QString candidate = asideName(path, n);
        // link() and unlink() rather than rename(): never over an older copy.
        if (::link(from.constData(), QFile::encodeName(candidate).constData()) == 0) {
            ::unlink(from.constData());
            return candidate;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace SystemFiles
