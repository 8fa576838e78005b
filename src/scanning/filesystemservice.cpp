// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/filesystemservice.h"

#include "model/fileurl.h"
#include "model/fontextensions.h"
#include "model/namecollator.h"
#include "platform/directorylisting.h"
#include "platform/systemfiles.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct NamedNode
{
    QStringView name; // points into node's id
    FontNode node;
};

bool isAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// An entry's name as text. A name that is not valid UTF-8 keeps its bytes through
// SystemFiles::decodePath(), so the path still names the file. name is reused from entry
// to entry, so that plain names cost no allocation.
void decodeName(std::string_view bytes, QString& name)
{
    if (!isAscii(bytes)) {
        name = SystemFiles::decodePath(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        return;
    }
    name.resize(qsizetype(bytes.size()));
    QChar* out = name.data();
    for (const char c : bytes)
        *out++ = QChar(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

// A sub-folder's path made in one allocation of exactly the right size: the scanner
// keeps it as the key of the folder's caches, so spare capacity would be kept too.
QString childPath(const QString& parent, QStringView name)
{
    const bool needsSlash = !parent.endsWith(u'/');
    const qsizetype nameStart = parent.size() + (needsSlash ? 1 : 0);
    QString path(nameStart + name.size(), Qt::Uninitialized);
    QChar* out = path.data();
    std::copy(parent.constBegin(), parent.constEnd(), out);
    if (needsSlash)
        out[parent.size()] = u'/';
    std::copy(name.begin(), name.end(), out + nameStart);
    return path;
}

// A quick look at the raw name so that most non-font files never become nodes. It must
// not reject a name that FontNode would take for a font, so anything that is not plain
// ASCII is left to FontNode's own rule.
bool mayBeFont(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > FontExtensions::longest)
        return false;
    if (!isAscii(ext))
        return true;
    return FontExtensions::matchesAscii(ext);
}

// Appends the nodes of from to to. Each copy bumps the node's reference count, and the
// nodes of a big sub-tree were made long ago and are no longer in the cache; the locked
// increment would wait for each of those misses in turn, so the nodes a little further
// on are fetched ahead.
void appendShared(QList<FontNode>& to, const QList<FontNode>& from)
{
    constexpr qsizetype batch = 8;
    constexpr qsizetype ahead = 2 * batch;
    const auto begin = from.constBegin();
    const qsizetype count = from.size();
    for (qsizetype i = 0; i < count; i += batch) {
        const qsizetype end = std::min(count, i + ahead + batch);
        for (qsizetype j = i + ahead; j < end; ++j)
            begin[j].prefetch();
        to.append(begin + i, begin + std::min(count, i + batch));
    }
}

// The display order of nodes, as indices: by name, localized and case-insensitive, and
// stable, so that names that compare equal keep the listing's order. Folders hold few
// entries, and for those a binary insertion sort needs the fewest comparisons, which
// are what costs here.
void sortByName(const QCollator& collator, const std::vector<NamedNode>& nodes, std::vector<size_t>& order)
{
    order.resize(nodes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto less = [&](size_t a, size_t b) { return collator.compare(nodes[a].name, nodes[b].name) < 0; };
    if (order.size() > 32) {
        std::stable_sort(order.begin(), order.end(), less);
        return;
    }
    for (auto it = order.begin() + (order.empty() ? 0 : 1); it != order.end(); ++it) {
        const size_t item = *it;
        // After every element that does not sort after it: that keeps the sort stable.
        const auto at = std::upper_bound(order.begin(), it, item, less);
        std::move_backward(at, it, it + 1);
        *at = item;
    }
}

} // namespace

// Scratch space of one preScan(), reused from folder to folder so that the walk
// allocates next to nothing besides what it keeps.
struct FileSystemService::Walk
{
    struct Level
    {
        DirectoryListing listing;
        std::vector<NamedNode> folders;
        std::vector<QList<FontNode>> folderFonts; // parallel to folders
        std::vector<NamedNode> files;
        std::vector<size_t> order;     // folders in display order
        std::vector<size_t> fileOrder; // files in display order
    };

    static constexpr size_t maxOpenDepth = 64;
    static constexpr qsizetype linearSearchLimit = 32;
    std::string nativePath; // the path of the folder being scanned, as the kernel takes it
    const char* entryName = nullptr; // its name in its parent's listing
    QString name; // the entry being classified, decoded
    // Folders modified after this time (nanoseconds) are stamped as needing another look.
    qint64 recentFrom = 0;
    std::vector<std::unique_ptr<Level>> levels;
    size_t depth = 0;
};

FileSystemService::FileSystemService(std::function<bool()> isCancelled)
    : isCancelledCheck(std::move(isCancelled))
    , collator(makeNameCollator())
{
}

void FileSystemService::preScan(const QUrl& root)
{
    if (frozen)
        return;
    const QString path = FileUrl::pathOf(root);
    if (preScannedRoots.contains(path))
        return;
    preScannedRoots.insert(path);
    Walk walk;
    walk.nativePath = SystemFiles::encodePath(path).toStdString();
    // File systems keep times in ticks of a few milliseconds; an entry added within the
    // tick of the listing would leave the stamp unchanged.
    walk.recentFrom = (QDateTime::currentMSecsSinceEpoch() - 2000) * 1000000;
    deepScan(walk, path, FontNode::fromPath(path, true), false);
}

void FileSystemService::recordExistence(const QUrl& url)
{
    if (!frozen)
        recordExistence(FileUrl::pathOf(url));
}

void FileSystemService::recordExistence(const QString& path)
{
    if (path.isEmpty())
        return;
    if (SystemFiles::exists(path))
        recordedPaths.insert(path);
}

QSet<QString> FileSystemService::existingOf(const QSet<QString>& paths)
{
    QSet<QString> existing;
    existing.reserve(paths.size());
    for (const QString& path : paths) {
        if (SystemFiles::exists(path))
            existing.insert(path);
    }
    return existing;
}

void FileSystemService::freeze()
{
    frozen = true;
    visitedDirectories = {};
    preScannedRoots = {};
}

// A folder is scanned in three steps: listing it, sorting its entries into sub-folders
// (scanned in turn), font files and the rest, and storing what it shows.
FileSystemService::ScanResult FileSystemService::deepScan(Walk& walk, const QString& path, const FontNode& node,
                                                          bool listedByParent)
{
    if (const auto it = folderCaches.constFind(path); it != folderCaches.cend())
        return {it->allFonts, it->containsFonts};
    if (cancelled())
        return {};
    // A folder that is being scanned cannot be reached again while it is (a child's path
    // is always longer than its parent's, and links to folders are not followed), so only
    // the abandoned ones need remembering: they are never scanned again by this scanner.
    if (visitedDirectories.contains(path))
        return {};
    // A sub-folder has just been seen in its parent's listing; only a root needs asking
    // about.
    if (!listedByParent)
        recordExistence(path);

    if (!listFolder(walk, listedByParent)) {
        folderCaches.insert(path, FolderCaches{});
        return {};
    }
    FolderCaches caches;
    if (!classifyEntries(walk, path, node, caches)) {
        // Abandoned: nothing is stored, and the folder is not scanned again.
        visitedDirectories.insert(path);
        return {};
    }
    return storeFolder(walk, path, std::move(caches));
}

bool FileSystemService::listFolder(Walk& walk, bool listedByParent)
{
    if (walk.levels.size() <= walk.depth)
        walk.levels.push_back(std::make_unique<Walk::Level>());
    Walk::Level& level = *walk.levels[walk.depth];
    // A sub-folder is opened relative to its parent, which stays open while its entries
    // are gone through; that spares the kernel a walk down the whole path. Beyond a depth
    // that no real library reaches, folders are opened by their full path instead, so
    // that the scan never holds many descriptors.
    const Walk::Level* parent = walk.depth > 0 ? walk.levels[walk.depth - 1].get() : nullptr;
    const bool relative = parent && parent->listing.fd() >= 0;
    const bool keepOpen = walk.depth < Walk::maxOpenDepth;
    // Below a root, a folder that was swapped for a symbolic link after its parent was
    // listed is not followed either.
    const bool listed = relative
        ? level.listing.read(parent->listing.fd(), walk.entryName, false, keepOpen)
        : level.listing.read(walk.nativePath.c_str(), !listedByParent, keepOpen);
    level.folders.clear();
    level.folderFonts.clear();
    level.files.clear();
    return listed;
}

bool FileSystemService::classifyEntries(Walk& walk, const QString& path, const FontNode& folder, FolderCaches& caches)
{
    Walk::Level& level = *walk.levels[walk.depth];
    const size_t nativeLength = walk.nativePath.size();
    const bool nativeNeedsSlash = nativeLength == 0 || walk.nativePath.back() != '/';
    for (const DirectoryListing::Entry& entry : level.listing.entries()) {
        // The flags came with the listing; this is the point after reading them.
        if (cancelled())
            return false;
        const bool isDirectory = entry.flagsRead && entry.isDirectory;
        if (isDirectory && entry.isSymbolicLink)
            continue;
        // A link to nothing names no file: it is neither shown nor counted as existing.
        if (entry.isDanglingLink)
            continue;
        decodeName(entry.name, walk.name);

        bool listedAsChild = false;
        if (isDirectory) {
            if (nativeNeedsSlash)
                walk.nativePath += '/';
            walk.nativePath += entry.name;
            walk.entryName = entry.name.data();
            FontNode node = FontNode::child(folder, walk.name, true);
            ++walk.depth;
            ScanResult sub = deepScan(walk, childPath(path, walk.name), node, true);
            --walk.depth;
            walk.nativePath.resize(nativeLength);
            if (sub.containsFonts) {
                const QStringView name = node.nameView();
                level.folders.push_back({name, std::move(node)});
                level.folderFonts.push_back(std::move(sub.allFonts));
                listedAsChild = true;
            }
        } else if (mayBeFont(entry.name) && FontNode::hasFontExtension(walk.name)) {
            FontNode node = FontNode::child(folder, walk.name, false);
            const QStringView name = node.nameView();
            level.files.push_back({name, std::move(node)});
            listedAsChild = true;
        }
        if (!listedAsChild) {
            if (caches.otherNames.isEmpty())
                caches.otherNames.append(u'/');
            caches.otherNames.append(walk.name);
            caches.otherNames.append(u'/');
            ++caches.otherCount;
        }
    }
    level.listing.close();
    return true;
}

FileSystemService::ScanResult FileSystemService::storeFolder(Walk& walk, const QString& path, FolderCaches caches)
{
    Walk::Level& level = *walk.levels[walk.depth];
    caches.otherNames.squeeze();
    caches.containsFonts = !level.folders.empty() || !level.files.empty();
    caches.stamp = level.listing.stamp() > walk.recentFrom ? -1 : level.listing.stamp();

    sortByName(collator, level.folders, level.order);
    sortByName(collator, level.files, level.fileOrder);

    caches.children.reserve(qsizetype(level.folders.size() + level.files.size()));
    for (const size_t i : level.order)
        caches.children.append(std::move(level.folders[i].node));
    for (const size_t i : level.fileOrder)
        caches.children.append(std::move(level.files[i].node));

    if (caches.children.size() > Walk::linearSearchLimit) {
        caches.childrenByPath.resize(caches.children.size());
        for (qsizetype i = 0; i < caches.children.size(); ++i)
            caches.childrenByPath[i] = quint32(i);
        const QList<FontNode>& children = caches.children;
        // The children's paths all begin with this folder's path and a slash, so they
        // sort as their names do.
        std::sort(caches.childrenByPath.begin(), caches.childrenByPath.end(),
                  [&](quint32 a, quint32 b) { return children[a].nameView() < children[b].nameView(); });
    }

    // The fonts below, in the order the folder is shown: each sub-folder's fonts in
    // turn, then the folder's own. A folder with no font-holding sub-folder, or with
    // one and no fonts of its own, shares a list that exists already.
    if (level.folders.empty()) {
        caches.allFonts = caches.children;
    } else if (level.folders.size() == 1 && level.files.empty()) {
        caches.allFonts = level.folderFonts.front();
    } else {
        qsizetype total = qsizetype(level.files.size());
        for (const QList<FontNode>& fonts : level.folderFonts)
            total += fonts.size();
        caches.allFonts.reserve(total);
        for (const size_t i : level.order)
            appendShared(caches.allFonts, level.folderFonts[i]);
        caches.allFonts.append(caches.children.constBegin() + qsizetype(level.folders.size()), caches.children.constEnd());
    }
    level.folders.clear();
    level.folderFonts.clear();
    level.files.clear();

    const ScanResult result{caches.allFonts, caches.containsFonts};
    folderCaches.emplace(path, std::move(caches));
    return result;
}

bool FileSystemService::existingPathsContains(const QString& path) const
{
    return recordedPaths.contains(path) || isListed(path);
}

qsizetype FileSystemService::existingPathCount() const
{
    qsizetype count = 0;
    for (const FolderCaches& folder : folderCaches)
        count += folder.children.size() + folder.otherCount;
    for (const QString& path : recordedPaths) {
        if (!isListed(path))
            ++count;
    }
    return count;
}

bool FileSystemService::isListed(const QString& path) const
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || slash == path.size() - 1)
        return false;
    const QStringView name = QStringView(path).sliced(slash + 1);
    // The scan made a child's path as the parent's, a slash and the name, or without the
    // slash for a parent that already ends in one (the folder "/").
    const QString parent = path.first(slash);
    if (!parent.endsWith(u'/') && isListedIn(parent, path, name))
        return true;
    return isListedIn(path.first(slash + 1), path, name);
}

