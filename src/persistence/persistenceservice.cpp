// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/persistenceservice.h"

#include "model/fileurl.h"
#include "persistence/jsonformat.h"
#include "platform/console.h"
#include "platform/systemfiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace {

const QString sourcesFile = QStringLiteral("sources.json");
const QString collectionsFile = QStringLiteral("collections.json");
const QString activatedFontsFile = QStringLiteral("activated_fonts.json");

// Writes all of bytes. A write that runs out of room returns a short count without an
// error, and a QSaveFile then commits the cut-off file as if all were well; asking again
// for the rest gets the real failure (and its description) from the system.
bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void report(const QString& prefix, const QString& description)
{
    Console::reportFailure(prefix, description);
}

QString noStorageFolder()
{
    return QStringLiteral("No folder is available to keep the application's data in");
}

// Writes bytes to a new file next to path, named path + ".unreadable" or, when that
// exists, + ".unreadable.1", ".2" ...; an existing copy with the same bytes is reused,
// so starting the program again and again with the same broken file keeps one copy.
// Returns the name used, or nothing when no copy could be made.
std::optional<QString> keepAside(const QString& path, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt; // Nothing to recover from an empty file.
    for (int n = 0; n < 1000; ++n) {
        QString candidate = path + QStringLiteral(".unreadable");
        if (n > 0)
            candidate += u'.' + QString::number(n);
        QFile file(candidate);
        if (file.exists()) {
            if (file.size() == bytes.size() && file.open(QIODevice::ReadOnly)
                && file.readAll() == bytes)
                return candidate;
            continue;
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return std::nullopt;
        // The next save replaces the original, so the copy must be on disk first.
        const bool written = writeAll(file, bytes) && file.flush()
                             && SystemFiles::syncToDisk(file.handle());
        file.close();
        if (written && file.error() == QFileDevice::NoError)
            return candidate;
        file.remove();
        return std::nullopt;
    }
    return std::nullopt;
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
    if (!settings)
        settings = std::make_shared<QSettings>(QStringLiteral("Quillery"),
                                               QStringLiteral("Quillery"));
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
    // QSaveFile writes a temporary file beside the target and renames it over the old
    // one only when everything was written, so a failure leaves the old file whole.
    QSaveFile file(storage + u'/' + name);
    if (!file.open(QIODevice::WriteOnly)) {
        report(prefix, file.errorString());
        return;
    }
    // A small file sits wholly in QSaveFile's buffer, and commit() ignores a failure to
    // flush it: the flush must be checked here, or a full disk would leave an empty file
    // in place of the old one and report success.
    if (!writeAll(file, bytes) || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString error = file.errorString();
        file.cancelWriting();
        report(prefix, error);
        return;
    }
    if (!file.commit())
        report(prefix, file.errorString());
}

std::optional<QByteArray> PersistenceService::readFile(const QString& name,
                                                       QString* path) const
{
    const QString storage = storageDirectory();
    if (storage.isEmpty())
        return std::nullopt;
    *path = storage + u'/' + name;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void PersistenceService::reportUnreadable(const QString& path, const QByteArray& bytes,
                                          const QString& prefix, const QString& error) const
{
    const std::optional<QString> kept = keepAside(path, bytes);
    QString description = error;
    if (kept)
        description += QStringLiteral(" (its contents were kept in %1)").arg(*kept);
    report(prefix, description);
}

void PersistenceService::saveSources(const QList<FolderSource>& sources) const
{
    writeFile(sourcesFile, JsonFormat::encodeSources(sources), QStringLiteral("Failed to save sources: "));
}

void PersistenceService::saveCollections(const QList<FontCollection>& collections) const
{
    writeFile(collectionsFile, JsonFormat::encodeCollections(collections), QStringLiteral("Failed to save collections: "));
}

void PersistenceService::saveActivatedFonts(const QSet<QString>& paths) const
{
    writeFile(activatedFontsFile, JsonFormat::encodeActivatedFonts(paths), QStringLiteral("Failed to save activated fonts: "));
}

template<typename Result>
Result PersistenceService::loadFile(const QString& name, const QString& failurePrefix,
                                    std::optional<Result> (*decode)(const QByteArray&, QString*)) const
{
    QString path;
    const std::optional<QByteArray> bytes = readFile(name, &path);
    if (!bytes)
        return {};
    QString error;
    if (std::optional<Result> decoded = decode(*bytes, &error))
        return std::move(*decoded);
    reportUnreadable(path, *bytes, failurePrefix, error);
    return {};
}

QList<FolderSource> PersistenceService::loadSources() const
{
    return loadFile(sourcesFile, QStringLiteral("Failed to load sources: "), &JsonFormat::decodeSources);
}

QList<FontCollection> PersistenceService::loadCollections() const
{
    return loadFile(collectionsFile, QStringLiteral("Failed to load collections: "), &JsonFormat::decodeCollections);
}

QSet<QString> PersistenceService::loadActivatedFonts() const
{
    return loadFile(activatedFontsFile, QStringLiteral("Failed to load activated fonts: "),
                    &JsonFormat::decodeActivatedFonts);
}

std::optional<QString> PersistenceService::storeCollectionIcon(
    const QUuid& collectionId, const std::optional<QString>& sourcePath) const
{
    const QString prefix = QStringLiteral("Failed to copy collection icon: ");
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
