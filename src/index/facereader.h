// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/facerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QThreadPool;

// What identifies one version of a file on disk: a file whose stamp is unchanged is
// taken to be unchanged and is never opened again.
struct FileStamp
{
    qint64 size = 0;
    qint64 modified = 0;   // modification time in nanoseconds since the epoch
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One font file as the face reader saw it.
struct FontFileRead
{
    QString path;
    FileStamp stamp;
    QByteArray contentHash;        // XXH3-128 of the bytes, big-endian
    QList<FaceRecord> faces;       // with path and file facts filled in
    QList<QByteArray> coverage;    // each face's coverage in FaceCoverage's encoding
    QString error;                 // why the file has no faces; empty when it has some
    // The file disappeared, changed while it was read, or its file system failed
    // (an I/O error, a vanished mount): nothing to store; the next update looks again.
    bool gone = false;
};

namespace FaceReader {

// Files above this size are not read ("File is too large").
constexpr qint64 maxFileSize = qint64(1) << 30;

// While a Pass lives, the buffers read() grew for large files are kept for the reads
// that follow; when the last one ends they are let go, and only buffers of a few MB are
// kept between passes.
class Pass
{
public:
    Pass();
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
};

// The stamp of the file at path (following symbolic links); nothing when there is no
// regular file there.
std::optional<FileStamp> stamp(const QString& path);

// Reads the whole file with plain reads (never a mapping, so a file cut short or
// rewritten while it is read cannot crash us), hashes it and reads its faces from the
// same bytes. A file that changed while it was read counts as gone (the next update
// reads it again). Safe on any thread; never prints or throws.
// helpers: a pool whose idle threads may share the work on a large file or a
// collection (never waited for: the calling thread does what nobody takes).
FontFileRead read(const QString& path, QThreadPool* helpers = nullptr);

} // namespace FaceReader
