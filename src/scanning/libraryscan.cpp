// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/libraryscan.h"

#include "model/fileurl.h"
#include "model/namecollator.h"
#include "scanning/filesystemservice.h"
#include "platform/systemfiles.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Appends the index entries of one source. allFolders() lists a folder after its
// parent, so each chain is its parent's chain plus the folder, and the chains share the
// scanner's nodes instead of building new ones. A folder just below the source has no
// parent among them, and an empty chain before it.
void indexSource(const FileSystemService& scanner, const FolderSource& source, QList<FolderSearchResult>& index)
{
    const QUrl root = FileUrl::fromPath(source.path);
    QHash<FontNode, QList<FontNode>> chains;
    for (const FontNode& folder : scanner.allFolders(root)) {
        // Sized exactly: the index keeps every chain until the next refresh.
        const QList<FontNode> parent = chains.value(folder.parent());
        QList<FontNode> chain;
        chain.reserve(parent.size() + 1);
        chain.append(parent);
        chain.append(folder);
        chains.insert(folder, chain);
        index.append({folder, source, chain});
    }
}

// A stable sort by folder name, localized and ignoring case, with the same comparison
// the scanner sorts folders with.
QList<FolderSearchResult> sortedByName(QList<FolderSearchResult> index)
{
    const QCollator collator = makeNameCollator();
    // Equal names keep the order they were appended in: by source first, then in walk order.
    std::stable_sort(index.begin(), index.end(), [&](const FolderSearchResult& a, const FolderSearchResult& b) {
        return collator.compare(a.folder.nameView(), b.folder.nameView()) < 0;
    });
    return index;
}

// Depth is the number of slashes in the path. For /a/b/c, /a and /a/d the pairs are (3,0), (1,1)
// and (2,2), which sort to /a, /a/d, /a/b/c. The position in each pair breaks ties, so folders of
// equal depth keep their input order.
QList<QString> byDepth(QList<QString> folders)
{
    std::vector<std::pair<qsizetype, qsizetype>> depths;
    depths.reserve(folders.size());
    for (qsizetype i = 0; i < folders.size(); ++i)
        depths.emplace_back(folders.at(i).count(u'/'), i);
    std::stable_sort(depths.begin(), depths.end());
    QList<QString> ordered;
    ordered.reserve(folders.size());
    for (const auto& [depth, i] : depths)
        ordered.append(folders.at(i));
    return ordered;
}

} // namespace

LibraryScan scanLibrary(const QList<FolderSource>& sources, const QList<CollectionMember>& members,
                        const CancellationToken& token)
{
    // The token is captured by value because the scanner keeps this callback after the function
    // has returned.
    auto scanner = std::make_shared<FileSystemService>([token] { return token.isCancelled(); });
    for (const FolderSource& source : sources) {
        if (token.isCancelled())
            break;
        scanner->preScan(FileUrl::fromPath(source.path));
    }
    for (const CollectionMember& member : members) {
        if (token.isCancelled())
            break;
        const QUrl url = FileUrl::fromPath(member.path);
        scanner->recordExistence(url);
        // A member folder is scanned like a source but gets no index entries, since the index
        // below is built from the sources alone.
        if (member.isDirectory)
            scanner->preScan(url);
    }

    QList<FolderSearchResult> index;
    for (const FolderSource& source : sources) {
        if (token.isCancelled())
            break;
        indexSource(*scanner, source, index);
    }
    // Comes after the last preScan() and recordExistence(), which do nothing once the scanner is
    // frozen. A cancelled scan is frozen too.
    scanner->freeze();
    // Taken before the return, whose first initializer moves the scanner pointer away.
    QList<QString> folders = byDepth(scanner->scannedFolders());
    return {std::move(scanner), sortedByName(std::move(index)), std::move(folders)};
}

LibraryScan rescanLibrary(const std::shared_ptr<const FileSystemService>& previous,
                          const QList<FolderSearchResult>& previousIndex, const QList<FolderSource>& sources,
                          const QList<CollectionMember>& members, const QSet<QString>& changed,
                          const CancellationToken& token)
{
    // Sources first, then member folders, the order in which scanLibrary() scans them; rescanned()
    // expects the roots in that order.
    QList<QString> roots;
    for (const FolderSource& source : sources)
        roots.append(FileUrl::pathOf(FileUrl::fromPath(source.path)));
    QList<QString> memberPaths;
    for (const CollectionMember& member : members) {
        const QString path = FileUrl::pathOf(FileUrl::fromPath(member.path));
        memberPaths.append(path);
        if (member.isDirectory)
            roots.append(path);
    }
    bool foldersChanged = false;
    std::shared_ptr<FileSystemService> scanner = FileSystemService::rescanned(
        *previous, roots, memberPaths, changed, [token] { return token.isCancelled(); }, &foldersChanged);
    QList<FolderSearchResult> index;
    // Font files that come or go within folders already shown leave the index as it is. Keeping it
    // requires that previousIndex was built from the same sources, as each entry carries its
    // source.
    if (foldersChanged) {
        for (const FolderSource& source : sources) {
            if (token.isCancelled())
                break;
            indexSource(*scanner, source, index);
        }
        index = sortedByName(std::move(index));
    } else {
        index = previousIndex;
    }
    // Gathered again even when the index is kept, because a new folder without fonts is scanned
    // and listed here but does not set foldersChanged.
    QList<QString> folders = byDepth(scanner->scannedFolders());
    return {std::move(scanner), std::move(index), std::move(folders)};
}

QSet<QString> foldersWithNewStamps(const FileSystemService& scanner, const QSet<QString>& skip,
                                   const CancellationToken& token)
{
    QSet<QString> changed;
    for (const QString& folder : scanner.scannedFolders()) {
        // On cancellation the folders found so far are still returned.
        if (token.isCancelled())
            break;
        if (skip.contains(folder))
            continue;
        const std::optional<qint64> stamp = scanner.folderStamp(folder);
        const std::optional<qint64> now = SystemFiles::stampOf(folder).modified;
        // A folder that could not be listed and still cannot be looked at is no news.
        if (!now && stamp == 0)
            continue;
        // Any difference counts, also a time that went backwards: listed with 500, a folder is
        // left out at 500 but reported at 400 or 700, or when it can no longer be looked at. A
        // stored -1 differs from any ordinary time, so that folder is reported for another look.
        if (!stamp || !now || *stamp != *now)
            changed.insert(folder);
    }
    return changed;
}
