// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/faceindexupdate.h"

#include "index/faceindex.h"
#include "index/facereader.h"

#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

// Files per transaction: small enough that progress moves and a kill loses little,
// large enough that commits do not dominate.
constexpr qsizetype batchSize = 64;
constexpr qsizetype parallelStatCount = 2048;
constexpr qsizetype stampSliceSize = 16 * parallelStatCount;
// How often a paused pass looks whether it may go on.
constexpr unsigned long pausePollMs = 20;

// What the reading threads hand to the writing one. Readers wait while it is full, so a
// writer slower than the readers does not make the reads pile up in memory.
class ReadQueue
{
public:
    void push(FontFileRead read, bool wait)
    {
        std::unique_lock lock(mutex);
        if (wait)
            notFull.wait(lock, [this] { return closed || reads.size() < capacity; });
        if (closed)
            return;
        reads.append(std::move(read));
        notEmpty.notify_one();
    }

    // At least one read (waiting for it) and at most count.
    QList<FontFileRead> take(qsizetype count)
    {
        std::unique_lock lock(mutex);
        notEmpty.wait(lock, [this] { return !reads.isEmpty(); });
        QList<FontFileRead> taken;
        if (reads.size() <= count) {
            taken.swap(reads);
        } else {
            taken = reads.mid(0, count);
            reads.remove(0, count);
        }
        notFull.notify_all();
        return taken;
    }

    void close()
    {
        std::lock_guard lock(mutex);
        closed = true;
        notFull.notify_all();
    }

    bool isClosed()
    {
        std::lock_guard lock(mutex);
        return closed;
    }

private:
    static constexpr qsizetype capacity = 4 * batchSize;
    std::mutex mutex;
    std::condition_variable notEmpty;
    std::condition_variable notFull;
    QList<FontFileRead> reads;
    bool closed = false;
};

// The reading threads, kept from one pass to the next (the idle ones end after the
// pool's expiry time), so that a pass does not start and join threads of its own.
QThreadPool& readingPool()
{
    static QThreadPool pool;
    return pool;
}

// Reads the files on the pool's threads and stores what they read on this one, as it
// comes, so the writing hides behind the reading instead of following it.
void readAndStore(FaceIndex& index, const QList<FontNode>& toRead, const CancellationToken& token,
                  const FaceIndexUpdate::Progress& progress, QThreadPool& pool, qint64 total,
                  FaceIndexUpdate::Result& result, const std::function<void()>& waitWhilePaused)
{
    ReadQueue queue;
    QFuture<void> reading = QtConcurrent::map(&pool, toRead, [&](const FontNode& file) {
        waitWhilePaused();
        // Once the pass is cancelled the rest is only counted off: the writer stops at
        // the next batch and stores nothing more.
        if (token.isCancelled() || queue.isClosed())
            queue.push(FontFileRead{file.id(), {}, {}, {}, {}, {}, true}, false);
        else
            queue.push(FaceReader::read(file.id(), &pool), true);
    });
    qsizetype received = 0;
    while (received < toRead.size()) {
        QList<FontFileRead> batch = queue.take(batchSize);
        received += batch.size();
        if (token.isCancelled()) {
            result.cancelled = true;
            break;
        }
        if (!index.store(batch)) {
            result.failed = true;
            break;
        }
        for (const FontFileRead& read : batch) {
            if (!read.gone && read.faces.isEmpty())
                result.newlyUnreadable.append({read.path, read.error});
        }
        result.read += batch.size();
        if (progress)
            progress(result.unchanged + result.read, total);
    }
    queue.close();
    reading.cancel();
    reading.waitForFinished();
}

} // namespace

int FaceIndexUpdate::defaultThreadCount()
{
    // One core gives 0, raised to 1; 16 cores give 15, cut to 8.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 8);
}

FaceIndexUpdate::Result FaceIndexUpdate::run(FaceIndex& index, const QStringList& files,
                                             const CancellationToken& token, const Progress& progress, int threads)
{
    QList<FontNode> nodes;
    nodes.reserve(files.size());
    for (const QString& file : files)
        nodes.append(FontNode::fromPath(file, false));
    return run(index, nodes, token, progress, threads);
}

