// SPDX-License-Identifier: GPL-3.0-or-later
// Column navigation: the selected path, the columns derived from it, the arrow keys and
// jumps into the browser from elsewhere.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "scanning/filesystemservice.h"

// Keeps three pieces of state in step: the navigation path, the active column and the cached
// columns. Entry i of the path is the selection in column i, and the columns are derived from the
// source and the path. Methods that change the path therefore set it first and rebuild the columns
// afterwards. Arrow keys move through the cached columns and mostly end in selectNode, while jumps
// build a whole path and go through showInBrowser, which marks its sidebar change so that the
// handler does not reset the path.
QList<QList<FontNode>> AppState::buildColumns() const
{
    const std::optional<FolderSource> source = selectedSource();
    if (!source)
        return {};
    const FileSystemService& scanner = *m_fileSystemService;
    QList<QList<FontNode>> columns;
    columns.reserve(m_navigationPath.size() + 1);
    columns.append(scanner.childrenCache(FileUrl::normalized(source->path)).value_or(QList<FontNode>()));
    // Only folders open a column. A path of folder A, folder B and a font gives three columns: the
    // source, A and B. A folder missing from the cache still gets an empty column, so column
    // numbers keep matching path positions.
    for (const FontNode& entry : m_navigationPath) {
        if (entry.isDirectory())
            columns.append(scanner.childrenCache(entry.id()).value_or(QList<FontNode>()));
    }
    return columns;
}

std::optional<FontNode> AppState::selectedNode(int atColumn) const
{
    if (atColumn < 0 || atColumn >= m_navigationPath.size())
        return std::nullopt;
    return m_navigationPath.at(atColumn);
}

// Replaces the selection at one level and drops everything deeper. With the path A, B, font,
// selecting C at level 1 leaves A, C. A level past the end of the path appends the node.
void AppState::selectNode(const FontNode& node, int atLevel)
{
    const int level = qMax(0, atLevel);
    QList<FontNode> path = m_navigationPath.mid(0, qMin<qsizetype>(level, m_navigationPath.size()));
    path.append(node);
    if (path != m_navigationPath)
        setNavigationPath(path);
    if (level != m_activeColumnIndex)
        setActiveColumnIndex(level);
    setCachedColumns(buildColumns());
}

void AppState::arrowVertical(bool up)
{
    if (m_cachedColumns.isEmpty())
        return;
    // The active index can lie past the last column, for example after the columns were rebuilt
    // shorter, so it is clamped before use.
    const int column = qMin(int(m_cachedColumns.size()) - 1, m_activeColumnIndex);
    const QList<FontNode>& nodes = m_cachedColumns.at(column);
    if (nodes.isEmpty())
        return;
    const std::optional<FontNode> selected = selectedNode(column);
    const qsizetype position = selected ? nodes.indexOf(*selected) : -1;
    // Nothing is selected in this column, or the selected node is no longer in it: up enters from
    // the bottom, down from the top. At either end of the list the selection stays put and does
    // not wrap.
    if (position < 0) {
        selectNode(up ? nodes.last() : nodes.first(), column);
        return;
    }
    const qsizetype next = up ? position - 1 : position + 1;
    if (next < 0 || next >= nodes.size())
        return;
    selectNode(nodes.at(next), column);
}

void AppState::handleArrowUp()
{
    arrowVertical(true);
}

void AppState::handleArrowDown()
{
    arrowVertical(false);
}

void AppState::handleArrowRight()
{
    if (m_cachedColumns.isEmpty())
        return;
    const int column = qMin(int(m_cachedColumns.size()) - 1, m_activeColumnIndex);
    const std::optional<FontNode> selected = selectedNode(column);
    if (!selected || !selected->isDirectory() || column + 1 >= m_cachedColumns.size())
        return;
    // A copy, not a reference: selectNode replaces the cached columns, and the node passed to it
    // must outlive that.
    const QList<FontNode> next = m_cachedColumns.at(column + 1);
    if (next.isEmpty())
        return;
    setActiveColumnIndex(column + 1);
    selectNode(next.first(), column + 1);
}

