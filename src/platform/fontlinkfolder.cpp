// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontlinkfolder.h"

#include "model/counttext.h"
#include "platform/console.h"
#include "platform/directorylisting.h"
#include "platform/fontentry.h"
#include "platform/fontlinkname.h"
#include "platform/systemfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fewer buckets make each rescan bigger; more make a large batch slower, since every
// bucket cache written costs about a millisecond on top of scanning its fonts. With 64,
// a batch of a thousand fonts costs what one scan of them in a single folder costs, and
// a single change in a library of 30,000 active fonts rescans about 500 of them.
constexpr int bucketCount = 64;
// Entries being made to replace another. Not hidden, so that the folder listing sees a
// leftover of an interrupted replacement and removes it.
const char temporaryPrefix[] = "quillery-new-";

QByteArray temporaryName()
{
    return temporaryPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

bool isGone(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Whether the kernel will likely let us hard-link the font into `folder`: the same file
// system, and a file that protected_hardlinks lets this user link (one of our own, or
// one we may read and write). Asking first keeps a refused attempt from being retried
// at every start.
bool mayHardLink(const QString& fontPath, const QByteArray& folder)
{
    const QByteArray path = SystemFiles::encodePath(fontPath);
    struct stat font {}, here {};
    if (::stat(path.constData(), &font) != 0 || ::stat(folder.constData(), &here) != 0
        || font.st_dev != here.st_dev)
        return false;
    return ::geteuid() == 0 || font.st_uid == ::geteuid() || ::access(path.constData(), R_OK | W_OK) == 0;
}

FontLinkRecord::Entry entryFor(const QString& fontPath, FontLinkRecord::Kind kind, const struct stat& st)
{
    return {fontPath, kind, st.st_dev, st.st_ino, qint64(st.st_size),
            SystemFiles::modifiedNanoseconds(st)};
}

// lstat that refuses anything but a real folder: a symbolic link on the way could send
// our links, and our removals, outside the folder we own.
int checkRealDirectory(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int makeDirectory(const QString& path, bool* created)
{
    const QByteArray name = SystemFiles::encodePath(path);
    *created = false;
    if (::mkdir(name.constData(), 0755) == 0) {
        *created = true;
        return 0;
    }
    if (errno != EEXIST)
        return errno;
    return checkRealDirectory(name);
}

// mkdir -p, reporting the errno of the step that failed.
int makePath(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0) {
        if (const int error = makePath(path.left(slash)))
            return error;
    }
    if (::mkdir(path.constData(), 0755) == 0 || errno == EEXIST)
        return 0;
    return errno;
}

} // namespace

struct FontLinkFolder::Owned
{
    QString source;
    Kind kind = Kind::symbolicLink;
    struct stat entry {};
    const FontLinkRecord::Entry* recorded = nullptr;
};

FontLinkFolder::FontLinkFolder(QString userFontDirectory, QString recordFile)
    : fontDirectory(QDir::cleanPath(userFontDirectory))
    , rootDirectory(fontDirectory + QStringLiteral("/Quillery"))
    , entries(std::move(recordFile))
{
    entries.load();
    // Entries with no list at all (deleted, or never saved by an older version) are as
    // unknown as those of a list that cannot be read.
    recoveryPending = entries.wasLost()
        || (!SystemFiles::exists(entries.file()) && !buckets().isEmpty());
}

QString FontLinkFolder::bucketFor(const QString& fontPath) const
{
    const int bucket = FontLinkName::bucketOf(fontPath, bucketCount);
    return rootDirectory + u'/' + QStringLiteral("%1").arg(bucket, 2, 16, QChar(u'0'));
}

QString FontLinkFolder::linkFor(const QString& fontPath) const
{
    return bucketFor(fontPath) + u'/' + linkNameFor(fontPath);
}

QString FontLinkFolder::linkNameFor(const QString& fontPath)
{
    return FontLinkName::entryName(fontPath);
}

QString FontLinkFolder::keyFor(const QString& fontPath) const
{
    return linkFor(fontPath).mid(rootDirectory.size() + 1);
}

bool FontLinkFolder::owned(const QByteArray& entryPath, const QString& key, Owned* owner) const
{
    if (::lstat(entryPath.constData(), &owner->entry) != 0)
        return false;
    owner->recorded = entries.find(key);
    const FontLinkRecord::Entry* recorded = owner->recorded;
    if (S_ISLNK(owner->entry.st_mode)) {
        // Ours only where the record made one for the very font it points at: the
        // record may name another kind for it when a change into a hard link was cut
        // short. A link the user made at this name is theirs.
        int error = 0;
        const QByteArray target = FontEntry::readSymbolicLink(entryPath, &error);
        owner->source = SystemFiles::decodePath(target);
        owner->kind = Kind::symbolicLink;
        return !error && recorded && recorded->source == owner->source;
    }
    if (!S_ISREG(owner->entry.st_mode))
        return false;
    if (recorded && recorded->kind == Kind::hardLink && recorded->device == owner->entry.st_dev
        && recorded->inode == owner->entry.st_ino) {
        owner->source = recorded->source;
        owner->kind = Kind::hardLink;
        return true;
    }
    // A hard link the record does not name cannot be told from the user's own link to
    // the same file; only a lost record's recovery in check() may adopt one.
    const QByteArray mark = FontEntry::sourceMark(entryPath);
    if (mark.isEmpty())
        return false;
    owner->source = SystemFiles::decodePath(mark);
    owner->kind = Kind::clone;
    return true;
}

bool FontLinkFolder::adopt(const QByteArray& entryPath, const QString& key, const QString& fontPath)
{
    struct stat entry {};
    if (::lstat(entryPath.constData(), &entry) != 0)
        return false;
    struct stat font {};
    const bool fontThere = ::stat(SystemFiles::encodePath(fontPath).constData(), &font) == 0;
    if (S_ISLNK(entry.st_mode)) {
        int error = 0;
        if (FontEntry::readSymbolicLink(entryPath, &error) != SystemFiles::encodePath(fontPath) || error)
            return false;
        entries.note(key, fontThere ? entryFor(fontPath, Kind::symbolicLink, font)
                                    : FontLinkRecord::Entry{fontPath, Kind::symbolicLink});
        return true;
    }
    if (!S_ISREG(entry.st_mode) || !fontThere || font.st_dev != entry.st_dev || font.st_ino != entry.st_ino)
        return false;
    entries.note(key, entryFor(fontPath, Kind::hardLink, font));
    return true;
}

bool FontLinkFolder::isCurrent(const Owned& owner, const QByteArray& entryPath) const
{
    if (owner.kind == Kind::symbolicLink)
        return !isGone(entryPath);
    struct stat st {};
    if (::stat(SystemFiles::encodePath(owner.source).constData(), &st) != 0)
        return !(errno == ENOENT || errno == ENOTDIR);
    if (owner.kind == Kind::hardLink)
        return st.st_dev == owner.entry.st_dev && st.st_ino == owner.entry.st_ino;
    // A clone keeps the bytes it was made from; the font as it was then is in the record.
    return owner.recorded && *owner.recorded == entryFor(owner.source, Kind::clone, st);
}

FontLinkFolder::LinkState FontLinkFolder::stateOf(const QString& fontPath, int* error) const
{
    *error = 0;
    const QByteArray entryPath = SystemFiles::encodePath(linkFor(fontPath));
    struct stat st {};
    if (::lstat(entryPath.constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            *error = errno;
        return LinkState::absent;
    }
    Owned owner;
    if (!owned(entryPath, keyFor(fontPath), &owner))
        return LinkState::notOurs;
    if (owner.source != fontPath)
        return LinkState::elsewhere;
    // A symbolic link shows the font as it is now; a gone font is the caller's to find.
    if (owner.kind == Kind::symbolicLink)
        return LinkState::ours;
    return isCurrent(owner, entryPath) ? LinkState::ours : LinkState::stale;
}

int FontLinkFolder::ensureBucket(const QString& fontPath, QStringList* changedFolders) const
{
    // The user font directory may be missing entirely (no user has ever installed a
    // font); its own parent is not a font folder, so creating it changes no font cache.
    if (const int error = makePath(SystemFiles::encodePath(fontDirectory)))
        return error;
    bool created = false;
    if (const int error = makeDirectory(rootDirectory, &created))
        return error;
    if (created)
        changedFolders->append(fontDirectory);
    if (const int error = makeDirectory(bucketFor(fontPath), &created))
        return error;
    if (created)
        changedFolders->append(rootDirectory);
    return 0;
}

int FontLinkFolder::link(const QString& fontPath, Kind* made, Kind lastResort)
{
    const QByteArray source = SystemFiles::encodePath(fontPath);
    const QString key = keyFor(fontPath);
    const QString bucket = bucketFor(fontPath);
    const QByteArray entryPath = SystemFiles::encodePath(linkFor(fontPath));
    struct stat existing {};
    bool replacing = false;
    if (::lstat(entryPath.constData(), &existing) == 0) {
        Owned owner;
        if (!owned(entryPath, key, &owner))
            return EEXIST;
        replacing = true;
    } else if (errno != ENOENT) {
        return errno;
    }

    errno = 0;
    const std::optional<int> opened = SystemFiles::openRegularFile(fontPath);
    if (!opened)
        return errno ? errno : EINVAL;
    const int fd = *opened;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    const std::optional<FontLinkRecord::Entry> previous =
        entries.find(key) ? std::optional(*entries.find(key)) : std::nullopt;

    // Each kind is made where nobody looks yet when it replaces an entry (or, for a
    // clone, until it carries its mark), then renamed over the entry in one step. The
    // record names both places before anything is made there.
    const auto attempt = [&](Kind kind, const auto& make) {
        const QByteArray temporary = temporaryName();
        const bool direct = !replacing && kind != Kind::clone;
        const QByteArray target = direct ? entryPath : SystemFiles::encodePath(bucket) + '/' + temporary;
        const QString temporaryKey = key.left(key.indexOf(u'/') + 1) + QString::fromLatin1(temporary);
        const FontLinkRecord::Entry entry = entryFor(fontPath, kind, st);
        bool noted = entries.note(key, entry);
        if (!direct)
            noted = entries.note(temporaryKey, entry) && noted;
        // Only the record tells a hard link of ours from the user's own file.
        int error = !noted && kind == Kind::hardLink ? EPERM : make(target);
        if (!error && !direct && ::rename(target.constData(), entryPath.constData()) != 0) {
            error = errno;
            ::unlink(target.constData());
        }
        if (!direct)
            entries.forget(temporaryKey);
        if (!error && made)
            *made = kind;
        return error;
    };
    // Neither a hard link nor a clone reaches across file systems; not trying them
    // spares the record notes about entries that are never made.
    struct stat folder {};
    const bool sameFileSystem =
        ::stat(SystemFiles::encodePath(bucket).constData(), &folder) == 0 && folder.st_dev == st.st_dev;
    int error = EXDEV;
    if (sameFileSystem) {
        error = attempt(Kind::hardLink, [&](const QByteArray& target) {
            return FontEntry::makeHardLink(fd, source, target);
        });
    }
    if (error && sameFileSystem && lastResort != Kind::hardLink) {
        error = attempt(Kind::clone, [&](const QByteArray& target) {
            return FontEntry::makeClone(fd, source, target);
        });
    }
    if (error && lastResort == Kind::symbolicLink) {
        error = attempt(Kind::symbolicLink, [&](const QByteArray& target) {
            return FontEntry::makeSymbolicLink(source, target);
        });
    }
    ::close(fd);
    if (error) {
        if (previous)
            entries.note(key, *previous);
        else
            entries.forget(key);
    }
    return error;
}

int FontLinkFolder::unlink(const QString& fontPath)
{
    const QString key = keyFor(fontPath);
    const QByteArray entryPath = SystemFiles::encodePath(linkFor(fontPath));
    struct stat st {};
    if (::lstat(entryPath.constData(), &st) != 0) {
        if (errno != ENOENT)
            return errno;
        entries.forget(key);
        return 0;
    }
    Owned owner;
    if (!owned(entryPath, key, &owner))
        return EEXIST;
    if (::unlink(entryPath.constData()) != 0)
        return errno;
    entries.forget(key);
    return 0;
}

QStringList FontLinkFolder::buckets() const
{
    QStringList result;
    DirectoryListing listing;
    if (!listing.read(SystemFiles::encodePath(rootDirectory).constData(), false, false))
        return result;
    for (const DirectoryListing::Entry& entry : listing.entries()) {
        if (entry.isDirectory && !entry.isSymbolicLink)
            result.append(rootDirectory + u'/' + SystemFiles::decodePath(QByteArray(entry.name.data(), qsizetype(entry.name.size()))));
    }
    result.sort();
    return result;
}

QStringList FontLinkFolder::check(const QSet<QString>* keepOnly)
{
    QStringList changed;
    QSet<QString> seen;
    // With the record lost, an entry is ours only if it sits at the place of a font the
    // caller names and still is that font (its inode, or a link to it). Anything else
    // is left alone and counted.
    QHash<QString, QString> fontAtKey;
    const bool recovering = recoveryPending && keepOnly;
    if (recovering) {
        fontAtKey.reserve(keepOnly->size());
        for (const QString& font : *keepOnly)
            fontAtKey.insert(keyFor(font), font);
    }
    qsizetype undecided = 0;
    DirectoryListing listing;
    for (const QString& bucket : buckets()) {
        const QByteArray bucketPath = SystemFiles::encodePath(bucket);
        if (!listing.read(bucketPath.constData(), false, false))
            continue;
        const QString bucketName = bucket.mid(rootDirectory.size() + 1);
        bool touched = false;
        for (const DirectoryListing::Entry& listed : listing.entries()) {
            const QByteArray name(listed.name.data(), qsizetype(listed.name.size()));
            const QString entryName = SystemFiles::decodePath(name);
            const QString key = bucketName + u'/' + entryName;
            seen.insert(key);
            const QByteArray path = bucketPath + '/' + name;
            Owned owner;
            if (!owned(path, key, &owner)) {
                const auto font = fontAtKey.constFind(key);
                if (recovering && (font == fontAtKey.cend() || !adopt(path, key, *font)))
                    ++undecided;
                if (!recovering || !owned(path, key, &owner))
                    continue;
            }
            const bool atItsPlace = linkFor(owner.source) == bucket + u'/' + entryName;
            const bool unwanted = keepOnly && !keepOnly->contains(owner.source);
            bool remove = name.startsWith(temporaryPrefix);
            if (owner.kind == Kind::symbolicLink) {
                // A symbolic link not at its font's place is not one we made; it only
                // goes once it dangles, as it always has.
                remove = remove || isGone(path) || (unwanted && atItsPlace);
                // One made by an earlier version, or while the font was out of reach,
                // becomes a hard link when it can, so sandboxed readers see the font.
                // Only a hard link is tried: it leaves the folder as it was when
                // refused, where a failed clone would change it at every start.
                if (!remove && atItsPlace && mayHardLink(owner.source, bucketPath)
                    && link(owner.source, nullptr, Kind::hardLink) == 0)
                    touched = true;
            } else {
                remove = remove || !atItsPlace || unwanted || isGone(SystemFiles::encodePath(owner.source));
                // A replaced font is shown again; if it can no longer be linked, the old
                // bytes must not stay visible either.
                if (!remove && !isCurrent(owner, path)) {
                    remove = link(owner.source) != 0;
                    touched = true;
                }
            }
            if (remove && ::unlink(path.constData()) == 0) {
                entries.forget(key);
                touched = true;
            }
        }
        if (touched)
            changed.append(bucket);
    }
    const QStringList known = entries.entries().keys();
    for (const QString& key : known) {
        if (!seen.contains(key))
            entries.forget(key);
    }
    if (recovering) {
        recoveryPending = false;
        if (undecided > 0)
            Console::reportFailure(
                QCoreApplication::translate("FontLinkFolder", "Could not tell which font entries are Quillery's own: "),
                CountText::withEnglishPlural(QCoreApplication::translate("FontLinkFolder",
                                                                         "%n in %1 {was left as it is|were left as they are}",
                                                                         nullptr, int(undecided)),
                                             undecided)
                    .arg(rootDirectory));
    }
    return changed;
}

bool FontLinkFolder::removeIfEmpty(const QString& bucket) const
{
    // rmdir() removes nothing but an empty folder, so this cannot lose a file.
    return ::rmdir(SystemFiles::encodePath(bucket).constData()) == 0;
}

QString FontLinkFolder::saveRecord(bool evenIfShort)
{
    QString error;
    if (evenIfShort ? entries.hasUnsavedChanges() : entries.isWorthSaving())
        entries.save(&error);
    return error;
}
