// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontnode.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Walks font folders into the tree the browser shows. One scanner holds the result of
// one complete library scan: it is filled on one background task (preScan(),
// recordExistence(), allFolders()), frozen, handed to the GUI thread and from then on
// only read. It is never rescanned or emptied in place; each refresh makes a new one.
//
// Keys of the caches are folder paths exactly as the scan built them: a child's path is
// its parent's path, a slash and the entry name, so everything below a root starts with
// the root's path as the caller gave it.
//
// For every scanned folder it keeps the children shown (sub-folders that hold a font
// somewhere below, then font files, each group sorted by name with makeNameCollator(),
// stable), every font below it (in the order the browser shows them: each sub-folder's
// fonts in turn, then the folder's own) and whether there is any. A node is one shared object wherever it appears. A folder that
// cannot be listed is stored as empty, without a message.
//
// Existing paths are every entry a scanned folder listed (shown or not) and what
// recordExistence() found. Symbolic links are looked through: a link to a font file is a
// font, a link to a folder is skipped (neither shown, counted nor followed) and a link to
// nothing is left out like a missing file.
//
// Entry names that are not valid UTF-8 keep their bytes (SystemFiles::decodePath()).
// The nodes of a folder's entries are made with FontNode::child() from the folder's own
// node, so they hold their names only.
//
// Not supported: following symbolic links to folders, and hidden entries (names that
// begin with a full stop).
//
// Dropping the scanner of a large library frees a great many small blocks, which takes a
// noticeable moment; a GUI thread may want to let it go on another thread.
class FileSystemService final
{
public:
    // isCancelled is polled at the start of every folder and after each entry's flags
    // are read; when it returns true the scan winds down, leaving the scanner
    // incomplete (a folder cut short has no entry and is not scanned again by this
    // scanner). Without one the scan always runs to the end.
    explicit FileSystemService(std::function<bool()> isCancelled = {});

    // Scanning, before freeze(); afterwards they do nothing. preScan() scans a root once
    // (a second call with the same root does nothing, and a folder already scanned under
    // another root is not listed again).
    void preScan(const QUrl& root);
    void recordExistence(const QUrl& url);
    void freeze();
    bool isFrozen() const { return frozen; }

    // Lookups: plain reads of memory, no disk access.
    std::optional<QList<FontNode>> childrenCache(const QString& folderPath) const;
    std::optional<QList<FontNode>> allFontsCache(const QString& folderPath) const;
    std::optional<bool> containsFontsCache(const QString& folderPath) const;
    bool existingPathsContains(const QString& path) const;
    // The scanned folders whose fonts include the font file at path, innermost first:
    // the folder that shows it, the folder that shows that one, and so on up to the
    // root it was scanned under. Empty when the scan did not show a font at path.
    QList<QString> foldersHoldingFont(const QString& path) const;
    qsizetype existingPathCount() const;
    // Every folder that holds fonts below root, in stack-walk order; the root itself is
    // not included.
    QList<FontNode> allFolders(const QUrl& root) const;
    // Which of the paths name something on disk now, symbolic links followed (a link to
    // nothing does not exist). Looks at the disk once per path, outside any scan; safe
    // on any thread.
    static QSet<QString> existingOf(const QSet<QString>& paths);

    // The paths of every folder with a children entry (for diagnostics and benchmarks).
    QList<QString> scannedFolders() const { return folderCaches.keys(); }
    // The folder's modification time as it was when it was listed (see
    // DirectoryListing::stamp()); -1 for a folder listed so soon after a change that a
    // later change might carry the same time, which a caller should look at again;
    // nothing for a folder that was not scanned. A folder that could not be listed has 0.
    std::optional<qint64> folderStamp(const QString& folderPath) const;

    // A new scanner that holds what previous holds, except that the folders in changed
    // are listed again, and with them every scanned folder above each (their fonts are
    // part of every folder above). Sub-folders that did not change are taken over as
    // they are, new ones are scanned, and what lay in an entry that went away is
    // forgotten. A changed path that was not scanned stands for its nearest scanned
    // folder above it. roots are the scanned roots, in the order they were first scanned;
    // memberPaths are the paths recordExistence() was given, looked at again where they
    // lie in a changed folder. shownFoldersChanged, when given, tells whether any folder
    // gained or lost a font-holding sub-folder. The result is frozen. Meant for a
    // background thread; previous is only read.
    static std::shared_ptr<FileSystemService> rescanned(const FileSystemService& previous, const QList<QString>& roots,
                                                        const QList<QString>& memberPaths, const QSet<QString>& changed,
                                                        std::function<bool()> isCancelled = {},
                                                        bool* shownFoldersChanged = nullptr);

private:
    struct ScanResult
    {
        QList<FontNode> allFonts;
        bool containsFonts = false;
    };
    // Everything kept for one scanned folder: a folder has all of its caches or none.
    struct FolderCaches
    {
        QList<FontNode> children;
        QList<FontNode> allFonts;
        // The listed entries that are not among the children (files that are not fonts,
        // folders without fonts), as "/name/name/"; with the children they are the
        // folder's part of the existing paths.
        QString otherNames;
        // For a folder with many children, their indices in the order of their paths, so
        // that an existence test need not go through all of them.
        QList<quint32> childrenByPath;
        int otherCount = 0;
        bool containsFonts = false;
        qint64 stamp = 0;
    };
    struct Walk; // scratch space of one preScan(), defined in the .cpp
    // node is the folder's own node, the parent of the nodes made for its entries.
    ScanResult deepScan(Walk& walk, const QString& path, const FontNode& node, bool listedByParent);
    // The steps of deepScan() for the folder at walk's depth. listFolder() reads its
    // entries (false when it cannot be listed); classifyEntries() scans the sub-folders
    // and picks out the shown children and the other names (false when cancelled);
    // storeFolder() sorts the children, gathers the fonts below and stores the folder.
    bool listFolder(Walk& walk, bool listedByParent);
    bool classifyEntries(Walk& walk, const QString& path, const FontNode& folder, FolderCaches& caches);
    ScanResult storeFolder(Walk& walk, const QString& path, FolderCaches caches);
    void recordExistence(const QString& path);
    bool isListed(const QString& path) const;
    bool isListedIn(const QString& folderPath, const QString& path, QStringView name) const;
    // The child at path among the shown children of the folder; null when not there.
    const FontNode* shownChild(const QString& folderPath, const QString& path) const;
    // The scanned folder that shows the child at path, and the child; {} when none does.
    std::pair<QString, const FontNode*> shownIn(const QString& path) const;
    bool cancelled() const { return isCancelledCheck && isCancelledCheck(); }
    // The paths a folder's entry lists (its children and its other entries).
    static QSet<QString> listedPaths(const QString& folderPath, const FolderCaches& caches);
    // Drops the entries of every folder at or below one of the sorted paths.
    void forgetBelow(const QList<QString>& sortedPaths);

    bool frozen = false;
    // The existing paths are every entry listed by a scanned folder (kept in
    // folderCaches, where the nodes already hold the paths) and the paths that
    // recordExistence() found: roots and collection members.
    QSet<QString> recordedPaths;
    // Folders whose scan was abandoned by a cancellation. A finished folder is found in
    // folderCaches first, and one in progress cannot be reached again while it is.
    QSet<QString> visitedDirectories;
    QHash<QString, FolderCaches> folderCaches;
    QSet<QString> preScannedRoots;
    std::function<bool()> isCancelledCheck;
    QCollator collator;
};