// Steps back one column and keeps the selection there, dropping only what lies deeper. From column
// 2 with the path A, B, font, the path becomes A, B and column 1 is active, so the contents of B
// remain visible to the right.
void AppState::handleArrowLeft()
{
    if (m_activeColumnIndex < 1)
        return;
    const int column = m_activeColumnIndex - 1;
    setActiveColumnIndex(column);
    if (m_navigationPath.size() > column + 1)
        setNavigationPath(m_navigationPath.mid(0, column + 1));
    setCachedColumns(buildColumns());
}

// Lists the folders leading from one folder down to another, without the starting folder. From
// /fonts to /fonts/A/B it gives /fonts/A and /fonts/A/B. The result is empty when both are the
// same or the target lies outside. Each node is made as a folder, so a caller heading for a file
// passes its parent and appends the file itself.
QList<FontNode> AppState::buildNavigationPath(const QUrl& from, const QUrl& to)
{
    const QString root = FileUrl::standardized(FileUrl::pathOf(from));
    const QString target = FileUrl::standardized(FileUrl::pathOf(to));
    // The closing slash keeps /fonts2 from counting as below /fonts. The root folder already ends
    // in one, and a second would match nothing.
    const QString prefix = root == u"/" ? root : root + u'/';
    if (!target.startsWith(prefix) || target == root)
        return {};
    const QStringList pieces = target.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    // The nodes grow from the root as the caller gave it, not the standardised one, so
    // their ids match the scanner's keys, which are built the same way.
    QString path = FileUrl::pathOf(from);
    QList<FontNode> nodes;
    nodes.reserve(pieces.size());
    for (const QString& piece : pieces) {
        path = FileUrl::appending(path, piece);
        nodes.append(FontNode::make(path, piece, true));
    }
    return nodes;
}

void AppState::showInBrowser(QUuid sourceId, QList<FontNode> path, bool clearSearch)
{
    m_shouldScrollToSelection = true;
    // Must be set before the sidebar selection changes: handleSidebarSelectionChange compares the
    // two and would otherwise clear the path.
    m_programmaticNavTarget = SidebarItem::source(sourceId);
    if (clearSearch)
        setSearchQuery(QString());
    setSidebarSelection(SidebarItem::source(sourceId));
    setNavigationPath(path);
    setActiveColumnIndex(path.isEmpty() ? 0 : int(path.size()) - 1);
    setCachedColumns(buildColumns());
}

// Does nothing when the scanner does not know the path or no source holds it. A member that is a
// source folder itself yields an empty path, which shows that source with nothing selected.
void AppState::navigateToMember(const CollectionMember& member)
{
    const QString memberPath = FileUrl::normalized(member.path);
    if (!m_fileSystemService->existingPathsContains(memberPath))
        return;
    std::optional<FolderSource> owner;
    for (const FolderSource& source : m_sources) {
        // The first source in the list that contains the member wins, also when sources are
        // nested.
        if (memberPath.startsWith(source.path + u'/') || memberPath == source.path) {
            owner = source;
            break;
        }
    }
    if (!owner)
        return;
    const QString targetFolder = member.isDirectory ? memberPath : FileUrl::deletingLastComponent(memberPath);
    QList<FontNode> path = buildNavigationPath(FileUrl::fromPath(owner->path), FileUrl::fromPath(targetFolder));
    if (!member.isDirectory)
        path.append(FontNode::fromPath(memberPath, false));
    showInBrowser(owner->id, path, false);
}

void AppState::handleSidebarSelectionChange()
{
    // The selection came from showInBrowser, which sets path and columns itself. The mark is used
    // up here, and also cleared for any other selection, so that it cannot shield a later click on
    // the same source.
    if (m_sidebarSelection == m_programmaticNavTarget) {
        m_programmaticNavTarget.reset();
        return;
    }
    m_programmaticNavTarget.reset();
    setNavigationPath({});
    setActiveColumnIndex(0);
    setCachedColumns(buildColumns());
}