bool FileSystemService::isListedIn(const QString& folderPath, const QString& path, QStringView name) const
{
    const auto it = folderCaches.constFind(folderPath);
    if (it == folderCaches.cend())
        return false;
    if (shownChild(folderPath, path))
        return true;
    if (it->otherCount == 0)
        return false;
    const QString needle = u'/' + name.toString() + u'/';
    return it->otherNames.contains(needle);
}

const FontNode* FileSystemService::shownChild(const QString& folderPath, const QString& path) const
{
    const auto it = folderCaches.constFind(folderPath);
    if (it == folderCaches.cend())
        return nullptr;
    // Every child's path is the folder's, a slash (unless the folder's path ends in one)
    // and the child's name, so only the name needs comparing.
    const qsizetype nameStart = folderPath.endsWith(u'/') ? folderPath.size() : folderPath.size() + 1;
    if (path.size() <= nameStart || !path.startsWith(folderPath) || path.at(nameStart - 1) != u'/')
        return nullptr;
    const QStringView name = QStringView(path).sliced(nameStart);
    const QList<FontNode>& children = it->children;
    if (it->childrenByPath.isEmpty()) {
        for (const FontNode& child : children) {
            if (child.nameView() == name)
                return &child;
        }
        return nullptr;
    }
    const auto at = std::lower_bound(it->childrenByPath.cbegin(), it->childrenByPath.cend(), name,
                                     [&](quint32 i, QStringView n) { return children[i].nameView() < n; });
    return at != it->childrenByPath.cend() && children[*at].nameView() == name ? &children[*at] : nullptr;
}

