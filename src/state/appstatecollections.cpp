// SPDX-License-Identifier: GPL-3.0-or-later
// Collections: the list and its order, members, icons, and what a collection expands to.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "platform/console.h"
#include "scanning/filesystemservice.h"
#include "state/unusedname.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <algorithm>
#include <numeric>

namespace {

// Icons are drawn at sidebar and header sizes; an SVG is rendered once at this size.
constexpr int svgIconSize = 128;

// Picks the reader by file suffix: svg and svgz are drawn through QSvgRenderer, every other suffix
// goes to QImageReader. A file that neither can read gives nullopt, which collectionIcon()
// remembers as missing.
std::optional<QImage> loadIcon(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"svg" || suffix == u"svgz") {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return std::nullopt;
        QSize size = renderer.defaultSize();
        // The longer side becomes 128 and the proportions stay: a default size of 24 by 48 is
        // drawn at 64 by 128. A drawing without a usable size of its own gets the full square.
        size = size.isEmpty() ? QSize(svgIconSize, svgIconSize)
                              : size.scaled(svgIconSize, svgIconSize, Qt::KeepAspectRatio);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the drawing need not cover all of them.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    QImageReader reader(path);
    // Applies the orientation stored in the picture, so that a photo taken sideways is shown
    // upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

// Runs the edit on a copy of the list and publishes the copy only if the edit returns true. False
// means that the id is unknown or that the edit changed nothing worth keeping; m_collections is
// then untouched. Saving and recording are left to the callers.
template<typename Edit>
bool AppState::editCollection(const QUuid& id, Edit edit)
{
    QList<FontCollection> collections = m_collections;
    const auto it = std::find_if(collections.begin(), collections.end(),
                                 [&](const FontCollection& c) { return c.id == id; });
    if (it == collections.end() || !edit(*it))
        return false;
    setCollections(collections);
    return true;
}

bool AppState::isFavorites(const QString& name) const
{
    // Equality is the collator's, so this follows the same rules as the name order in
    // sortCollections().
    return m_collator.compare(name, QStringLiteral("Favorites")) == 0;
}

void AppState::createCollection(const QString& name)
{
    const QList<FontCollection> before = m_collections;
    const FontCollection collection{QUuid::createUuid(), unusedName(name, m_collections), {}, std::nullopt};
    QList<FontCollection> collections = m_collections;
    // A new collection goes to the top without sorting; renaming it runs sortCollections(), which
    // moves it to its place by name.
    collections.prepend(collection);
    setCollections(collections);
    // Selected only after the list is set, so the selection refers to a collection that is already
    // there.
    setSidebarSelection(SidebarItem::collection(collection.id));
    m_persistenceService->saveCollections(m_collections);
    recordCollections(tr("New Collection"), before);
}

void AppState::deleteCollection(const FontCollection& collection)
{
    // The argument may refer to an element of m_collections, which setCollections() replaces; the
    // copied id stays valid for the selection check after it.
    const QUuid id = collection.id;
    const QList<FontCollection> before = m_collections;
    QList<FontCollection> collections = m_collections;
    collections.removeIf([&](const FontCollection& c) { return c.id == id; });
    setCollections(collections);
    if (m_sidebarSelection == SidebarItem::collection(id))
        selectFirstSource();
    m_persistenceService->saveCollections(m_collections);
    // An id that was not in the list removes nothing, and then there is no change to record.
    if (before.size() != m_collections.size())
        recordCollections(tr("Delete Collection"), before);
}

void AppState::renameCollection(const QUuid& id, const QString& to)
{
    const QList<FontCollection> before = m_collections;
    if (!editCollection(id, [&](FontCollection& c) { c.name = to; return true; }))
        return;
    // Sorted before saving, so the stored order is the one shown.
    sortCollections();
    m_persistenceService->saveCollections(m_collections);
    recordCollections(tr("Rename Collection"), before);
}

void AppState::sortCollections()
{
    QList<FontCollection> collections = m_collections;
    // Favorites come before everything else, the rest follow by name: Zebra, Favorites, Apple
    // becomes Favorites, Apple, Zebra. The sort is stable, so collections whose names compare
    // equal keep their relative order.
    std::stable_sort(collections.begin(), collections.end(), [this](const FontCollection& a, const FontCollection& b) {
        const bool aFavorite = isFavorites(a.name);
        const bool bFavorite = isFavorites(b.name);
        if (aFavorite != bFavorite)
            return aFavorite;
        return m_collator.compare(a.name, b.name) < 0;
    });
    setCollections(collections);
}

void AppState::setCollectionIcon(const QUuid& id, const std::optional<QString>& path)
{
    // The old picture is read into memory first, because storing the new one may replace its file.
    const std::optional<IconImage> before = storedIcon(id);
    const bool found = editCollection(id, [&](FontCollection& c) {
        c.iconPath = m_persistenceService->storeCollectionIcon(id, path);
        // Both caches are keyed by path, so a new picture stored under an old path would otherwise
        // never be loaded. They are emptied inside the edit, before editCollection() publishes the
        // list, so a view that redraws on that change already reads the new file.
        m_iconCache.clear();
        m_missingIcons.clear();
        return true;
    });
    if (found) {
        m_persistenceService->saveCollections(m_collections);
        recordCollectionIcon(id, before);
    }
}

// Returns the file's bytes and extension, not a decoded image, so that putCollectionIcon() can
// write the same picture back. An unknown id, a collection without an icon and a file that cannot
// be opened all give nullopt.
std::optional<AppState::IconImage> AppState::storedIcon(const QUuid& id) const
{
    for (const FontCollection& collection : m_collections) {
        if (collection.id != id || !collection.iconPath)
            continue;
        QFile file(*collection.iconPath);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return IconImage{file.readAll(), FileUrl::extension(*collection.iconPath)};
    }
    return std::nullopt;
}

bool AppState::putCollectionIcon(const QUuid& id, const std::optional<IconImage>& image)
{
    // The store copies the picture from a file, so it is written to one first.
    QTemporaryDir folder;
    // Stays empty when there is no image, and the store is then called without a picture.
    std::optional<QString> picture;
    if (image) {
        // The file object lives only in this block: leaving it closes the file and writes out what
        // is buffered, before the store copies from that path.
        QFile file(folder.filePath(QStringLiteral("icon.") + image->extension));
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(image->bytes) != image->bytes.size()) {
            Console::reportFailure(tr("Failed to copy collection icon: "), file.errorString());
            // The collection keeps its present icon here. The result is still true, since false
            // tells the caller that the collection no longer exists.
            return true;
        }
        picture = file.fileName();
    }
    // The temporary folder must outlive this call, as its destructor deletes the picture.
    const bool found = editCollection(id, [&](FontCollection& c) {
        c.iconPath = m_persistenceService->storeCollectionIcon(id, picture);
        return true;
    });
    m_iconCache.clear();
    m_missingIcons.clear();
    if (found)
        m_persistenceService->saveCollections(m_collections);
    return found;
}

void AppState::addToCollection(const QUuid& id, const FontNode& node)
{
    addToCollection(id, QList<FontNode>{node});
}

void AppState::addToCollection(const QUuid& id, const QList<FontNode>& nodes)
{
    const QList<FontCollection> before = m_collections;
    bool unscanned = false;
    const bool added = editCollection(id, [&](FontCollection& c) {
        // Paths already held, extended as nodes are added, so repeats within the argument are
        // dropped too: adding A, B, B to a collection holding A appends B once. If nothing is
        // appended the edit returns false, and nothing is saved or recorded.
        QSet<QString> held;
        held.reserve(c.members.size() + nodes.size());
        for (const CollectionMember& member : std::as_const(c.members))
            held.insert(member.path);
        const qsizetype count = c.members.size();
        for (const FontNode& node : nodes) {
            if (node.isNull() || held.contains(node.id()))
                continue;
            held.insert(node.id());
            c.members.append({node.id(), node.isDirectory()});
            unscanned = unscanned || !m_fileSystemService->existingPathsContains(FileUrl::normalized(node.id()));
        }
        return c.members.size() != count;
    });
    if (!added)
        return;
    // collectionFonts() leaves out members whose path the scanner does not know, so such a path
    // needs a scan before its fonts can count.
    if (unscanned)
        refreshFileSystem();
    m_persistenceService->saveCollections(m_collections);
    recordCollections(tr("Add to Collection"), before);
}

void AppState::removeFromCollection(const QUuid& id, const CollectionMember& member)
{
    removeFromCollection(id, QList<CollectionMember>{member});
}

void AppState::removeFromCollection(const QUuid& id, const QList<CollectionMember>& members)
{
    // Members are matched by path alone, whatever their isDirectory says. A set keeps the cost of
    // each test the same when many are removed at once.
    QSet<QString> gone;
    gone.reserve(members.size());
    for (const CollectionMember& member : members)
        gone.insert(member.path);
    const QList<FontCollection> before = m_collections;
    const bool found = editCollection(id, [&](FontCollection& c) {
        return c.members.removeIf([&](const CollectionMember& m) { return gone.contains(m.path); }) > 0;
    });
    if (found) {
        m_persistenceService->saveCollections(m_collections);
        recordCollections(tr("Remove from Collection"), before);
    }
}

QList<FontNode> AppState::allFontsInCollection(const FontCollection& collection) const
{
    return collectionFonts(collection).fonts;
}

// Expands the members to fonts once per collection id and keeps the result. The entry does not
// notice changes by itself: it must be dropped when the members or the scanned files change. The
// reference points into the cache, so use it before the cache is next altered.
const AppState::CollectionFonts& AppState::collectionFonts(const FontCollection& collection) const
{
    const auto cached = m_collectionFontsCache.constFind(collection.id);
    if (cached != m_collectionFontsCache.cend())
        return *cached;
    const FileSystemService& scanner = *m_fileSystemService;
    QList<FontNode> members;
    for (const CollectionMember& member : collection.members) {
        const QString key = FileUrl::normalized(member.path);
        // A member missing from disk or not scanned yet adds no fonts, but stays in the
        // collection.
        if (!scanner.existingPathsContains(key))
            continue;
        if (member.isDirectory) {
            if (const std::optional<QList<FontNode>> under = scanner.allFontsCache(key))
                members.append(*under);
        } else if (const FontNode node = FontNode::fromPath(key, false); node.isFont()) {
            members.append(node);
        }
    }
    CollectionFonts fonts;
    // A folder and a font inside it can both be members; the font must count once, or the active
    // count and the total would be off.
    fonts.fonts = withoutDuplicates(members);
    // The paths let countActivation() test whether a changed font belongs here without walking the
    // list.
    fonts.paths.reserve(fonts.fonts.size());
    for (const FontNode& font : std::as_const(fonts.fonts))
        fonts.paths.insert(font.id());
    return *m_collectionFontsCache.insert(collection.id, std::move(fonts));
}

QList<CollectionMember> AppState::sortedMembers(const FontCollection& collection) const
{
    const auto cached = m_sortedMembersCache.constFind(collection.id);
    if (cached != m_sortedMembersCache.cend())
        return *cached;
    // The names are taken once, not in every comparison: normalising a path builds a
    // URL, which dominated the first look at a large collection.
    const QList<CollectionMember>& stored = collection.members;
    QStringList names;
    names.reserve(stored.size());
    for (const CollectionMember& member : stored)
        names.append(FileUrl::lastComponent(FileUrl::normalized(member.path)));
    // Positions are sorted instead of members, so that names and members stay paired. With b.ttf,
    // a.ttf and the folder Zeta stored in that order, 0, 1, 2 becomes 2, 1, 0: folders first, then
    // names.
    QList<qsizetype> order(stored.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (stored.at(a).isDirectory != stored.at(b).isDirectory)
            return stored.at(a).isDirectory;
        return m_collator.compare(names.at(a), names.at(b)) < 0;
    });
    QList<CollectionMember> members;
    members.reserve(stored.size());
    for (const qsizetype i : order)
        members.append(stored.at(i));
    m_sortedMembersCache.insert(collection.id, members);
    return members;
}

