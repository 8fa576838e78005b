// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontregistry.h"

#include "model/fileurl.h"
#include "platform/freetypeface.h"

#include <utility>

// Keeps registered fonts findable by path and by PostScript name while holding their bytes within
// a budget. registerFont and lookUp both read the file with the mutex free, then lock it to store
// the result, add its size to the total and call trimLocked. The helpers whose names end in Locked
// rely on the caller holding the mutex and hand dropped fonts back. The find functions go through
// lookUp, which stamps the entry from useClock; those stamps decide what trimLocked lets go first.
FontRegistry::FontRegistry() : FontRegistry(defaultByteBudget) {}
FontRegistry::FontRegistry(qint64 byteBudget) : budget(qMax<qint64>(1, byteBudget)) {}
FontRegistry::~FontRegistry() = default;

// Fails only when the face cannot be opened. If FreeType cannot open the bytes, the name stays
// empty and the font is found by path alone.
std::shared_ptr<const RegisteredFont> FontRegistry::read(const QString& path)
{
    auto font = std::make_shared<RegisteredFont>();
    font->path = path;
    font->face = HarfBuzzFace::open(path);
    if (!font->face)
        return nullptr;
    // The PostScript name comes from FreeType, as in the font's metadata, so that the
    // name the preview shows is the name that finds the font here.
    if (const std::unique_ptr<FreeTypeFace> ft = FreeTypeFace::openMemory(font->face->bytes()))
        font->postScriptName = ft->postScriptName();
    return font;
}

bool FontRegistry::registerFont(const QUrl& url)
{
    const QString path = FileUrl::pathOf(url);
    // The file is read and parsed outside the lock, so drawing on the GUI thread never
    // waits for a file to be read.
    const std::shared_ptr<const RegisteredFont> font = read(path);
    if (!font)
        return false;

    // Declared before the lock because locals are destroyed in reverse order: the mutex is
    // unlocked first, and only then are the dropped fonts freed.
    Released released;
    const QMutexLocker lock(&mutex);
    // The old entry has to go before the insert. Overwriting it would leave its bytes counted in
    // the total and its old name in the index.
    released.append(removeLocked(path));
    // The entry holds its own copy of the name, since the index must still be cleaned up after the
    // bytes, and the name stored with them, are gone.
    entries.insert(path, Entry{font->postScriptName, font, ++useClock});
    bytesInMemory += font->face->byteCount();
    indexNameLocked(path, font->postScriptName);
    released += trimLocked();
    return true;
}

void FontRegistry::unregisterFont(const QUrl& url)
{
    const QString path = FileUrl::pathOf(url);
    std::shared_ptr<const RegisteredFont> released;
    const QMutexLocker lock(&mutex);
    released = removeLocked(path);
}

std::shared_ptr<const RegisteredFont> FontRegistry::removeLocked(const QString& path) const
{
    const auto it = entries.constFind(path);
    if (it == entries.constEnd())
        return nullptr;
    // Copied before the erase, which destroys the entry and its reference.
    std::shared_ptr<const RegisteredFont> loaded = it->loaded;
    if (loaded)
        bytesInMemory -= loaded->face->byteCount();
    unindexNameLocked(path, it->postScriptName);
    entries.erase(it);
    return loaded;
}

void FontRegistry::indexNameLocked(const QString& path, const QString& name) const
{
    if (!name.isEmpty())
        pathsByName[name].append(path);
}

void FontRegistry::unindexNameLocked(const QString& path, const QString& name) const
{
    const auto paths = pathsByName.find(name);
    if (paths == pathsByName.end())
        return;
    // A name whose last path goes is erased too, so a name found in the index has at least one
    // path.
    paths->removeAll(path);
    if (paths->isEmpty())
        pathsByName.erase(paths);
}

FontRegistry::Released FontRegistry::trimLocked() const
{
    Released released;
    if (bytesInMemory <= budget)
        return released;
    // The font used last is the one being drawn: it stays, even alone over the budget.
    const Entry* newest = nullptr;
    // With a budget of 100 and fonts of 60, 30 and 50 bytes used in that order, the total is 140.
    // The 50 is spared as newest, the 60 goes, and at 80 the loop ends with the 30 still loaded.
    for (const Entry& entry : std::as_const(entries)) {
        if (entry.loaded && (!newest || entry.lastUse > newest->lastUse))
            newest = &entry;
    }
    while (bytesInMemory > budget) {
        Entry* oldest = nullptr;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->loaded && &it.value() != newest && !pins.contains(it.key())
                && (!oldest || it->lastUse < oldest->lastUse))
                oldest = &it.value();
        }
        if (!oldest)
            break;   // only the font in use and pinned ones are left
        bytesInMemory -= oldest->loaded->face->byteCount();
        // The entry stays registered with a null font, so the next pass skips it and the loop must
        // come to an end.
        released.append(std::exchange(oldest->loaded, nullptr));
    }
    return released;
}

