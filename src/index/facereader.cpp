// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/facereader.h"

#include "index/facecoverage.h"
#include "platform/fontfaces.h"

#include <QFile>

#include <xxhash.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype keptBufferSize = 64 << 20;

FileStamp stampOf(const struct stat& info)
{
    return FileStamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     quint64(info.st_dev), quint64(info.st_ino)};
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Errors that say nothing about the file itself: it is gone, or its file system is
// (an unplugged disk, a lost network share). Such a file is not stored as unreadable,
// so it is read again once it is back.
bool isTransient(int error)
{
    return error == ENOENT || error == ENOTDIR || error == EIO || error == ENXIO || error == ENODEV
        || error == ESTALE || error == ENOTCONN || error == EHOSTDOWN || error == ETIMEDOUT || error == EINTR;
}

QByteArray hashOf(const QByteArray& bytes)
{
    const XXH128_hash_t hash = XXH3_128bits(bytes.constData(), size_t(bytes.size()));
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

} // namespace

std::optional<FileStamp> FaceReader::stamp(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return stampOf(info);
}

FontFileRead FaceReader::read(const QString& path)
{
    FontFileRead result;
    result.path = path;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (isTransient(errno))
            result.gone = true;
        else
            result.error = errnoText(errno);
        return result;
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat before;
    if (::fstat(fd, &before) != 0) {
        result.error = errnoText(errno);
        return result;
    }
    result.stamp = stampOf(before);
    if (!S_ISREG(before.st_mode)) {
        result.error = QStringLiteral("Not a regular file");
        return result;
    }
    if (before.st_size == 0) {
        result.error = QStringLiteral("File is empty");
        return result;
    }
    if (before.st_size > maxFileSize) {
        result.error = QStringLiteral("File is too large (%1 MB)").arg(before.st_size >> 20);
        return result;
    }

    // Each thread reads into one buffer it keeps: fresh memory for every file would cost
    // a page fault per 4 kB, as much again as copying the bytes. A buffer grown for a
    // very large file is not kept.
    thread_local QByteArray buffer;
    struct Release
    {
        ~Release()
        {
            if (buffer.capacity() > keptBufferSize)
                buffer = QByteArray();
        }
    } release;
    if (buffer.size() < before.st_size)
        buffer.resize(qsizetype(before.st_size));
    char* into = buffer.data();
    // A view of the first st_size bytes: the faces read from it never outlive this call.
    const QByteArray bytes = QByteArray::fromRawData(into, qsizetype(before.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, into + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (isTransient(errno))
                result.gone = true;
            else
                result.error = errnoText(errno);
            return result;
        }
        if (n == 0)
            break;
        done += n;
    }
    // A file that shrank, grew or was replaced while we read it is read again next time.
    struct stat after;
    struct stat now;
    if (done != bytes.size() || ::fstat(fd, &after) != 0 || stampOf(after) != result.stamp
        || ::stat(name.constData(), &now) != 0 || stampOf(now) != result.stamp) {
        result.gone = true;
        return result;
    }

    result.contentHash = hashOf(bytes);
    FontFaces::Result faces = FontFaces::read(bytes, path);
    if (faces.faces.isEmpty()) {
        result.error = faces.error.isEmpty() ? QStringLiteral("Not a font file") : faces.error;
        return result;
    }
    result.faces.reserve(faces.faces.size());
    result.coverage.reserve(faces.faces.size());
    for (FontFaces::Face& face : faces.faces) {
        face.record.path = path;
        face.record.fileSize = result.stamp.size;
        face.record.contentHash = result.contentHash;
        result.faces.append(std::move(face.record));
        result.coverage.append(FaceCoverage::encode(face.coverage));
    }
    return result;
}
