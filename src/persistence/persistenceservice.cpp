// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/persistenceservice.h"

#include "model/counttext.h"
#include "model/fileurl.h"
#include "persistence/jsonformat.h"
#include "persistence/smartcollectionformat.h"
#include "platform/console.h"
#include "platform/systemfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace {

const QString sourcesFile = QStringLiteral("sources.json");
const QString collectionsFile = QStringLiteral("collections.json");
const QString activatedFontsFile = QStringLiteral("activated_fonts.json");
const QString comparisonFile = QStringLiteral("comparison.json");
const QString smartCollectionsFile = QStringLiteral("smart_collections.json");

void report(const QString& prefix, const QString& description)
{
    Console::reportFailure(prefix, description);
}

QString noStorageFolder()
{
    return QCoreApplication::translate("PersistenceService", "No folder is available to keep the application's data in");
}

// The file name without its last extension: "ID.png" and "ID." give "ID"; a leading
// full stop does not start an extension, so ".ID" stays ".ID".
QString withoutLastExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

PersistenceService::PersistenceService(std::optional<QString> directory,
                                       std::shared_ptr<QSettings> defaults)
    : directory(std::move(directory)), settings(std::move(defaults))
{
    // Every path handed out must be absolute, whatever the working folder is later.
    if (this->directory && !this->directory->isEmpty() && QDir::isRelativePath(*this->directory))
        this->directory = QDir::current().absoluteFilePath(*this->directory);
    if (!settings) {
        makeSettingsFileReadable();
        settings = std::make_shared<QSettings>(QStringLiteral("Quillery"),
                                               QStringLiteral("Quillery"));
    }
}

void PersistenceService::makeSettingsFileReadable()
{
    // QSettings reads its file as it is made, whatever it is: a named pipe there would
    // hang the start, a link to /dev/zero fill memory, and its next save would rename a
    // new file over the device the link names. What is not a regular file holds no
    // preferences: it goes, with one line, and the defaults apply.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return;
    const QString path = base + QStringLiteral("/Quillery/Quillery.conf");
    QString problem;
    bool tooLarge = false;
    // Reading stops at the first byte past the limit and never blocks.
    if (SystemFiles::readRegularFile(path, SystemFiles::largestStoredFile, &problem, &tooLarge) || problem.isEmpty())
        return;
    const QString prefix = QCoreApplication::translate("PersistenceService", "Failed to load preferences: ");
    if (tooLarge) {
        if (const std::optional<QString> moved = SystemFiles::moveAside(path))
            problem += QCoreApplication::translate("PersistenceService", " (it was moved to %1)").arg(*moved);
    } else if (!SystemFiles::removeUnlessFileOrFolder(path)) {
        return; // unreadable for another reason (permissions): QSettings copes with that
    }
    report(prefix, problem);
}

QString PersistenceService::storageDirectory() const
{
    QString path;
    if (directory) {
        path = *directory;
    } else {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Without a data location there is nowhere sensible to write; an empty result
        // makes every save report it instead of writing into the working folder.
        if (!base.isEmpty())
            path = base + QStringLiteral("/Quillery");
    }
    if (!path.isEmpty())
        QDir().mkpath(path); // A failure shows up at the next write.
    return path;
}

QString PersistenceService::collectionIconsPath() const
{
    const QString storage = storageDirectory();
    if (storage.isEmpty())
        return {};
    const QString path = storage + QStringLiteral("/CollectionIcons");
    QDir().mkpath(path);
    return path;
}

void PersistenceService::writeFile(const QString& name, const QByteArray& bytes,
                                   const QString& prefix) const
{
    const QString storage = storageDirectory();
    if (storage.isEmpty()) {
        report(prefix, noStorageFolder());
        return;
    }
    if (QString problem; !SystemFiles::replaceFile(storage + u'/' + name, bytes, &problem))
        report(prefix, problem);
}

