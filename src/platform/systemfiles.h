// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

struct stat;

// The few file-system calls that several parts make, each made one way. Safe to call
// from any thread. Failures follow the convention in platform/console.h.
namespace SystemFiles {

// The system's text for an errno value ("No such file or directory").
QString errorText(int error);

// Paths are bytes to the kernel and text to the rest of the program. decodePath() reads
// the bytes as UTF-8 and carries every byte that is not part of valid UTF-8 as the lone
// surrogate U+DC80 to U+DCFF (byte 0x80 to 0xFF), so a name from an old archive of
// another system keeps its exact bytes; encodePath() turns such a text back into the
// same bytes. Every path given to the kernel goes through these two. A lone surrogate
// outside that range names no file (it is written as U+FFFD); hasForeignBytes() finds
// the texts that hold such escapes, canEncode() those that are all bytes.
QString decodePath(QByteArrayView bytes);
QByteArray encodePath(QStringView path);
bool hasForeignBytes(QStringView path);
bool canEncode(QStringView path);
// The path for a person to read: each byte that was not UTF-8 shows as U+FFFD.
QString displayPath(QStringView path);

// Opens the file for reading and checks that it is a regular file. The open never
// blocks on a named pipe or a device and never makes a terminal ours. Returns the
// descriptor, which the caller closes, with the file's size in *size; or nothing, with
// the reason in *problem: the system's text for the error ("Permission denied", "Is a
// directory") or "Not a regular file". Symbolic links are followed.
std::optional<int> openRegularFile(const QString& path, qint64* size = nullptr, QString* problem = nullptr);

// Whether the path names something, following symbolic links: a link to nothing does
// not exist.
bool exists(const QString& path);
// Whether the path names a folder, following symbolic links.
bool isFolder(const QString& path);

// What tells one version of a file from another: the modification time to the
// nanosecond (QDateTime stops at milliseconds, and a tool can write a file of the same
// size twice within one) and the size. Both are empty when the file cannot be looked at.
struct FileStamp
{
    std::optional<qint64> modified; // nanoseconds since the epoch
    std::optional<qint64> size;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file at path, following symbolic links.
FileStamp stampOf(const QString& path);
// The modification time of an already taken stat, in nanoseconds since the epoch.
qint64 modifiedNanoseconds(const struct stat& info);

// Waits until what was written through the descriptor is on the disk. A file system
// that cannot sync at all (a read-only one, or one with nothing to wait for) counts as
// synced.
bool syncToDisk(int fd, QString* problem = nullptr);

// Writes all of the bytes to the descriptor. A disk that runs out of room first takes
// part of a write without complaint; asking again for the rest gets the real reason.
bool writeAll(int fd, const char* data, qint64 size, QString* problem = nullptr);

// Replaces the file at path with bytes in one step (through QSaveFile), the new file
// readable and writable by its owner only. Every write and the flush to disk are
// checked, so a full disk never leaves a file cut short. On failure the old file stays.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* problem = nullptr);

// The largest file any stored list can sensibly be; anything bigger is not ours to read.
inline constexpr qint64 largestStoredFile = qint64(256) * 1024 * 1024;

// Reads the whole file at path when it is a regular file (symbolic links followed) of
// at most maxSize bytes. A missing file gives nothing and leaves *problem empty; any
// other failure gives nothing with the reason in *problem ("Not a regular file"), and
// *tooLarge is set when the reason is the size. A named pipe or a device never blocks
// the read nor fills memory.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxSize, QString* problem,
                                          bool* tooLarge = nullptr);

// Keeps bytes that could not be read beside path, as path + ".unreadable" or, when
// that exists, + ".unreadable.1", ".2" ...; an existing copy with the same bytes is
// reused, so starting again and again with the same broken file keeps one copy. The
// copy is on disk before this returns. Returns its name, or nothing (also for no bytes).
std::optional<QString> keepAside(const QString& path, const QByteArray& bytes);
// Renames the file at path to the first free name of the same series. Returns the new
// name, or nothing when it could not be moved.
std::optional<QString> moveAside(const QString& path);

// Removes what is at path when it is neither a regular file nor a folder, following
// symbolic links to decide (a named pipe, a device, a link to one or to nothing; the
// link itself goes, never what it names). True when something was removed.
bool removeUnlessFileOrFolder(const QString& path);

// For tests: makes the disk seem to have only `bytes` of room left for writeAll() and
// replaceFile(), as a disk that fills up at that point; a negative value lifts it.
void setSpaceLeftForTesting(qint64 bytes);

} // namespace SystemFiles
