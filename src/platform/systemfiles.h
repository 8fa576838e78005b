// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct stat;

// The few file-system calls that several parts make, each made one way. Safe to call
// from any thread.
namespace SystemFiles {

// The system's text for an errno value ("No such file or directory").
QString errorText(int error);

// Opens the file for reading and checks that it is a regular file. The open never
// blocks on a named pipe or a device and never makes a terminal ours. Returns the
// descriptor, which the caller closes, with the file's size in *size; or -1, with the
// reason in *problem: the system's text for the error ("Permission denied", "Is a
// directory") or "Not a regular file". Symbolic links are followed.
int openRegularFile(const QString& path, qint64* size = nullptr, QString* problem = nullptr);

// Whether the path names something, following symbolic links: a link to nothing does
// not exist.
bool exists(const QString& path);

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

// Waits until what was written through the descriptor is on the disk. False, with
// errno set, when it could not be.
bool syncToDisk(int fd);

} // namespace SystemFiles
