// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/facereader.h"

#include "index/facecoverage.h"
#include "platform/fontfaces.h"
#include "platform/systemfiles.h"

#include <QThreadPool>

// The state of a running hash on the stack, not allocated for every file.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>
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

constexpr qsizetype keptBufferSize = 64 << 20;
// Read and hashed at a time: small enough to stay in the processor's cache.
constexpr qsizetype hashedPiece = 256 << 10;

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

// XXH3-128 of a file, taken piece by piece as the pieces are read: each is hashed while
// it is still in the processor's cache, not fetched from memory again afterwards.
class ContentHash
{
public:
    ContentHash() { XXH3_128bits_reset(&state); }
    void add(const char* data, qint64 size) { XXH3_128bits_update(&state, data, size_t(size)); }
    QByteArray digest() const;

private:
    XXH3_state_t state;
};

// The read ends with the error: a file or file system that is gone is left for the
// next update; any other error is the file's reason for being unreadable.
FontFileRead failed(FontFileRead result, int error)
{
    if (isTransient(error))
        result.gone = true;
    else
        result.error = errnoText(error);
    return result;
}

QByteArray ContentHash::digest() const
{
    const XXH128_hash_t hash = XXH3_128bits_digest(&state);
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

// The faces of a file read into memory as jobs (job i reads face i)
// that the reading thread shares with threads of a pool that are idle: each job is
// taken by whoever is free, and the reading thread takes them too, so the read ends
// even when no other thread ever comes. A large collection (a CJK family of ten faces)
// is then no longer one thread's work while the others wait for it.
class SharedRead
{
public:
    SharedRead(const QByteArray& bytes, const QString& path, int faceCount)
        : bytes(bytes), path(path), faces(std::size_t(faceCount)), jobCount(faceCount)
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

    QList<FontFaces::Face> take()
    {
        QList<FontFaces::Face> result;
        for (std::optional<FontFaces::Face>& face : faces) {
            if (face)
                result.append(std::move(*face));
        }
        // fontconfig was asked about face 0; when that one could not be opened, it is
        // asked about the first that could.
        if (!result.isEmpty() && result.first().record.faceIndex != 0) {
            if (auto first = FontFaces::readFace(bytes, path, result.first().record.faceIndex, true))
                result.first() = std::move(*first);
        }
        for (qsizetype i = 1; i < result.size(); ++i)
            FontFaces::takeCollectionFacts(result[i], result.first());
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
        faces[std::size_t(job)] = FontFaces::readFace(bytes, path, job, job == 0);
    }

    const QByteArray& bytes;
    const QString path;
    std::vector<std::optional<FontFaces::Face>> faces;
    const int jobCount;
    std::atomic<int> next = 0;
    int startedHelpers = 0;
    std::mutex mutex;
    std::condition_variable helpersDone;
    int busy = 0;
};

// Files below this size are read by one thread: sharing them costs more than it saves.
constexpr qint64 sharedReadSize = 2 << 20;

QList<FontFaces::Face> readFaces(const QByteArray& bytes, const QString& path, QThreadPool* helpers)
{
    const int count = FontFaces::faceCount(bytes);
    if (count == 0)
        return {};
    auto shared = std::make_shared<SharedRead>(bytes, path, count);
    shared->work(bytes.size() >= sharedReadSize || count > 1 ? helpers : nullptr, shared);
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
    if (fd < 0)
        return failed(std::move(result), errno);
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

    // The bytes are read once, into memory of our own: hashed piece by piece as they
    // arrive, then read by the font libraries. Not a mapping: a file rewritten in place while it
    // is mapped changes under FreeType after it checked the tables (or faults, when cut
    // short), and either can crash it. Each thread keeps its buffer: fresh memory for
    // every file would cost a page fault per 4 kB, as much again as copying the bytes.
    // A buffer grown for a very large file is not kept.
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
    ContentHash hash;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, into + done, size_t(std::min(bytes.size() - done, hashedPiece)), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(std::move(result), errno);
        if (n == 0)
            break;
        hash.add(into + done, n);
        done += n;
    }
    if (done != bytes.size()) {
        result.gone = true;
        return result;
    }
    result.contentHash = hash.digest();
    QList<FontFaces::Face> faces = readFaces(bytes, path, helpers);
    // A file that shrank, grew or was replaced while we read it is read again next time.
    struct stat after;
    struct stat now;
    if (::fstat(fd, &after) != 0 || stampOf(after) != result.stamp || ::stat(name.constData(), &now) != 0
        || stampOf(now) != result.stamp) {
        result.contentHash.clear();
        result.gone = true;
        return result;
    }

    if (faces.isEmpty()) {
        result.error = QStringLiteral("Not a font file");
        return result;
    }
    result.faces.reserve(faces.size());
    result.coverage.reserve(faces.size());
    for (FontFaces::Face& face : faces) {
        face.record.path = path;
        face.record.fileSize = result.stamp.size;
        face.record.contentHash = result.contentHash;
        result.faces.append(std::move(face.record));
        result.coverage.append(FaceCoverage::encode(face.coverage));
    }
    return result;
}
