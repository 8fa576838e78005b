// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/sidebardrop.h"

#include "model/fileurl.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>

namespace SidebarDrop {

namespace {

// Turns drag data into nodes for existing files and folders. Paths come from local file URLs;
// existingNodes() falls back to plain text when these give none. nodesOf() then filters the paths,
// keeping their order. mayHoldPaths() and hasFileUrls() do not check that anything exists, so a
// yes can still end in an empty list.
QStringList urlPaths(const QMimeData* data)
{
    QStringList paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(FileUrl::pathOf(url));
    }
    return paths;
}

QStringList textPaths(const QMimeData* data)
{
    const QString text = data->text();
    // A single path may itself hold a line break; take the whole text first.
    if (QFileInfo::exists(text))
        return {text};
    QStringList paths;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (QString line : lines) {
        // Text with CRLF line ends leaves a "\r" on each piece; a line holding nothing else
        // becomes empty and is skipped below.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u"file://")) {
            const QUrl url(line);
            if (url.isLocalFile())
                paths.append(FileUrl::pathOf(url));
        } else if (!line.isEmpty()) {
            paths.append(line);
        }
    }
    return paths;
}

QStringList droppedPaths(const QMimeData* data)
{
    if (!data)
        return {};
    // URLs without a local file among them, such as web links, do not end the search: the text is
    // tried next.
    if (data->hasUrls()) {
        const QStringList paths = urlPaths(data);
        if (!paths.isEmpty())
            return paths;
    }
    return data->hasText() ? textPaths(data) : QStringList();
}

QList<FontNode> nodesOf(const QStringList& paths, bool foldersOnly)
{
    QList<FontNode> nodes;
    QSet<QString> seen;
    for (const QString& path : paths) {
        // A relative path would be resolved against wherever the program was started.
        if (!QDir::isAbsolutePath(path))
            continue;
        const QFileInfo info(path);
        if (!info.exists() || (foldersOnly && !info.isDir()))
            continue;
        const FontNode node = FontNode::fromPath(FileUrl::normalized(path), info.isDir());
        // Compared by the id of the normalized path, so two spellings that normalize alike give
        // one node.
        if (seen.contains(node.id()))
            continue;
        seen.insert(node.id());
        nodes.append(node);
    }
    return nodes;
}

} // namespace

bool mayHoldPaths(const QMimeData* data)
{
    return data && (hasFileUrls(data) || data->hasText());
}

bool hasFileUrls(const QMimeData* data)
{
    return data && data->hasUrls() && !urlPaths(data).isEmpty();
}

QList<FontNode> existingNodes(const QMimeData* data)
{
    return nodesOf(droppedPaths(data), false);
}

QList<FontNode> existingFolders(const QMimeData* data)
{
    // Text is not considered here. The null test is needed because urlPaths() reads the data
    // straight away.
    return data ? nodesOf(urlPaths(data), true) : QList<FontNode>();
}

Qt::DropAction safeAction(Qt::DropActions possible)
{
    // A move is never chosen, since the drag's source may delete its files after one: copy and
    // move together give copy, move alone gives ignore.
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

} // namespace SidebarDrop