FaceIndexUpdate::Result FaceIndexUpdate::run(FaceIndex& index, const QList<FontNode>& files,
                                             const CancellationToken& token, const Progress& progress, int threads,
                                             const std::function<bool()>& paused)
{
    const std::function<void()> waitWhilePaused = [&] {
        while (paused && paused() && !token.isCancelled())
            QThread::msleep(pausePollMs);
    };
    const FaceReader::Pass pass;
    Result result;
    if (!index.open()) {
        result.failed = true;
        return result;
    }
    const QHash<QString, FaceIndex::StoredFile> stored = index.storedFiles();
    QList<FontNode> unique;
    unique.reserve(files.size());
    QSet<FontNode> wanted;
    wanted.reserve(files.size());
    for (const FontNode& file : files) {
        if (!wanted.contains(file)) {
            wanted.insert(file);
            unique.append(file);
        }
    }
    if (token.isCancelled()) {
        result.cancelled = true;
        return result;
    }

    // On a large library the stat() calls are most of an update that finds nothing
    // changed, so they are spread over the reading threads too; a small one is quicker
    // done here than handed out.
    QThreadPool& pool = readingPool();
    pool.setMaxThreadCount(qMax(1, threads));
    // The stamps are taken a slice at a time, so that a library of a million fonts never
    // holds a million of them at once.
    const auto stampOf = [](const FontNode& file) { return FaceReader::stamp(file.id()); };
    QList<FontNode> toRead;
    QStringList toForget;
    qsizetype storedSeen = 0;
    for (qsizetype from = 0; from < unique.size(); from += stampSliceSize) {
        waitWhilePaused();
        if (token.isCancelled()) {
            result.cancelled = true;
            return result;
        }
        const QList<FontNode> slice = unique.sliced(from, qMin(stampSliceSize, unique.size() - from));
        QList<std::optional<FileStamp>> stamps;
        if (slice.size() >= parallelStatCount) {
            stamps = QtConcurrent::blockingMapped(&pool, slice, stampOf);
        } else {
            stamps.reserve(slice.size());
            for (const FontNode& file : slice)
                stamps.append(stampOf(file));
        }
        for (qsizetype i = 0; i < slice.size(); ++i) {
            const FontNode& file = slice[i];
            const auto known = stored.isEmpty() ? stored.constEnd() : stored.constFind(file.id());
            if (known != stored.constEnd())
                ++storedSeen;
            if (!stamps[i]) {
                if (known != stored.constEnd())
                    toForget.append(known.key());
            } else if (known != stored.constEnd() && known->stamp == *stamps[i]) {
                ++result.unchanged;
            } else {
                toRead.append(file);
            }
        }
    }
    result.files = wanted.size();
    // Files are unique here, so when every stored file was met above, none is left over.
    for (auto it = stored.constBegin(); storedSeen < stored.size() && it != stored.constEnd(); ++it) {
        if (!wanted.contains(FontNode::fromPath(it.key(), false)))
            toForget.append(it.key());
    }
    const qint64 total = result.unchanged + toRead.size();
    if (!toForget.isEmpty()) {
        if (!index.remove(toForget)) {
            result.failed = true;
            return result;
        }
        result.removed = toForget.size();
    }
    if (progress)
        progress(result.unchanged, total);

    // The pool's threads read; this thread writes what they have read as it comes, so
    // the writing hides behind the reading instead of following it.
    if (!toRead.isEmpty())
        readAndStore(index, toRead, token, progress, pool, total, result, waitWhilePaused);
    return result;
}

void FaceIndexUpdate::endReadingThreads()
{
    readingPool().waitForDone();
}

bool FaceIndexUpdate::writeUnreadableList(FaceIndex& index, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const UnreadableFontFile& font : index.unreadableFiles())
        file.write((font.path + QStringLiteral(": ") + font.reason + QLatin1Char('\n')).toUtf8());
    // The target is replaced only here; an earlier write error makes this return false and leaves
    // the old file in place.
    return file.commit();
}