std::optional<QByteArray> PersistenceService::readFile(const QString& name, const QString& prefix,
                                                       QString* path) const
{
    const QString storage = storageDirectory();
    if (storage.isEmpty())
        return std::nullopt;
    *path = storage + u'/' + name;
    // A named pipe would wait forever here, holding the single-instance lock; a link to
    // /dev/zero would fill memory. Only regular files of a sane size are lists of ours.
    QString problem;
    bool tooLarge = false;
    std::optional<QByteArray> bytes =
        SystemFiles::readRegularFile(*path, SystemFiles::largestStoredFile, &problem, &tooLarge);
    if (!bytes && !problem.isEmpty()) {
        // A file that big may still be the user's; the next save must not replace it.
        if (const std::optional<QString> moved = tooLarge ? SystemFiles::moveAside(*path) : std::nullopt)
            problem += QCoreApplication::translate("PersistenceService", " (it was moved to %1)").arg(*moved);
        report(prefix, problem);
    }
    return bytes;
}

void PersistenceService::reportUnreadable(const QString& path, const QByteArray& bytes,
                                          const QString& prefix, const QString& error) const
{
    const std::optional<QString> kept = SystemFiles::keepAside(path, bytes);
    QString description = error;
    if (kept)
        description += QCoreApplication::translate("PersistenceService", " (its contents were kept in %1)").arg(*kept);
    report(prefix, description);
}

void PersistenceService::saveSources(const QList<FolderSource>& sources) const
{
    writeFile(sourcesFile, JsonFormat::encodeSources(sources), QCoreApplication::translate("PersistenceService", "Failed to save sources: "));
}

void PersistenceService::saveCollections(const QList<FontCollection>& collections) const
{
    writeFile(collectionsFile, JsonFormat::encodeCollections(collections), QCoreApplication::translate("PersistenceService", "Failed to save collections: "));
}

void PersistenceService::saveActivatedFonts(const QSet<QString>& paths) const
{
    writeFile(activatedFontsFile, JsonFormat::encodeActivatedFonts(paths), QCoreApplication::translate("PersistenceService", "Failed to save activated fonts: "));
}

void PersistenceService::saveComparison(const QList<QString>& paths) const
{
    writeFile(comparisonFile, JsonFormat::encodeComparison(paths), QCoreApplication::translate("PersistenceService", "Failed to save comparison: "));
}

void PersistenceService::saveSmartCollections(const QList<SmartCollection>& collections) const
{
    writeFile(smartCollectionsFile, JsonFormat::encodeSmartCollections(collections),
              QCoreApplication::translate("PersistenceService", "Failed to save smart collections: "));
}

template<typename Result>
Result PersistenceService::loadFile(const QString& name, const QString& failurePrefix,
                                    std::optional<Result> (*decode)(const QByteArray&, QString*)) const
{
    QString path;
    const std::optional<QByteArray> bytes = readFile(name, failurePrefix, &path);
    if (!bytes)
        return {};
    QString error;
    std::optional<Result> decoded = decode(*bytes, &error);
    // Elements left out are lost at the next save unless their bytes are kept.
    if (!error.isEmpty())
        reportUnreadable(path, *bytes, failurePrefix, error);
    return decoded ? std::move(*decoded) : Result();
}

template<typename List>
void PersistenceService::giveRepeatedIdsNewOnes(List& list, const QString& name,
                                                QString (*renamedText)(int), void (PersistenceService::*save)(const List&) const) const
{
    QSet<QUuid> seen;
    qsizetype renamed = 0;
    for (auto& item : list) {
        if (seen.contains(item.id)) {
            item.id = QUuid::createUuid();
            ++renamed;
        }
        seen.insert(item.id);
    }
    if (renamed == 0)
        return;
    // Removing one of two items with the same id would remove both; the first keeps it.
    // Saved at once, so that the new ids stay the same from now on.
    Console::reportFailure(QCoreApplication::translate("PersistenceService", "Repeated ids in "), storageDirectory() + u'/' + name,
                           CountText::withEnglishPlural(renamedText(int(renamed)), renamed));
    (this->*save)(list);
}

QList<FolderSource> PersistenceService::loadSources() const
{
    QList<FolderSource> sources =
        loadFile(sourcesFile, QCoreApplication::translate("PersistenceService", "Failed to load sources: "), &JsonFormat::decodeSources);
    giveRepeatedIdsNewOnes(sources, sourcesFile, [](int n) {
        return QCoreApplication::translate(
            "PersistenceService", "%n later source(s) {was given a new one|were given new ones}", nullptr, n);
    }, &PersistenceService::saveSources);
    return sources;
}

