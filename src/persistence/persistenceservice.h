// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontcollection.h"
#include "model/foldersource.h"
#include "index/smartcollection.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

// Everything kept between runs: sources.json, collections.json, activated_fonts.json,
// comparison.json and smart_collections.json in the storage directory, the CollectionIcons folder beside them, and the two preview
// preferences in the settings store. Every operation goes straight to disk and reports
// a failure as one line on standard output with a fixed prefix; nothing throws.
//
// A list file that exists but cannot be decoded reads as an empty list, and its bytes are
// first kept beside it as "<name>.unreadable" (".unreadable.1", ".2" ... when that exists;
// a copy with the same bytes is reused), so a later save cannot destroy a file the user
// may still want to repair. The failure line then names the copy. Only regular files
// (or links to them) of at most 256 MB are read: anything else (a named pipe, a device)
// also reads as an empty list with one line, and a larger file is first moved aside.
// Saved files are readable and writable by their owner only. An element that does not
// fit is left out and the rest read, with one line (and the bytes kept aside as above).
// Sources or collections that repeat an earlier one's id get new ids, with one line,
// and the list is saved again.
class PersistenceService final
{
public:
    // directory overrides the standard storage folder (the generic data location plus
    // "/Quillery"). defaults is the settings store; without one, QSettings("Quillery",
    // "Quillery") is used, after a file of its that is not a regular file (a named pipe,
    // a link to a device) was removed, or one larger than 256 MB moved aside, with one
    // line "Failed to load preferences: ".
    explicit PersistenceService(std::optional<QString> directory = std::nullopt,
                                std::shared_ptr<QSettings> defaults = nullptr);

    static QString previewTextKey() { return QStringLiteral("quillery_preview_text"); }
    static QString previewSizeKey() { return QStringLiteral("quillery_preview_size"); }
    static QString defaultPreviewText() { return QStringLiteral("The quick brown fox jumps over the lazy dog"); }
    static constexpr double defaultPreviewSize = 36.0;

    QSettings& defaults() const { return *settings; }
    QString loadPreviewText() const;
    double loadPreviewSize() const;
    void savePreviewText(const QString& text) const;
    void savePreviewSize(double size) const;

    void saveSources(const QList<FolderSource>& sources) const;
    void saveCollections(const QList<FontCollection>& collections) const;
    void saveActivatedFonts(const QSet<QString>& paths) const;
    // comparison.json: the compared fonts' paths in order.
    void saveComparison(const QList<QString>& paths) const;
    // smart_collections.json (see smartcollectionformat.h), with the same rules.
    void saveSmartCollections(const QList<SmartCollection>& collections) const;

    QList<FolderSource> loadSources() const;
    QList<FontCollection> loadCollections() const;
    QSet<QString> loadActivatedFonts() const;
    QList<QString> loadComparison() const;
    QList<SmartCollection> loadSmartCollections() const;

    // Replaces the collection's icon file (CollectionIcons/<ID>.<extension of sourcePath>)
    // with a copy of sourcePath and returns the copy's path; with no path (or an empty
    // one) only removes the old file. Every file in the folder whose name without its last
    // extension is the id goes, also when the copy fails ("Failed to copy collection
    // icon: " is printed then). Picking the stored icon itself keeps it.
    std::optional<QString> storeCollectionIcon(const QUuid& collectionId,
                                               const std::optional<QString>& sourcePath) const;

    // The CollectionIcons folder, created if missing.
    QString collectionIconsPath() const;
    // The storage folder, created if missing (a failure is silent; the next write reports).
    QString storageDirectory() const;

private:
    // Clears the way for the settings store (see the constructor).
    static void makeSettingsFileReadable();
    // Writes bytes atomically to the named file of the storage folder; on failure prints
    // prefix + the reason, and the old file stays as it was.
    void writeFile(const QString& name, const QByteArray& bytes, const QString& prefix) const;
    // The named file's bytes, or nothing when it is missing or cannot be read (reported
    // with prefix: not a regular file, too large); *path is set to its path.
    std::optional<QByteArray> readFile(const QString& name, const QString& prefix, QString* path) const;
    // Reads and decodes one list file: a missing file is an empty result; one that does
    // not decode is reported, kept aside and read as empty.
    template<typename Result>
    Result loadFile(const QString& name, const QString& failurePrefix,
                    std::optional<Result> (*decode)(const QByteArray&, QString*)) const;
    // Two items of a list with one id: the first keeps it, the others get new ones, one
    // line says so (renamedText gives its translated text for the count of new ids), and
    // the list is saved.
    template<typename List>
    void giveRepeatedIdsNewOnes(List& list, const QString& name, QString (*renamedText)(int),
                                void (PersistenceService::*save)(const List&) const) const;
    // Keeps the bytes of an undecodable file aside and prints the one failure line.
    void reportUnreadable(const QString& path, const QByteArray& bytes, const QString& prefix,
                          const QString& error) const;

    std::optional<QString> directory;
    std::shared_ptr<QSettings> settings;
};
