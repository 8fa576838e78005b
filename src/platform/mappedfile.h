// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A regular file mapped read-only into memory, so that its bytes are read from the page
// cache once, with no copy, by everything that looks at them (the content hash, then
// FreeType and fontconfig).
//
// Another program may cut the file short while it is mapped; every read past the new end
// then raises SIGBUS, as does a read from a file system that has gone away. guarded()
// turns such a fault inside the work it runs into a false result instead of the end of
// the process. The work is abandoned where it stood: it must be safe to leave midway (it
// may leak what it allocated, but it must hold no lock and leave no shared state half
// changed). Faults outside guarded(), or at addresses outside this mapping, are left to
// whatever handled SIGBUS before.
class MappedFile final
{
public:
    // Maps size bytes of the open descriptor fd (which the caller keeps and closes; the
    // mapping does not need it afterwards). Nothing, with the system's reason in
    // *problem, when the mapping failed; size must be above zero.
    static std::optional<MappedFile> map(int fd, qint64 size, QString* problem = nullptr);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    const char* data() const { return start; }
    qint64 size() const { return length; }
    // The bytes without a copy; valid while this object lives.
    QByteArray bytes() const { return QByteArray::fromRawData(start, qsizetype(length)); }

    // Runs work; false when a read of this mapping faulted before it ended.
    bool guarded(const std::function<void()>& work) const;

private:
    MappedFile(const char* start, qint64 length) : start(start), length(length) {}

    const char* start = nullptr;
    qint64 length = 0;
};