QList<FontCollection> PersistenceService::loadCollections() const
{
    QList<FontCollection> collections =
        loadFile(collectionsFile, QCoreApplication::translate("PersistenceService", "Failed to load collections: "), &JsonFormat::decodeCollections);
    giveRepeatedIdsNewOnes(collections, collectionsFile, [](int n) {
        return QCoreApplication::translate(
            "PersistenceService", "%n later collection(s) {was given a new one|were given new ones}", nullptr, n);
    }, &PersistenceService::saveCollections);
    return collections;
}

QSet<QString> PersistenceService::loadActivatedFonts() const
{
    return loadFile(activatedFontsFile, QCoreApplication::translate("PersistenceService", "Failed to load activated fonts: "),
                    &JsonFormat::decodeActivatedFonts);
}

QList<QString> PersistenceService::loadComparison() const
{
    return loadFile(comparisonFile, QCoreApplication::translate("PersistenceService", "Failed to load comparison: "), &JsonFormat::decodeComparison);
}

QList<SmartCollection> PersistenceService::loadSmartCollections() const
{
    QList<SmartCollection> collections = loadFile(smartCollectionsFile, QCoreApplication::translate("PersistenceService", "Failed to load smart collections: "),
                                                  &JsonFormat::decodeSmartCollections);
    giveRepeatedIdsNewOnes(collections, smartCollectionsFile, [](int n) {
        return QCoreApplication::translate(
            "PersistenceService", "%n later smart collection(s) {was given a new one|were given new ones}", nullptr, n);
    }, &PersistenceService::saveSmartCollections);
    return collections;
}

std::optional<QString> PersistenceService::storeCollectionIcon(
    const QUuid& collectionId, const std::optional<QString>& sourcePath) const
{
    const QString prefix = QCoreApplication::translate("PersistenceService", "Failed to copy collection icon: ");
    const QString idText = uuidText(collectionId);
    const bool hasSource = sourcePath && !sourcePath->isEmpty();
    const QString icons = collectionIconsPath();
    if (icons.isEmpty()) {
        if (hasSource)
            report(prefix, noStorageFolder());
        return std::nullopt;
    }

    // The picked file is copied before the old icons go: the user may pick the stored
    // icon itself (or a link to it), which removing first would destroy. The hidden
    // name does not count as the collection's icon below ("." + id is not the id).
    const QString partial = icons + QStringLiteral("/.") + idText + QStringLiteral(".partial");
    bool copied = false;
    QString copyError;
    if (hasSource) {
        QFile::remove(partial); // Left over from an interrupted earlier copy.
        QFile source(*sourcePath);
        copied = source.copy(partial);
        if (!copied)
            copyError = source.errorString();
    }

    // Every file that is this collection's icon goes, whatever its extension.
    QDir folder(icons);
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (withoutLastExtension(entry) == idText)
            QFile::remove(folder.filePath(entry));
    }

    if (!hasSource)
        return std::nullopt;
    if (!copied) {
        report(prefix, copyError);
        return std::nullopt;
    }
    // The name is made only of the id and the extension of the picked file's last
    // component, which cannot hold a slash, so the copy always lands in this folder.
    const QString destination =
        folder.filePath(idText + u'.' + FileUrl::extension(*sourcePath));
    QFile copy(partial);
    if (!copy.rename(destination)) {
        report(prefix, copy.errorString());
        QFile::remove(partial);
        return std::nullopt;
    }
    return destination;
}

QString PersistenceService::loadPreviewText() const
{
    const QVariant value = settings->value(previewTextKey());
    return value.isValid() ? value.toString() : defaultPreviewText();
}

double PersistenceService::loadPreviewSize() const
{
    bool ok = false;
    const double size = settings->value(previewSizeKey()).toDouble(&ok);
    return ok && std::isfinite(size) && size > 0 ? size : defaultPreviewSize;
}

void PersistenceService::savePreviewText(const QString& text) const
{
    settings->setValue(previewTextKey(), text);
}

void PersistenceService::savePreviewSize(double size) const
{
    settings->setValue(previewSizeKey(), size);
}