std::pair<QString, const FontNode*> FileSystemService::shownIn(const QString& path) const
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || slash == path.size() - 1)
        return {};
    // As in isListed(): the parent's path without the slash, or with it for "/".
    const QString parent = path.first(slash);
    if (!parent.endsWith(u'/')) {
        if (const FontNode* child = shownChild(parent, path))
            return {parent, child};
    }
    const QString withSlash = path.first(slash + 1);
    if (const FontNode* child = shownChild(withSlash, path))
        return {withSlash, child};
    return {};
}

QList<QString> FileSystemService::foldersHoldingFont(const QString& path) const
{
    QList<QString> folders;
    std::pair<QString, const FontNode*> shown = shownIn(path);
    if (!shown.second || !shown.second->isFont())
        return folders;
    // Each folder's fonts are those of the sub-folders it shows and its own, so the
    // chain stops at the first folder that is not shown by another scanned folder (a
    // root, or a folder scanned as a root of its own that its parent does not show).
    while (shown.second) {
        folders.append(shown.first);
        shown = shownIn(shown.first);
    }
    return folders;
}

std::optional<QList<FontNode>> FileSystemService::childrenCache(const QString& folderPath) const
{
    const auto it = folderCaches.constFind(folderPath);
    if (it == folderCaches.cend())
        return std::nullopt;
    return it->children;
}

