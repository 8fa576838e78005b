// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/directorylisting.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether a symbolic link points at a folder. The link's own flags are already known;
// only the target is looked at.
void resolveLink(int dirFd, const char* name, DirectoryListing::Entry& entry)
{
    struct stat target;
    entry.isSymbolicLink = true;
    if (::fstatat(dirFd, name, &target, 0) == 0) {
        entry.flagsRead = true;
        entry.isDirectory = S_ISDIR(target.st_mode);
        return;
    }
    // A link to nothing, or a loop of links, names nothing that could be opened. Any
    // other failure (say, no search right on the way to the target) leaves the target
    // unknown, and the entry is then taken for a file.
    entry.isDanglingLink = errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
    entry.flagsRead = entry.isDanglingLink;
}

} // namespace

void DirectoryListing::close()
{
    if (openFd >= 0)
        ::close(openFd);
    openFd = -1;
}

bool DirectoryListing::read(const char* path, bool followLink, bool keepOpen)
{
    return read(AT_FDCWD, path, followLink, keepOpen);
}

bool DirectoryListing::read(int parentFd, const char* path, bool followLink, bool keepOpen)
{
    close();
    list.clear();
    names.clear();
    nameOffsets.clear();
    modified = 0;

    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    int fd;
    do
        fd = ::openat(parentFd, path, flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // Before the entries: a change made while they are read then shows as a newer stamp.
    if (struct stat own; ::fstat(fd, &own) == 0)
        modified = std::int64_t(own.st_mtim.tv_sec) * 1000000000 + own.st_mtim.tv_nsec;

    // getdents64() straight into a buffer of our own: opendir() would add an fstat(),
    // an fcntl() and a buffer allocation for every folder.
    if (buffer.empty())
        buffer.resize(bufferSize);
    bool failed = false;
    for (;;) {
        const ssize_t filled = ::getdents64(fd, buffer.data(), buffer.size());
        if (filled < 0 && errno == EINTR)
            continue;
        if (filled <= 0) {
            failed = filled < 0;
            break;
        }
        for (ssize_t pos = 0; pos < filled;) {
            const auto* ent = reinterpret_cast<const dirent64*>(buffer.data() + pos);
            pos += ent->d_reclen;
            if (ent->d_name[0] == '.')
                continue;
            Entry entry;
            switch (ent->d_type) {
            case DT_DIR:
                entry.flagsRead = true;
                entry.isDirectory = true;
                break;
            case DT_LNK:
                resolveLink(fd, ent->d_name, entry);
                break;
            case DT_UNKNOWN: {
                // Some file systems do not fill in d_type.
                struct stat own;
                if (::fstatat(fd, ent->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0)
                    break;
                if (S_ISLNK(own.st_mode)) {
                    resolveLink(fd, ent->d_name, entry);
                } else {
                    entry.flagsRead = true;
                    entry.isDirectory = S_ISDIR(own.st_mode);
                }
                break;
            }
            default:
                entry.flagsRead = true;
                break;
            }
            // Offsets for now: the name buffer may move while it grows.
            nameOffsets.push_back(names.size());
            names.append(ent->d_name, std::strlen(ent->d_name) + 1);
            list.push_back(entry);
        }
    }
    if (keepOpen && !failed)
        openFd = fd;
    else
        ::close(fd);
    if (failed) {
        list.clear();
        modified = 0;
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const char* name = names.data() + nameOffsets[i];
        list[i].name = std::string_view(name, std::strlen(name));
    }
    return true;
}
