// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontdropcopy.h"

#include "model/fileurl.h"
#include "model/fontnode.h"
#include "platform/systemfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FontDropCopy {

namespace {

// The returned array owns the bytes, so a pointer taken from native(x).constData() is valid just
// until the end of the full expression; keep the array in a variable when the bytes are needed
// longer.
QByteArray native(const QString& path)
{
    return SystemFiles::encodePath(path);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("FontDropCopy", text);
}

bool exists(const QString& path)
{
    // lstat does not follow links, so a dangling symbolic link still counts as a taken name. A
    // failure for another reason also reads as "not there"; the rename that follows then reports
    // the real error.
    struct stat info;
    return ::lstat(native(path).constData(), &info) == 0;
}

// rename() that fails with EEXIST instead of replacing what is at to.
int renameNoReplace(const QString& from, const QString& to)
{
    // EEXIST and EXDEV must reach the callers through errno unchanged: settle() retries on the
    // first, and dropInto() and moveTo() switch to copying on the second.
    const int result = ::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE);
    if (result == 0 || errno != EINVAL)
        return result;
    // File systems without the flag: a hard link cannot replace either. Folders cannot
    // be linked; for those a check just before the rename has to do.
    struct stat info;
    if (::lstat(native(from).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        if (exists(to)) {
            errno = EEXIST;
            return -1;
        }
        return ::rename(native(from).constData(), native(to).constData());
    }
    // link() fails with EEXIST when the name is taken, which gives the same answer as the flag.
    // Between the two calls the file has both names, so a crash here loses nothing.
    if (::link(native(from).constData(), native(to).constData()) != 0)
        return -1;
    return ::unlink(native(from).constData());
}

// Makes the folder's entries (a rename or a new file in it) as durable as the files'
// bytes: before a moved original goes, its copy must survive a crash by name too.
bool syncFolder(const QString& folder, QString& problem)
{
    // The descriptor is needed just for the sync; O_DIRECTORY makes the open fail if the path is
    // not a folder.
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = SystemFiles::errorText(errno);
        return false;
    }
    const bool synced = SystemFiles::syncToDisk(fd, &problem);
    ::close(fd);
    return synced;
}

// Renames from into folder under name or the next free numbered name.
QString settle(const QString& from, const QString& folder, const QString& name, bool isDirectory, QString& problem)
{
    // freeName() looks first and the rename decides. If another program takes "Serif (2).ttf"
    // between the two, the rename gives EEXIST and the next round looks again, finding perhaps
    // "Serif (3).ttf". The limit keeps a steady race from looping forever.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString to = FileUrl::appending(folder, freeName(folder, name, isDirectory));
        if (renameNoReplace(from, to) == 0)
            return to;
        if (errno != EEXIST) {
            problem = SystemFiles::errorText(errno);
            return {};
        }
    }
    problem = SystemFiles::errorText(EEXIST);
    return {};
}

// A hidden name in folder for a copy in progress; the scanner skips hidden entries.
QString temporaryName(const QString& folder, const QString& name)
{
    return FileUrl::appending(folder, QStringLiteral(".") + name + QStringLiteral(".quillery-drop-XXXXXX"));
}