std::optional<QList<FontNode>> FileSystemService::allFontsCache(const QString& folderPath) const
{
    const auto it = folderCaches.constFind(folderPath);
    if (it == folderCaches.cend())
        return std::nullopt;
    return it->allFonts;
}

std::optional<bool> FileSystemService::containsFontsCache(const QString& folderPath) const
{
    const auto it = folderCaches.constFind(folderPath);
    if (it == folderCaches.cend())
        return std::nullopt;
    return it->containsFonts;
}

QList<FontNode> FileSystemService::allFolders(const QUrl& root) const
{
    QList<FontNode> result;
    QList<QString> stack{FileUrl::pathOf(root)};
    while (!stack.isEmpty()) {
        const QString path = stack.takeLast();
        const auto it = folderCaches.constFind(path);
        if (it == folderCaches.cend())
            continue;
        for (const FontNode& child : it->children) {
            // Folders come first in a children list.
            if (!child.isDirectory())
                break;
            result.append(child);
            // The child's id is the key its folder was stored under.
            stack.append(child.id());
        }
    }
    return result;
}

std::optional<qint64> FileSystemService::folderStamp(const QString& folderPath) const
{
    const auto it = folderCaches.constFind(folderPath);
    if (it == folderCaches.cend())
        return std::nullopt;
    return it->stamp;
}

