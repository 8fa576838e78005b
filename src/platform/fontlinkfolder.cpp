// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontlinkfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype hashHexLength = 16;
// Fewer buckets make each rescan bigger; more make a large batch slower, since every
// bucket cache written costs about a millisecond on top of scanning its fonts. With 64,
// a batch of a thousand fonts costs what one scan of them in a single folder costs, and
// a single change in a library of 30,000 active fonts rescans about 500 of them.
constexpr int bucketCount = 64;
// Longest extension kept when a name has to be shortened; a longer "extension" is just
// part of the name.
constexpr qsizetype longestKeptExtension = 16;
const char temporaryPrefix[] = ".quillery-new-";

QByteArray pathHash(const QString& fontPath)
{
    return QCryptographicHash::hash(QFile::encodeName(fontPath), QCryptographicHash::Sha1);
}

QString withoutControlCharacters(QString name)
{
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    return name;
}

// The longest prefix of `text` whose UTF-8 form has at most `bytes` bytes; surrogate
// pairs stay together.
QString utf8Prefix(const QString& text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        qsizetype units = 1;
        qsizetype size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            units = 2;
            size = 4;
        }
        if (used + size > bytes)
            break;
        used += size;
        i += units;
    }
    return text.left(i);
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
    const QByteArray name = QFile::encodeName(path);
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

QByteArray readLink(const QByteArray& linkPath, int* error)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(linkPath.constData(), target.data(), size_t(target.size()));
        if (n < 0) {
            *error = errno;
            return {};
        }
        if (n < target.size()) {
            target.truncate(n);
            *error = 0;
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

FontLinkFolder::FontLinkFolder(QString userFontDirectory)
    : fontDirectory(QDir::cleanPath(userFontDirectory))
    , rootDirectory(fontDirectory + QStringLiteral("/Quillery"))
{
}

QString FontLinkFolder::bucketFor(const QString& fontPath) const
{
    const auto bucket = static_cast<unsigned char>(pathHash(fontPath).at(0)) % bucketCount;
    return rootDirectory + u'/' + QStringLiteral("%1").arg(bucket, 2, 16, QChar(u'0'));
}

QString FontLinkFolder::linkFor(const QString& fontPath) const
{
    return bucketFor(fontPath) + u'/' + linkNameFor(fontPath);
}

QString FontLinkFolder::linkNameFor(const QString& fontPath)
{
    const QString prefix = QString::fromLatin1(pathHash(fontPath).toHex().left(hashHexLength)) + u'-';
    const qsizetype slash = fontPath.lastIndexOf(u'/');
    QString base = withoutControlCharacters(fontPath.mid(slash + 1));
    const qsizetype room = NAME_MAX - prefix.size();
    if (base.toUtf8().size() <= room)
        return prefix + base;

    QString extension;
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0 && base.size() - dot <= longestKeptExtension + 1) {
        extension = base.mid(dot);
        base.truncate(dot);
    }
    return prefix + utf8Prefix(base, room - extension.toUtf8().size()) + extension;
}

FontLinkFolder::LinkState FontLinkFolder::stateOf(const QString& fontPath, int* error) const
{
    *error = 0;
    const QByteArray linkPath = QFile::encodeName(linkFor(fontPath));
    struct stat st {};
    if (::lstat(linkPath.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return LinkState::absent;
        *error = errno;
        return LinkState::absent;
    }
    if (!S_ISLNK(st.st_mode))
        return LinkState::notALink;
    const QByteArray target = readLink(linkPath, error);
    if (*error)
        return LinkState::absent;
    return target == QFile::encodeName(fontPath) ? LinkState::ours : LinkState::elsewhere;
}

int FontLinkFolder::ensureBucket(const QString& fontPath, QStringList* changedFolders) const
{
    // The user font directory may be missing entirely (no user has ever installed a
    // font); its own parent is not a font folder, so creating it changes no font cache.
    if (const int error = makePath(QFile::encodeName(fontDirectory)))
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

int FontLinkFolder::link(const QString& fontPath) const
{
    const QByteArray target = QFile::encodeName(fontPath);
    const QByteArray linkPath = QFile::encodeName(linkFor(fontPath));
    if (::symlink(target.constData(), linkPath.constData()) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;

    // Something is in the way. Only a symbolic link may be replaced, and rename() does
    // that in one step, so the old link's font never disappears in between.
    struct stat st {};
    if (::lstat(linkPath.constData(), &st) != 0)
        return errno;
    if (!S_ISLNK(st.st_mode))
        return EEXIST;
    const QByteArray temporary = QFile::encodeName(bucketFor(fontPath)) + '/' + temporaryPrefix
        + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    if (::symlink(target.constData(), temporary.constData()) != 0)
        return errno;
    if (::rename(temporary.constData(), linkPath.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return error;
    }
    return 0;
}

int FontLinkFolder::unlink(const QString& fontPath) const
{
    const QByteArray linkPath = QFile::encodeName(linkFor(fontPath));
    struct stat st {};
    if (::lstat(linkPath.constData(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode))
        return EEXIST;
    return ::unlink(linkPath.constData()) == 0 ? 0 : errno;
}

QStringList FontLinkFolder::buckets() const
{
    QStringList result;
    const QByteArray root = QFile::encodeName(rootDirectory);
    if (checkRealDirectory(root) != 0)
        return result;
    DIR* dir = ::opendir(root.constData());
    if (!dir)
        return result;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray path = root + '/' + entry->d_name;
        if (checkRealDirectory(path) == 0)
            result.append(QFile::decodeName(path));
    }
    ::closedir(dir);
    result.sort();
    return result;
}

QStringList FontLinkFolder::removeStaleLinks() const
{
    QStringList changed;
    for (const QString& bucket : buckets()) {
        const QByteArray bucketPath = QFile::encodeName(bucket);
        DIR* dir = ::opendir(bucketPath.constData());
        if (!dir)
            continue;
        bool removed = false;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QByteArray path = bucketPath + '/' + name;
            struct stat st {};
            if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
                continue;
            bool stale = name.startsWith(temporaryPrefix);
            if (!stale && ::stat(path.constData(), &st) != 0)
                stale = errno == ENOENT || errno == ENOTDIR;
            if (stale && ::unlink(path.constData()) == 0)
                removed = true;
        }
        ::closedir(dir);
        if (removed)
            changed.append(bucket);
    }
    return changed;
}

bool FontLinkFolder::removeIfEmpty(const QString& bucket) const
{
    // rmdir() removes nothing but an empty folder, so this cannot lose a file.
    return ::rmdir(QFile::encodeName(bucket).constData()) == 0;
}
