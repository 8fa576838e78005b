// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/libraryscan.h"

#include "model/fileurl.h"
#include "model/namecollator.h"
#include "scanning/filesystemservice.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

namespace {

// Appends the index entries of one source. allFolders() lists a folder after its
// parent, so each chain is its parent's chain plus the folder, and the chains share the
// scanner's nodes instead of building new ones.
void indexSource(const FileSystemService& scanner, const FolderSource& source, QList<FolderSearchResult>& index)
{
    const QUrl root = FileUrl::fromPath(source.path);
    const QString rootPath = FileUrl::pathOf(root);
    QHash<QString, QList<FontNode>> chains;
    chains.insert(rootPath, {});
    for (const FontNode& folder : scanner.allFolders(root)) {
        // Sized exactly: the index keeps every chain until the next refresh.
        const QList<FontNode> parent = chains.value(FileUrl::deletingLastComponent(folder.id()));
        QList<FontNode> chain;
        chain.reserve(parent.size() + 1);
        chain.append(parent);
        chain.append(folder);
        chains.insert(folder.id(), chain);
        index.append({folder, source, chain});
    }
}

// A stable sort by folder name, localized and ignoring case, with the same comparison
// the scanner sorts folders with.
QList<FolderSearchResult> sortedByName(QList<FolderSearchResult> index)
{
    const QCollator collator = makeNameCollator();
    std::stable_sort(index.begin(), index.end(), [&](const FolderSearchResult& a, const FolderSearchResult& b) {
        return collator.compare(a.folder.nameView(), b.folder.nameView()) < 0;
    });
    return index;
}

} // namespace

LibraryScan scanLibrary(const QList<FolderSource>& sources, const QList<CollectionMember>& members,
                        const CancellationToken& token)
{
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
        if (member.isDirectory)
            scanner->preScan(url);
    }

    QList<FolderSearchResult> index;
    for (const FolderSource& source : sources) {
        if (token.isCancelled())
            break;
        indexSource(*scanner, source, index);
    }
    scanner->freeze();
    return {std::move(scanner), sortedByName(std::move(index))};
}