QSet<QString> FileSystemService::listedPaths(const QString& folderPath, const FolderCaches& caches)
{
    QSet<QString> paths;
    for (const FontNode& child : caches.children)
        paths.insert(child.id());
    const QString prefix = folderPath.endsWith(u'/') ? folderPath : folderPath + u'/';
    for (const QStringView name : QStringView(caches.otherNames).split(u'/', Qt::SkipEmptyParts))
        paths.insert(prefix + name.toString());
    return paths;
}

void FileSystemService::forgetBelow(const QList<QString>& sortedPaths)
{
    if (sortedPaths.isEmpty())
        return;
    const auto isGone = [&](QStringView path) {
        const auto at = std::lower_bound(sortedPaths.cbegin(), sortedPaths.cend(), path,
                                         [](const QString& a, QStringView b) { return QStringView(a) < b; });
        return at != sortedPaths.cend() && QStringView(*at) == path;
    };
    for (auto it = folderCaches.begin(); it != folderCaches.end();) {
        const QStringView key = it.key();
        bool gone = false;
        for (qsizetype end = key.size(); end > 0 && !gone; end = key.lastIndexOf(u'/', end - 1)) {
            gone = isGone(key.first(end));
            if (end == 0)
                break;
        }
        it = gone ? folderCaches.erase(it) : std::next(it);
    }
}

std::shared_ptr<FileSystemService> FileSystemService::rescanned(const FileSystemService& previous,
                                                                const QList<QString>& roots,
                                                                const QList<QString>& memberPaths,
                                                                const QSet<QString>& changed,
                                                                std::function<bool()> isCancelled,
                                                                bool* shownFoldersChanged)
{
    if (shownFoldersChanged)
        *shownFoldersChanged = false;
    auto scanner = std::make_shared<FileSystemService>(std::move(isCancelled));
    scanner->folderCaches = previous.folderCaches;
    scanner->recordedPaths = previous.recordedPaths;

    // The folders to list again: each changed one (or the nearest scanned folder above
    // a path that was not scanned) and every scanned folder above it.
    QSet<QString> relist;
    for (QString path : changed) {
        while (!path.isEmpty() && !scanner->folderCaches.contains(path)) {
            const QString parent = FileUrl::deletingLastComponent(path);
            if (parent == path)
                break;
            path = parent;
        }
        while (!path.isEmpty() && scanner->folderCaches.contains(path) && !relist.contains(path)) {
            relist.insert(path);
            const QString parent = FileUrl::deletingLastComponent(path);
            if (parent == path)
                break;
            path = parent;
            // The folder "/" is stored with its slash, every other without.
            if (!scanner->folderCaches.contains(path) && scanner->folderCaches.contains(path + u'/'))
                path += u'/';
        }
    }

    QHash<QString, FolderCaches> before;
    for (const QString& path : std::as_const(relist)) {
        before.insert(path, scanner->folderCaches.take(path));
        scanner->recordedPaths.remove(path);
    }
    QList<QString> members;
    for (const QString& member : memberPaths) {
        if (relist.contains(FileUrl::deletingLastComponent(member))) {
            scanner->recordedPaths.remove(member);
            members.append(member);
        }
    }

    for (const QString& root : roots)
        scanner->preScan(FileUrl::fromPath(root));

    // What an entry that went away held must not come back if a folder of that name
    // appears again later.
    QList<QString> gone;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QSet<QString> paths = listedPaths(it.key(), *it);
        if (const auto now = scanner->folderCaches.constFind(it.key()); now != scanner->folderCaches.cend())
            paths.subtract(listedPaths(it.key(), *now));
        else
            paths.insert(it.key());
        // Only folders hold entries of their own.
        for (const QString& path : std::as_const(paths)) {
            if (!relist.contains(path) && scanner->folderCaches.contains(path))
                gone.append(path);
        }
        if (shownFoldersChanged && !*shownFoldersChanged) {
            const auto folderIds = [](const QList<FontNode>& children) {
                QList<QString> ids;
                for (const FontNode& child : children) {
                    if (!child.isDirectory())
                        break;
                    ids.append(child.id());
                }
                return ids;
            };
            const auto now = scanner->folderCaches.constFind(it.key());
            if (now == scanner->folderCaches.cend() || folderIds(now->children) != folderIds(it->children))
                *shownFoldersChanged = true;
        }
    }
    std::sort(gone.begin(), gone.end());
    scanner->forgetBelow(gone);

    for (const QString& member : std::as_const(members))
        scanner->recordExistence(member);
    scanner->freeze();
    return scanner;
}
