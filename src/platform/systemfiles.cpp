// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemfiles.h"

#include <QCoreApplication>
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

namespace {

constexpr char16_t firstEscape = 0xDC80;
constexpr char16_t lastEscape = 0xDCFF;

bool isEscape(char16_t c)
{
    return c >= firstEscape && c <= lastEscape;
}

// The length of the well-formed UTF-8 sequence at bytes[i], or 0 when there is none
// (no overlong forms, no surrogates, nothing past U+10FFFF).
qsizetype sequenceLength(QByteArrayView bytes, qsizetype i, char32_t* code)
{
    const auto b = [&](qsizetype k) { return static_cast<unsigned char>(bytes[i + k]); };
    const unsigned char lead = b(0);
    qsizetype length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (b(k) & 0x3F);
    }
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF))
        || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

} // namespace

QString decodePath(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const qsizetype length = sequenceLength(bytes, i, &code);
        if (length == 0) {
            text.append(QChar(char16_t(firstEscape + static_cast<unsigned char>(bytes[i]) - 0x80)));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return text;
}

QByteArray encodePath(QStringView path)
{
    if (!hasForeignBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size() * 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscape(path[i].unicode()) || (i > 0 && QChar::isHighSurrogate(path[i - 1].unicode())))
            continue;
        bytes.append(path.sliced(start, i - start).toUtf8());
        bytes.append(char(path[i].unicode() - firstEscape + 0x80));
        start = i + 1;
    }
    bytes.append(path.sliced(start).toUtf8());
    return bytes;
}

bool hasForeignBytes(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Only a lone one: after a high surrogate it is half of a real character.
        if (isEscape(path[i].unicode()) && (i == 0 || !QChar::isHighSurrogate(path[i - 1].unicode())))
            return true;
    }
    return false;
}

bool canEncode(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < path.size() && QChar::isLowSurrogate(path[i + 1].unicode())) {
                ++i;
                continue;
            }
            return false;
        }
        if (QChar::isLowSurrogate(c) && !isEscape(c))
            return false;
    }
    return true;
}

QString displayPath(QStringView path)
{
    QString text = path.toString();
    if (!hasForeignBytes(path))
        return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isEscape(text[i].unicode()) && (i == 0 || !text[i - 1].isHighSurrogate()))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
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
    const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(errorText(errno));
    struct stat info {};
    QString reason;
    if (::fstat(fd, &info) != 0)
        reason = errorText(errno);
    else if (S_ISDIR(info.st_mode))
        reason = errorText(EISDIR);
    else if (!S_ISREG(info.st_mode))
        reason = QCoreApplication::translate("SystemFiles", "Not a regular file");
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
    return ::stat(encodePath(path).constData(), &info) == 0;
}

bool isFolder(const QString& path)
{
    struct stat info {};
    return ::stat(encodePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileStamp stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(encodePath(path).constData(), &info) != 0)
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
    const QByteArray native = encodePath(path);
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
        *problem = QCoreApplication::translate("SystemFiles", "Larger than %1 MB").arg(maxSize / (1024 * 1024));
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
        const QByteArray name = encodePath(candidate);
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

bool removeUnlessFileOrFolder(const QString& path)
{
    const QByteArray native = encodePath(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return false;
    if (::stat(native.constData(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
        return false;
    return ::unlink(native.constData()) == 0;
}

std::optional<QString> moveAside(const QString& path)
{
    const QByteArray from = encodePath(path);
    for (int n = 0; n < asideNames; ++n) {
        const QString candidate = asideName(path, n);
        // link() and unlink() rather than rename(): never over an older copy.
        if (::link(from.constData(), encodePath(candidate).constData()) == 0) {
            ::unlink(from.constData());
            return candidate;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace SystemFiles
