// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/facereader.h"

#include "index/facecoverage.h"
#include "platform/fontfaces.h"
#include "platform/systemfiles.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest read buffer kept while no update pass runs. Nearly every font file fits;
// the buffers grown for larger ones (a CJK collection of 20 MB and more) are used again
// within a pass and let go when it ends, so that idle reading threads hold little.
constexpr qsizetype keptBufferSize = 4 << 20;

// The read buffers not in use, shared by every thread that reads.
class ReadBuffers
{
public:
    static ReadBuffers& instance()
    {
        static ReadBuffers buffers;
        return buffers;
    }

    // The smallest free buffer of at least size bytes, or a new one: a free buffer too
    // small is dropped rather than grown (growing would copy its old bytes).
    QByteArray take(qsizetype size)
    {
        {
            std::lock_guard lock(mutex);
            qsizetype best = -1;
            qsizetype largest = -1;
            for (qsizetype i = 0; i < free.size(); ++i) {
                const qsizetype have = free[i].size();
                if (have >= size && (best < 0 || have < free[best].size()))
                    best = i;
                if (largest < 0 || have > free[largest].size())
                    largest = i;
            }
            if (best >= 0)
                return free.takeAt(best);
            if (largest >= 0)
                free.removeAt(largest);
        }
        return QByteArray(size, Qt::Uninitialized);
    }

    void give(QByteArray buffer)
    {
        std::lock_guard lock(mutex);
        if (passes > 0 || buffer.size() <= keptBufferSize)
            free.append(std::move(buffer));
    }

    void passStarts()
    {
        std::lock_guard lock(mutex);
        ++passes;
    }

    void passEnds()
    {
        std::lock_guard lock(mutex);
        if (--passes == 0)
            free.removeIf([](const QByteArray& buffer) { return buffer.size() > keptBufferSize; });
    }

private:
    std::mutex mutex;
    QList<QByteArray> free;
    int passes = 0;
};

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

QByteArray hashOf(const char* data, qint64 size)
{
    const XXH128_hash_t hash = XXH3_128bits(data, size_t(size));
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

// Work on one file cut into jobs that the reading thread shares with threads of a pool
// that are idle: each job is taken by whoever is free, and the reading thread takes them
// too, so the work ends even when no other thread ever comes. A large collection (a CJK
// family of ten faces in 20 MB) is then no longer one thread's work while the others
// wait for it. run is called only while work() runs: a helper that starts later finds
// no job left and touches nothing of the caller's.
class SharedJobs
{
public:
    SharedJobs(int count, std::function<void(int)> run) : jobCount(count), run(std::move(run)) {}

    // Runs jobs until none is left, then waits for the helpers still at one.
    static void work(int count, QThreadPool* helpers, std::function<void(int)> run)
    {
        auto self = std::make_shared<SharedJobs>(count, std::move(run));
        int started = 0;
        for (;;) {
            if (helpers && self->jobCount - self->next.load() > 1 && started < self->jobCount - 1) {
                if (helpers->tryStart([self] { self->help(); }))
                    ++started;
            }
            const int job = self->next.fetch_add(1);
            if (job >= self->jobCount)
                break;
            self->run(job);
        }
        std::unique_lock lock(self->mutex);
        self->helpersDone.wait(lock, [&] { return self->busy == 0; });
    }

private:
    // A helper counts itself busy before it takes a job, so that the reading thread,
    // once it finds every job taken, waits for the ones still running.
    void help()
    {
        {
            std::lock_guard lock(mutex);
            ++busy;
        }
        for (int job = next.fetch_add(1); job < jobCount; job = next.fetch_add(1))
            run(job);
        std::lock_guard lock(mutex);
        if (--busy == 0)
            helpersDone.notify_all();
    }

    const int jobCount;
    const std::function<void(int)> run;
    std::atomic<int> next = 0;
    std::mutex mutex;
    std::condition_variable helpersDone;
    int busy = 0;
};

// Files below this size are read by one thread: sharing them costs more than it saves.
constexpr qint64 sharedReadSize = 2 << 20;
// The piece of a large file one job reads.
constexpr qint64 readPiece = 4 << 20;

// Reads size bytes at offset into into; false with errno set, or with errno 0 when the
// file ended first.
bool readAt(int fd, char* into, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        done += n;
    }
    return true;
}

