// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/cancellationtoken.h"
#include "model/facerecord.h"
#include "model/fontnode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FaceIndex;

// One pass that brings the face index up to date with the library's font files.
struct FaceIndexUpdate
{
    // What one pass did.
    struct Result
    {
        qint64 files = 0;       // font files looked at
        qint64 read = 0;        // files read (new or changed)
        qint64 unchanged = 0;   // files whose size, stamp and inode were unchanged
        qint64 removed = 0;     // files the index forgot
        QList<UnreadableFontFile> newlyUnreadable;   // files read in this pass that failed
        bool cancelled = false;
        bool failed = false;    // the database refused a write; the pass stopped
    };

    // Called after each committed batch, on the thread that runs the pass.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The number of reading threads: one less than the cores, at least 1, at most 8.
    static int defaultThreadCount();

    // Makes the index hold exactly these files (duplicates are ignored): files it does
    // not have, or whose size, modification stamp, device or inode changed, are read on
    // `threads` reading threads (which also share out the faces of a large collection)
    // while the calling thread stores what they read; files it holds that are not in
    // the list, or that are gone, are forgotten; all others are not opened. Each batch
    // is committed on its own, so a pass that is killed or cancelled keeps what it did
    // and the next one goes on from there. Blocks: run it on a worker thread.
    static Result run(FaceIndex& index, const QStringList& files, const CancellationToken& token,
                      const Progress& progress = {}, int threads = defaultThreadCount());
    // The same for the scanner's nodes, whose paths are put together only while a file
    // is looked at, so that a pass over a large library holds no second copy of them.
    // While paused returns true the pass waits between its steps (a slice of stamps, a
    // batch of reads).
    static Result run(FaceIndex& index, const QList<FontNode>& files, const CancellationToken& token,
                      const Progress& progress = {}, int threads = defaultThreadCount(),
                      const std::function<bool()>& paused = {});

    // Ends the reading threads kept between passes, with the buffers they hold, once a
    // pass still running on them is done; the next pass starts new ones.
    static void endReadingThreads();

    // Writes the index's list of unreadable files, one "path: reason" a line, to path
    // (atomically). False when it could not be written.
    static bool writeUnreadableList(FaceIndex& index, const QString& path);
};