// Appends the bytes of from to the open descriptor to and syncs them to disk before reporting
// success. The caller keeps ownership of to and must close it on either result.
bool copyContents(const QString& from, int to, QString& problem)
{
    const std::optional<int> opened = SystemFiles::openRegularFile(from, nullptr, &problem);
    if (!opened)
        return false;
    // From here on errors leave the loop with ok = false instead of returning, so that this
    // descriptor is closed on each path.
    const int in = *opened;
    char buffer[256 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = SystemFiles::errorText(errno);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // write() may accept fewer bytes than asked. With got = 262144 and a first write of
        // 100000, the next round writes the remaining 162144 from offset 100000.
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(to, buffer + written, size_t(got - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = SystemFiles::errorText(errno);
                ok = false;
                break;
            }
            written += n;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (ok && !SystemFiles::syncToDisk(to, &problem))
        ok = false;
    return ok;
}

// Copies a file to a new temporary file in folder; returns its path, or empty.
QString copyToTemporary(const QString& from, const QString& folder, const QString& name, QString& problem)
{
    // mkstemp() replaces the X characters in this buffer, so afterwards pattern holds the real
    // path and is what the later unlink and chmod calls use. The file starts out readable by its
    // owner alone and gets mode 0644 once its contents are whole.
    QByteArray pattern = native(temporaryName(folder, name));
    const int out = ::mkstemp(pattern.data());
    if (out < 0) {
        problem = SystemFiles::errorText(errno);
        return {};
    }
    const QString temporary = SystemFiles::decodePath(pattern);
    const bool copied = copyContents(from, out, problem);
    // Closing can report a late write error, which also makes the copy a failure. When the copy
    // had already failed, its own reason in problem is kept.
    if (::close(out) != 0 && copied) {
        problem = SystemFiles::errorText(errno);
        ::unlink(pattern.constData());
        return {};
    }
    if (!copied) {
        ::unlink(pattern.constData());
        return {};
    }
    ::chmod(pattern.constData(), 0644);
    return temporary;
}

// Fills the existing folder to with a copy of what from holds.
bool copyTree(const QString& from, const QString& to, QString& problem)
{
    const QDir source(from);
    if (!source.exists()) {
        problem = SystemFiles::errorText(ENOENT);
        return false;
    }
    // Hidden and System are asked for so that dot files and special entries are listed too, not
    // silently left out of the copy.
    const QFileInfoList entries = source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Tested before isDir(), which follows links: a link pointing back to a parent folder
        // would otherwise recurse without end.
        if (entry.isSymLink())
            continue;
        const QString target = FileUrl::appending(to, entry.fileName());
        if (entry.isDir()) {
            if (::mkdir(native(target).constData(), 0755) != 0) {
                problem = SystemFiles::errorText(errno);
                return false;
            }
            if (!copyTree(entry.filePath(), target, problem))
                return false;
            continue;
        }
        // O_EXCL refuses a name that already exists in the new folder, so an entry cannot
        // overwrite another one.
        const int out = ::open(native(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0) {
            problem = SystemFiles::errorText(errno);
            return false;
        }
        const bool copied = copyContents(entry.filePath(), out, problem);
        ::close(out);
        if (!copied)
            return false;
    }
    // Each subfolder syncs itself at the end of its own call, so names become durable from the
    // innermost folder outwards. After a failure the partial tree stays for copyBeside() to
    // remove.
    return syncFolder(to, problem);
}

// A whole copy of item under a hidden temporary name in folder; empty on failure, when
// nothing of it is left.
QString copyBeside(const QString& item, const QString& folder, const QString& name, bool isDirectory, QString& problem)
{
    if (!isDirectory)
        return copyToTemporary(item, folder, name, problem);
    // As with mkstemp(), the buffer receives the final name. The new folder is private to its
    // owner until the chmod below opens it to 0755.
    QByteArray pattern = native(temporaryName(folder, name));
    if (!::mkdtemp(pattern.data())) {
        problem = SystemFiles::errorText(errno);
        return {};
    }
    const QString temporary = SystemFiles::decodePath(pattern);
    ::chmod(pattern.constData(), 0755);
    if (copyTree(item, temporary, problem))
        return temporary;
    QDir(temporary).removeRecursively();
    return {};
}

void removeTemporary(const QString& temporary, bool isDirectory)
{
    if (isDirectory)
        QDir(temporary).removeRecursively();
    else
        ::unlink(native(temporary).constData());
}

bool removeOriginal(const QString& item, bool isDirectory)
{
    return isDirectory ? QDir(item).removeRecursively() : QFile::remove(item);
}

bool isInside(const QString& path, const QString& folder)
{
    // The slash keeps siblings apart: "/f/Sans" contains "/f/Sans/Old" but not "/f/Sans Pro". The
    // comparison is purely textual.
    return folder == path || folder.startsWith(path.endsWith(u'/') ? path : path + u'/');
}

} // namespace

QString freeName(const QString& folder, const QString& name, bool isDirectory)
{
    if (!exists(FileUrl::appending(folder, name)))
        return name;
    // A dot at position 0 does not start an extension: "Serif.ttf" gives "Serif (2).ttf", ".fonts"
    // gives ".fonts (2)", and a folder "Sans.v2" gives "Sans.v2 (2)".
    const qsizetype dot = isDirectory ? -1 : name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.first(dot) : name;
    const QString extension = dot > 0 ? name.sliced(dot) : QString();
    // The answer holds just for the moment of the check, so a caller must still rename without
    // replacing.
    for (int number = 2;; ++number) {
        const QString candidate = stem + QStringLiteral(" (") + QString::number(number) + u')' + extension;
        if (!exists(FileUrl::appending(folder, candidate)))
            return candidate;
    }
}

Outcome dropInto(const QString& item, const QString& folder, bool move)
{
    struct stat info;
    if (::stat(native(item).constData(), &info) != 0)
        return {{}, SystemFiles::errorText(errno)};
    const bool isDirectory = S_ISDIR(info.st_mode);
    const QString name = FileUrl::lastComponent(item);
    if (!isDirectory && !FontNode::fromPath(item, false).isFont())
        return {{}, tr("Not a font file")};
    if (isDirectory && isInside(item, folder))
        return {{}, tr("A folder cannot go into itself")};
    // Without this the item would find its own name taken and be renamed to a numbered one. A copy
    // into the same folder does go on and gets such a number.
    if (move && FileUrl::deletingLastComponent(item) == folder)
        return {item, {}};

    QString problem;
    if (move) {
        const QString moved = settle(item, folder, name, isDirectory, problem);
        // settle() hands back text rather than an error number, so the cross-device case is
        // recognised by its message.
        if (!moved.isEmpty())
            return {moved, {}};
        // Another file system: copied, then the original goes.
        if (problem != SystemFiles::errorText(EXDEV))
            return {{}, problem};
        problem.clear();
    }

    // The temporary lies in the target folder itself, so the last step is a rename within one file
    // system and not another copy.
    const QString temporary = copyBeside(item, folder, name, isDirectory, problem);
    if (temporary.isEmpty())
        return {{}, problem};
    const QString made = settle(temporary, folder, name, isDirectory, problem);
    if (made.isEmpty()) {
        removeTemporary(temporary, isDirectory);
        return {{}, problem};
    }
    if (!move)
        return {made, {}};
    // From here the copy has its final name, so failures return both made and problem: the item
    // arrived, but the original was not cleanly removed.
    if (!syncFolder(folder, problem))
        return {made, tr("Copied, but the original was kept: ") + problem};
    if (!removeOriginal(item, isDirectory))
        return {made, tr("Copied, but the original could not be removed")};
    return {made, {}};
}

Outcome moveTo(const QString& item, const QString& to)
{
    if (renameNoReplace(item, to) == 0)
        return {to, {}};
    if (errno != EXDEV)
        return {{}, SystemFiles::errorText(errno)};
    // Another file system: copied beside the target, then the original goes.
    struct stat info;
    if (::lstat(native(item).constData(), &info) != 0)
        return {{}, SystemFiles::errorText(errno)};
    const bool isDirectory = S_ISDIR(info.st_mode);
    QString problem;
    const QString temporary = copyBeside(item, FileUrl::deletingLastComponent(to), FileUrl::lastComponent(to), isDirectory, problem);
    if (temporary.isEmpty())
        return {{}, problem};
    // Unlike settle(), this does not try another name: if to was taken during the copy, the
    // temporary is removed and the move fails with the original untouched.
    if (renameNoReplace(temporary, to) != 0) {
        problem = SystemFiles::errorText(errno);
        removeTemporary(temporary, isDirectory);
        return {{}, problem};
    }
    if (!syncFolder(FileUrl::deletingLastComponent(to), problem))
        return {to, tr("Copied, but the original was kept: ") + problem};
    if (!removeOriginal(item, isDirectory))
        return {to, tr("Copied, but the original could not be removed")};
    return {to, {}};
}

} // namespace FontDropCopy