// Reads the whole file into into (pieces of a large one on several threads); 0 when it
// was read, or the errno of the failure (-1: the file ended early).
int readAll(int fd, char* into, qint64 size, QThreadPool* helpers)
{
    if (size < sharedReadSize || !helpers)
        return readAt(fd, into, size, 0) ? 0 : (errno ? errno : -1);
    std::atomic<int> failure = 0;
    SharedJobs::work(int((size + readPiece - 1) / readPiece), helpers, [&](int job) {
        const qint64 from = job * readPiece;
        if (!readAt(fd, into + from, std::min(readPiece, size - from), from)) {
            int expected = 0;
            failure.compare_exchange_strong(expected, errno ? errno : -1);
        }
    });
    return failure.load();
}

// The content hash and the faces of a file read into memory: the hash one job, each face
// another.
QList<FontFaces::Face> readFaces(const QByteArray& bytes, const QString& path, QThreadPool* helpers,
                                 QByteArray& hash)
{
    const int count = FontFaces::faceCount(bytes);
    std::vector<std::optional<FontFaces::Face>> faces(static_cast<std::size_t>(count));
    SharedJobs::work(1 + count, bytes.size() >= sharedReadSize || count > 1 ? helpers : nullptr, [&](int job) {
        if (job == 0)
            hash = hashOf(bytes.constData(), bytes.size());
        else
            faces[std::size_t(job - 1)] = FontFaces::readFace(bytes, path, job - 1, job == 1);
    });
    QList<FontFaces::Face> result;
    for (std::optional<FontFaces::Face>& face : faces) {
        if (face)
            result.append(std::move(*face));
    }
    // fontconfig was asked about face 0; when that one could not be opened, it is asked
    // about the first that could.
    if (!result.isEmpty() && result.first().record.faceIndex != 0) {
        if (auto first = FontFaces::readFace(bytes, path, result.first().record.faceIndex, true))
            result.first() = std::move(*first);
    }
    for (qsizetype i = 1; i < result.size(); ++i)
        FontFaces::takeCollectionFacts(result[i], result.first());
    return result;
}

} // namespace

FaceReader::Pass::Pass()
{
    ReadBuffers::instance().passStarts();
}

FaceReader::Pass::~Pass()
{
    ReadBuffers::instance().passEnds();
}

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
        result.error = QCoreApplication::translate("FaceReader", "Not a regular file");
        return result;
    }
    if (before.st_size == 0) {
        result.error = QCoreApplication::translate("FaceReader", "File is empty");
        return result;
    }
    if (before.st_size > maxFileSize) {
        result.error = QCoreApplication::translate("FaceReader", "File is too large (%1 MB)").arg(before.st_size >> 20);
        return result;
    }

    // The bytes are read once, into memory of our own, and the hash and the font
    // libraries all read that copy. Not a mapping: a file rewritten in place while it
    // is mapped changes under FreeType after it checked the tables (or faults, when cut
    // short), and either can crash it. The buffers are used again: fresh memory for
    // every file would cost a page fault per 4 kB, as much again as copying the bytes.
    QByteArray buffer = ReadBuffers::instance().take(qsizetype(before.st_size));
    struct Release
    {
        QByteArray& buffer;
        ~Release() { ReadBuffers::instance().give(std::move(buffer)); }
    } release{buffer};
    char* into = buffer.data();
    // A view of the first st_size bytes: the faces read from it never outlive this call.
    const QByteArray bytes = QByteArray::fromRawData(into, qsizetype(before.st_size));
    if (const int failure = readAll(fd, into, bytes.size(), helpers); failure != 0) {
        if (failure > 0)
            return failed(std::move(result), failure);
        result.gone = true;   // it ended early: it shrank while we read it
        return result;
    }
    QList<FontFaces::Face> faces = readFaces(bytes, path, helpers, result.contentHash);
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
        result.error = QCoreApplication::translate("FaceReader", "Not a font file");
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