std::shared_ptr<const RegisteredFont> FontRegistry::lookUp(const QString& key, bool byName) const
{
    QString path;
    {
        const QMutexLocker lock(&mutex);
        auto it = entries.find(key);
        // An exact path wins; the key is tried as a name only when no path matches.
        if (it == entries.end() && byName) {
            const QStringList paths = pathsByName.value(key);
            if (!paths.isEmpty())
                it = entries.find(paths.last());
        }
        if (it == entries.end())
            return nullptr;
        // Stamped before any reading, so a lookup counts as a use even if the file then cannot be
        // read.
        it->lastUse = ++useClock;
        if (it->loaded)
            return it->loaded;
        // The path is copied because the iterator cannot be trusted once the lock is released; the
        // entry is searched for again afterwards.
        path = it.key();
    }

    // Its bytes were let go: read the file again, outside the lock.
    const std::shared_ptr<const RegisteredFont> font = read(path);
    if (!font)
        return nullptr;
    Released released;
    const QMutexLocker lock(&mutex);
    const auto it = entries.find(path);
    if (it == entries.end())
        return nullptr;   // unregistered meanwhile
    if (it->loaded)
        return it->loaded;   // registered again or read by another thread meanwhile
    if (it->postScriptName != font->postScriptName) {
        // The file changed into another font: its old name no longer finds it.
        unindexNameLocked(path, it->postScriptName);
        it->postScriptName = font->postScriptName;
        indexNameLocked(path, font->postScriptName);
    }
    it->loaded = font;
    // Other fonts may have been used during the read. A fresh stamp makes this one the newest, so
    // the trim below cannot drop what was just loaded.
    it->lastUse = ++useClock;
    bytesInMemory += font->face->byteCount();
    released += trimLocked();
    return font;
}

std::shared_ptr<const RegisteredFont> FontRegistry::find(const QString& pathOrPostScriptName) const
{
    return lookUp(pathOrPostScriptName, true);
}

std::shared_ptr<const RegisteredFont> FontRegistry::findByPath(const QString& path) const
{
    return lookUp(path, false);
}

// Matches names only, unlike find. The lock ends before lookUp, which takes the same non-recursive
// mutex itself.
std::shared_ptr<const RegisteredFont> FontRegistry::findByPostScriptName(const QString& name) const
{
    QString path;
    {
        const QMutexLocker lock(&mutex);
        const QStringList paths = pathsByName.value(name);
        if (paths.isEmpty())
            return nullptr;
        path = paths.last();
    }
    return lookUp(path, false);
}

FontRegistry::Pin FontRegistry::keepLoaded(const QString& path)
{
    const QMutexLocker lock(&mutex);
    // A path not yet in the table starts at 0 and becomes 1. Pinning reads nothing: bytes already
    // let go come back at the next lookup.
    ++pins[path];
    return Pin(this, path);
}

void FontRegistry::unpin(const QString& path)
{
    Released released;
    const QMutexLocker lock(&mutex);
    const auto it = pins.find(path);
    if (it == pins.end())
        return;
    // With two pins on a path, the first release goes from 2 to 1 and stops here; the second
    // reaches 0 and lets the path be trimmed again.
    if (--it.value() > 0)
        return;
    pins.erase(it);
    // Pinned bytes may have held the total over the budget.
    released += trimLocked();
}

qsizetype FontRegistry::count() const
{
    const QMutexLocker lock(&mutex);
    return entries.size();
}

bool FontRegistry::contains(const QString& path) const
{
    const QMutexLocker lock(&mutex);
    return entries.contains(path);
}

bool FontRegistry::isLoaded(const QString& path) const
{
    const QMutexLocker lock(&mutex);
    const auto it = entries.constFind(path);
    // False both for an unregistered path and for one whose bytes were let go; asking does not
    // count as a use.
    return it != entries.constEnd() && it->loaded;
}

qint64 FontRegistry::loadedBytes() const
{
    const QMutexLocker lock(&mutex);
    return bytesInMemory;
}

// Does no counting itself; keepLoaded has already raised the count this pin will give back.
FontRegistry::Pin::Pin(FontRegistry* registry, QString path) : registry(registry), pinnedPath(std::move(path)) {}

FontRegistry::Pin::~Pin()
{
    release();
}

// The source is left with a null registry, so its destructor does not give back the count that
// moved here.
FontRegistry::Pin::Pin(Pin&& other) noexcept
    : registry(std::exchange(other.registry, nullptr)), pinnedPath(std::move(other.pinnedPath))
{
}

FontRegistry::Pin& FontRegistry::Pin::operator=(Pin&& other) noexcept
{
    // Moving a pin onto itself must not reach release, which would drop the pin.
    if (this != &other) {
        release();
        registry = std::exchange(other.registry, nullptr);
        pinnedPath = std::move(other.pinnedPath);
    }
    return *this;
}

void FontRegistry::Pin::release()
{
    // The pointer is cleared before unpinning, so a second release, or the destructor after one,
    // does nothing.
    if (FontRegistry* held = std::exchange(registry, nullptr))
        held->unpin(pinnedPath);
    pinnedPath.clear();
}
