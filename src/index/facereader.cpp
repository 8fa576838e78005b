// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/facereader.h"

#include "index/facecoverage.h"
#include "platform/fontfaces.h"
#include "platform/mappedfile.h"
#include "platform/systemfiles.h"

#include <QThreadPool>

#include <xxhash.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileStamp stampOf(const struct stat& info)
{
    return FileStamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     quint64(info.st_dev), quint64(info.st_ino)};
}

QString errnoText(int error)
{
    return SystemFiles::errorText(error);
}

// Errors that say nothing about the file itself: it is gone, or its file system is
// (an unplugged disk, a lost network share). Such a file is not stored as unreadable,
// so it is read again once it is back.
bool isTransient(int error)
{
    return error == ENOENT || error == ENOTDIR || error == EIO || error == ENXIO || error == ENODEV
        || error == ESTALE || error == ENOTCONN || error == EHOSTDOWN || error == ETIMEDOUT || error == EINTR;
}

QByteArray hashOf(const char* data, qint64 size)
{
    const XXH128_hash_t hash = XXH3_128bits(data, size_t(size));
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

struct ReadFaces
{
    QByteArray hash;
    QList<FontFaces::Face> faces;
};

// The hash and the faces of a mapped file as jobs (job 0 the hash, job 1 + i face i)
// that the reading thread shares with threads of a pool that are idle: each job is
// taken by whoever is free, and the reading thread takes them too, so the read ends
// even when no other thread ever comes. A large collection (a CJK family of ten faces)
// is then no longer one thread's work while the others wait for it.
class SharedRead
{
public:
    SharedRead(const MappedFile& file, const QString& path, int faceCount)
        : file(file), path(path), faces(std::size_t(faceCount)), jobCount(1 + faceCount)
    {
    }

    // Runs jobs until none is left, then waits for the helpers still at one.
    void work(QThreadPool* helpers, const std::shared_ptr<SharedRead>& self)
    {
        for (;;) {
            if (helpers && jobCount - next.load() > 1 && startedHelpers < jobCount - 1) {
                const bool started = helpers->tryStart([self] {
                    if (self->enter())
                        self->runJobs();
                });
                if (started)
                    ++startedHelpers;
            }
            const int job = next.fetch_add(1);
            if (job >= jobCount)
                break;
            runJob(job);
        }
        std::unique_lock lock(mutex);
        helpersDone.wait(lock, [this] { return busy == 0; });
    }

    std::optional<ReadFaces> take()
    {
        if (faulted)
            return std::nullopt;
        ReadFaces result;
        result.hash = std::move(hash);
        for (std::optional<FontFaces::Face>& face : faces) {
            if (face)
                result.faces.append(std::move(*face));
        }
        // fontconfig was asked about face 0; when that one could not be opened, it is
        // asked about the first that could.
        if (!result.faces.isEmpty() && result.faces.first().record.faceIndex != 0) {
            const bool whole = file.guarded([&] {
                if (auto first = FontFaces::readFace(file.bytes(), path, result.faces.first().record.faceIndex, true))
                    result.faces.first() = std::move(*first);
            });
            if (!whole) {
                FontFaces::abandonThreadLibrary();
                return std::nullopt;
            }
        }
        for (qsizetype i = 1; i < result.faces.size(); ++i)
            FontFaces::takeCollectionFacts(result.faces[i], result.faces.first());
        return result;
    }

private:
    // A helper counts itself busy before it takes a job, so that the reading thread,
    // once it finds every job taken, waits for the ones still running.
    bool enter()
    {
        std::lock_guard lock(mutex);
        ++busy;
        return true;
    }

    void runJobs()
    {
        for (int job = next.fetch_add(1); job < jobCount; job = next.fetch_add(1))
            runJob(job);
        std::lock_guard lock(mutex);
        if (--busy == 0)
            helpersDone.notify_all();
    }

    void runJob(int job)
    {
        const bool whole = file.guarded([&] {
            if (job == 0)
                hash = hashOf(file.data(), file.size());
            else
                faces[std::size_t(job - 1)] = FontFaces::readFace(file.bytes(), path, job - 1, job == 1);
        });
        if (!whole) {
            FontFaces::abandonThreadLibrary();
            faulted = true;
        }
    }

    const MappedFile& file;
    const QString path;
    QByteArray hash;
    std::vector<std::optional<FontFaces::Face>> faces;
    const int jobCount;
    std::atomic<int> next = 0;
    int startedHelpers = 0;
    std::atomic<bool> faulted = false;
    std::mutex mutex;
    std::condition_variable helpersDone;
    int busy = 0;
};

// Files below this size are read by one thread: sharing them costs more than it saves.
constexpr qint64 sharedReadSize = 2 << 20;

std::optional<ReadFaces> readMapped(const MappedFile& file, const QString& path, QThreadPool* helpers)
{
    int count = 0;
    if (!file.guarded([&] { count = FontFaces::faceCount(file.bytes()); })) {
        FontFaces::abandonThreadLibrary();
        return std::nullopt;
    }
    if (count == 0) {
        ReadFaces none;
        if (!file.guarded([&] { none.hash = hashOf(file.data(), file.size()); }))
            return std::nullopt;
        return none;
    }
    auto shared = std::make_shared<SharedRead>(file, path, count);
    shared->work(file.size() >= sharedReadSize || count > 1 ? helpers : nullptr, shared);
    return shared->take();
}

} // namespace

std::optional<FileStamp> FaceReader::stamp(const QString& path)
{
    struct stat info;
    if (::stat(SystemFiles::encodePath(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return stampOf(info);
}

FontFileRead FaceReader::read(const QString& path, QThreadPool* helpers)
{
    FontFileRead result;
    result.path = path;
    const QByteArray name = SystemFiles::encodePath(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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

    // The bytes are read once, from the page cache, by the hash and by the font
    // libraries alike. A file cut short meanwhile faults inside guarded(), which makes
    // this read count as one that saw the file change.
    std::optional<MappedFile> mapped = MappedFile::map(fd, before.st_size);
    if (!mapped) {
        result.gone = true;
        return result;
    }
    std::optional<ReadFaces> faces = readMapped(*mapped, path, helpers);
    if (!faces) {
        result = FontFileRead{path, result.stamp, {}, {}, {}, {}, true};
        return result;
    }
    result.contentHash = std::move(faces->hash);
    // A file that shrank, grew or was replaced while we read it is read again next time.
    struct stat after;
    struct stat now;
    if (::fstat(fd, &after) != 0 || stampOf(after) != result.stamp || ::stat(name.constData(), &now) != 0
        || stampOf(now) != result.stamp) {
        result.contentHash.clear();
        result.gone = true;
        return result;
    }

    if (faces->faces.isEmpty()) {
        result.error = QStringLiteral("Not a font file");
        return result;
    }
    result.faces.reserve(faces->faces.size());
    result.coverage.reserve(faces->faces.size());
    for (FontFaces::Face& face : faces->faces) {
        face.record.path = path;
        face.record.fileSize = result.stamp.size;
        face.record.contentHash = result.contentHash;
        result.faces.append(std::move(face.record));
        result.coverage.append(FaceCoverage::encode(face.coverage));
    }
    return result;
}
