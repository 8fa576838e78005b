// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/harfbuzzface.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// One registered font file. Immutable; a holder may keep drawing with it after the file
// was unregistered or changed on disk, or after the registry let go of its bytes.
struct RegisteredFont
{
    QString path;
    QString postScriptName;   // FreeType's PostScript name of face 0; may be empty
    std::shared_ptr<const HarfBuzzFace> face;
};

// The fonts made drawable for this process only, for previews: nothing is installed,
// no other program sees them and nothing outlives the process.
//
// Registering reads the file into memory and checks that it is a font with glyphs; the
// font can then be found by its path and by its PostScript name. When several
// registered files share a PostScript name, the name finds the one registered last
// that is still registered; the path always finds its own file. Registering a path
// again replaces its data with the file's current content.
//
// Memory. The bytes of the registered fonts are kept within a budget (256 MB unless
// given). A font counts as used when it is registered and at every lookup (drawing
// looks it up). Whenever the total goes over the budget, the bytes of the least
// recently used fonts are let go until it fits again, except those of the font used
// last, which may alone be larger than the budget, and those of pinned fonts (see
// Pin). A font whose bytes were let go stays registered by path and name, and the next
// lookup reads its file again, on the calling thread: an unchanged file draws the same
// pixels as before. A file that changed meanwhile gives its new content; one that is
// gone or no longer a font is not found (it stays registered, and the next lookup
// tries again).
//
// Safe to use from any thread: registration happens on the preview service's executor,
// lookups on the GUI thread. Files are read outside the lock, so a lookup never waits
// for another thread's file read.
class FontRegistry
{
public:
    static constexpr qint64 defaultByteBudget = qint64(256) * 1024 * 1024;

    // Keeps the bytes of one path in memory while it lives, so that what a preview
    // draws never waits for the file to be read again. The path need not be
    // registered yet: a pin taken before the font is registered holds from its
    // registration on, and across registering it again. Several pins of one path may
    // be held at once. Pinned bytes count towards the budget but are never let go,
    // even beyond it. A default-made or moved-from pin holds nothing. The registry
    // must outlive its pins.
    class Pin final
    {
    public:
        Pin() = default;
        ~Pin();
        Pin(Pin&& other) noexcept;
        Pin& operator=(Pin&& other) noexcept;
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

        bool isHeld() const { return registry != nullptr; }
        const QString& path() const { return pinnedPath; }
        // Lets go now, as the destructor would.
        void release();

    private:
        friend class FontRegistry;
        Pin(FontRegistry* registry, QString path);
        FontRegistry* registry = nullptr;
        QString pinnedPath;
    };

    FontRegistry();
    // byteBudget below 1 counts as 1 (every font but the one in use is let go).
    explicit FontRegistry(qint64 byteBudget);
    virtual ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    // True when the file at the local URL is now drawable; false (and nothing changes)
    // when it cannot be read or holds no font with glyphs.
    virtual bool registerFont(const QUrl& url);
    // Drops the file; nothing happens when it was not registered. Pins of the path
    // stay and hold again if it is registered again.
    virtual void unregisterFont(const QUrl& url);

    // A registered file by its exact path, or else the latest one with that PostScript
    // name; null when there is none. Each counts as a use of the font and reads its file
    // again when its bytes were let go (see Memory above).
    std::shared_ptr<const RegisteredFont> find(const QString& pathOrPostScriptName) const;
    std::shared_ptr<const RegisteredFont> findByPath(const QString& path) const;
    std::shared_ptr<const RegisteredFont> findByPostScriptName(const QString& name) const;

    // Keeps the font at path loaded until the pin goes. For the preview pane: take one
    // for the pane's file when the pane is made, before asking the preview service for
    // the metadata, and keep it as a member for the pane's life.
    [[nodiscard]] Pin keepLoaded(const QString& path);

    // The number of registered files, whether their bytes are in memory or not.
    qsizetype count() const;
    // Whether path is registered; reads nothing and does not count as a use.
    bool contains(const QString& path) const;
    // Whether the bytes of the registered path are in memory now.
    bool isLoaded(const QString& path) const;
    // The bytes of the registered fonts now in memory.
    qint64 loadedBytes() const;
    qint64 byteBudget() const { return budget; }

private:
    struct Entry
    {
        QString postScriptName;
        std::shared_ptr<const RegisteredFont> loaded;   // null while the bytes are let go
        quint64 lastUse = 0;
    };
    using Released = QList<std::shared_ptr<const RegisteredFont>>;

    static std::shared_ptr<const RegisteredFont> read(const QString& path);
    std::shared_ptr<const RegisteredFont> lookUp(const QString& path, bool byName) const;
    // Drops the registration; returns its bytes for the caller to destroy after unlocking.
    std::shared_ptr<const RegisteredFont> removeLocked(const QString& path) const;
    void indexNameLocked(const QString& path, const QString& name) const;
    void unindexNameLocked(const QString& path, const QString& name) const;
    // Lets go of the least recently used bytes until the total fits, sparing the font
    // used last and pinned ones; the caller destroys what comes back after unlocking.
    Released trimLocked() const;
    void unpin(const QString& path);

    const qint64 budget;
    mutable QMutex mutex;
    // Which fonts are in memory is a cache behind the registrations, which a lookup
    // changes too; hence mutable.
    mutable QHash<QString, Entry> entries;
    // For each PostScript name, the registered paths, the latest last.
    mutable QHash<QString, QStringList> pathsByName;
    QHash<QString, int> pins;
    mutable qint64 bytesInMemory = 0;
    mutable quint64 useClock = 0;
};