std::optional<QImage> AppState::collectionIcon(const QUrl& at) const
{
    const QString key = FileUrl::pathOf(at);
    const auto cached = m_iconCache.constFind(key);
    if (cached != m_iconCache.cend())
        return *cached;
    // Failed loads are remembered as well, so a missing or broken file is not read again at every
    // request. It is tried again only once m_missingIcons is emptied.
    if (m_missingIcons.contains(key))
        return std::nullopt;
    std::optional<QImage> image = loadIcon(key);
    if (image)
        m_iconCache.insert(key, *image);
    else
        m_missingIcons.insert(key);
    return image;
}

ActivationState AppState::collectionActivationState(const FontCollection& collection) const
{
    // Counted once; from then on kept current by countActivation().
    const CollectionFonts& fonts = collectionFonts(collection);
    // A negative count means not counted yet; recountActivation() sets it back to that. The entry
    // exists by now, so the write reaches the same one that fonts refers to, and the return below
    // reads the new count.
    if (fonts.active < 0)
        m_collectionFontsCache[collection.id].active = activeCount(fonts.fonts);
    return activationStateOf(fonts.active, fonts.fonts.size());
}

// The collection is taken by value, because a coroutine can outlive the caller's object while it
// is suspended.
QCoro::Task<> AppState::toggleCollectionActivation(FontCollection collection)
{
    if (m_isProcessing || m_isIndexing)
        co_return;
    const QList<FontNode> fonts = allFontsInCollection(collection);
    if (fonts.isEmpty())
        co_return;
    // Only a fully active collection is switched off. With 3 of 5 fonts active the toggle
    // activates, and the next one deactivates all 5.
    const bool activate = collectionActivationState(collection) != ActivationState::active;
    co_await switchFonts(fonts, activate, collection.name);
}
