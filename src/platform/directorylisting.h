// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One folder's entries as the kernel lists them, each with whether it is a folder and
// whether it is a symbolic link. The type comes with the listing (d_type), so an ordinary
// entry costs no stat(); only an entry whose type the file system does not report is
// looked at with lstat(), and a symbolic link costs one stat() of its target.
//
// Hidden entries (names that begin with a full stop, which includes "." and "..") are
// left out. Names are the raw bytes the kernel returns and need not be valid UTF-8.
// A listing object can be read again and again; each read() replaces the entries.
class DirectoryListing final
{
public:
    struct Entry
    {
        // Followed by a NUL byte, so name.data() can be handed to the kernel.
        std::string_view name;
        // False when the entry's type could not be found out (it vanished between the
        // listing and the lstat(), or lstat() failed).
        bool flagsRead = false;
        // For a symbolic link: whether its target is a folder.
        bool isDirectory = false;
        bool isSymbolicLink = false;
        // A symbolic link whose target does not exist or that loops.
        bool isDanglingLink = false;
    };

    DirectoryListing() = default;
    ~DirectoryListing() { close(); }
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // Lists the folder at path, taken relative to the open folder parentFd (the fd() of
    // another listing). With followLink false a symbolic link at path itself is not
    // opened. Returns false, with no entries, when the folder cannot be opened or read
    // (missing, not a folder, no permission). With keepOpen the folder stays open as
    // fd() until close() or the next read(), so that what lies in it can be opened
    // relative to it.
    bool read(int parentFd, const char* path, bool followLink, bool keepOpen);
    // The same for a path taken as it is: absolute, or relative to the working folder.
    bool read(const char* path, bool followLink, bool keepOpen);
    const std::vector<Entry>& entries() const { return list; }
    // The folder's modification time in nanoseconds as it was just before its entries
    // were read (0 when the last read() failed). Adding, removing or renaming an entry
    // changes it, so it tells cheaply whether a listing is still current.
    std::int64_t stamp() const { return modified; }
    // The open folder, or -1.
    int fd() const { return openFd; }
    void close();

private:
    std::vector<Entry> list;
    std::string names; // the entries' names, each ending in a NUL byte
    std::vector<size_t> nameOffsets;
    std::vector<char> buffer; // what the kernel writes the raw entries into
    int openFd = -1;
    std::int64_t modified = 0;
    static constexpr size_t bufferSize = 64 * 1024;
};
