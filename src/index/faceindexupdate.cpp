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

namespace {

// Files per transaction: small enough that progress moves and a kill loses little,
// large enough that commits do not dominate.
constexpr qsizetype batchSize = 64;
// From this many files on, run() spreads the stamp calls over its thread pool; below it they run
// one after another on the calling thread.
constexpr qsizetype parallelStatCount = 2048;

} // namespace

int FaceIndexUpdate::defaultThreadCount()
{
    // One core gives 0, raised to 1; 16 cores give 15, cut to 8.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 8);
}

FaceIndexUpdate::Result FaceIndexUpdate::run(FaceIndex& index, const QStringList& files,
                                             const CancellationToken& token, const Progress& progress, int threads)
{
    Result result;
    // Must come first: an index that cannot be opened reports no stored files and drops writes, so
    // the pass would read every font for nothing.
    if (!index.open()) {
        result.failed = true;
        return result;
    }
    const QHash<QString, FaceIndex::StoredFile> stored = index.storedFiles();
    QStringList unique;
    unique.reserve(files.size());
    QSet<QString> wanted;
    wanted.reserve(files.size());
    for (const QString& file : files) {
        // The list keeps the caller's order without repeats, and the set answers the membership
        // test further down.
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
    QThreadPool pool;
    pool.setMaxThreadCount(qMax(1, threads));
    QList<std::optional<FileStamp>> stamps;
    if (unique.size() >= parallelStatCount) {
        // The results come back in the order of the input, so stamps[i] belongs to unique[i]
        // whichever branch filled the list.
        stamps = QtConcurrent::blockingMapped(&pool, unique, &FaceReader::stamp);
    } else {
        stamps.reserve(unique.size());
        for (const QString& file : unique)
            stamps.append(FaceReader::stamp(file));
    }
    QStringList toRead;
    QStringList toForget;
    for (qsizetype i = 0; i < unique.size(); ++i) {
        const QString& file = unique[i];
        const auto known = stored.constFind(file);
        // No stamp means the file is gone: it is forgotten if the index knew it, and otherwise
        // ignored.
        if (!stamps[i]) {
            if (known != stored.constEnd())
                toForget.append(file);
        } else if (known != stored.constEnd() && known->stamp == *stamps[i]) {
            // This includes files stored as unreadable, so a broken font is not tried again until
            // its stamp changes.
            ++result.unchanged;
        } else {
            toRead.append(file);
        }
    }
    result.files = wanted.size();
    // Adds stored files that the caller no longer lists. Listed files that are gone were handled
    // above, so no path is added twice.
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (!wanted.contains(it.key()))
            toForget.append(it.key());
    }
    // Leaves out files that are gone, so it can be smaller than result.files: of 10 listed files
    // with 1 gone, 7 unchanged and 2 to read, the total is 9.
    const qint64 total = result.unchanged + toRead.size();
    if (!toForget.isEmpty()) {
        if (!index.remove(toForget)) {
            result.failed = true;
            return result;
        }
        result.removed = toForget.size();
    }
    // Reported before the first batch, so a pass with nothing to read still reaches its total.
    if (progress)
        progress(result.unchanged, total);

    for (qsizetype from = 0; from < toRead.size(); from += batchSize) {
        if (token.isCancelled()) {
            result.cancelled = true;
            return result;
        }
        const QStringList batch = toRead.mid(from, batchSize);
        const QList<FontFileRead> reads = QtConcurrent::blockingMapped(&pool, batch, &FaceReader::read);
        // Cancelled while reading: this batch is discarded unstored, and the earlier ones stay
        // committed.
        if (token.isCancelled()) {
            result.cancelled = true;
            return result;
        }
        if (!index.store(reads)) {
            result.failed = true;
            return result;
        }
        for (const FontFileRead& read : reads) {
            // A file that vanished between stamp and read has no faces either, but it is not a
            // failure to report.
            if (!read.gone && read.faces.isEmpty())
                result.newlyUnreadable.append({read.path, read.error});
        }
        // Counts vanished files too, so that progress still ends at the total.
        result.read += batch.size();
        if (progress)
            progress(result.unchanged + result.read, total);
    }
    if (result.read > 0 || result.removed > 0)
        index.checkpoint();
    return result;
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
