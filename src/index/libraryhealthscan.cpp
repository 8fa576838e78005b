// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the library's health that ask the index and fontconfig.
#include "index/libraryhealth.h"

#include "index/faceindex.h"
#include "model/cancellationtoken.h"
#include "platform/fontconfiglisting.h"
#include "platform/systemfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <optional>

namespace {

// The character after the prefix must be a slash, so "/fonts/a.ttf" is below "/fonts" but
// "/fonts2/a.ttf" is not. The folder therefore has to come without a trailing slash. Nothing is
// below an empty folder.
bool isBelow(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(folder) && path.size() > folder.size()
        && path.at(folder.size()) == QLatin1Char('/');
}

// A file that is gone answers 0, which puts it last among files of equal version in
// versionGroups().
qint64 modifiedMs(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
}

// The names (nameKey()) an application can ask for to get this font. fontconfig lists
// families and styles in pairs, in the same order (the typographic names, then the
// legacy ones): "DejaVu Sans, DejaVu Sans Condensed" with "Condensed, Book". Pairing
// every family with every style would claim names the font does not answer ("DejaVu Sans
// Book" for the condensed face). A list longer than the other (family names in several
// languages) pairs its extra names with the other's first.
QStringList namesOf(const FontconfigListing::Font& font)
{
    QStringList names;
    const qsizetype pairs = std::max(font.families.size(), font.styles.size());
    for (qsizetype i = 0; i < pairs; ++i) {
        const QString& family = i < font.families.size() ? font.families.at(i) : font.families.value(0);
        const QString& style = i < font.styles.size() ? font.styles.at(i) : font.styles.value(0);
        if (!family.isEmpty())
            names.append(LibraryHealth::nameKey(family, style));
    }
    return names;
}

// Whether a fresh fontconfig configuration scans the folder at all; when it does not,
// no entry in it is ever looked at.
bool isScanned(const QString& folder)
{
    FcConfig* config = FcConfigCreate();
    bool scanned = false;
    if (config && FcConfigParseAndLoad(config, nullptr, FcFalse)) {
        FcStrList* dirs = FcConfigGetFontDirs(config);
        for (FcChar8* dir = dirs ? FcStrListNext(dirs) : nullptr; dir; dir = FcStrListNext(dirs)) {
            const QString scannedFolder = QDir::cleanPath(SystemFiles::decodePath(reinterpret_cast<const char*>(dir)));
            if (folder == scannedFolder || folder.startsWith(scannedFolder + QLatin1Char('/')))
                scanned = true;
        }
        if (dirs)
            FcStrListDone(dirs);
    }
    if (config)
        FcConfigDestroy(config);
    return scanned;
}

// Why a fresh fontconfig does not list an activated font's entry, as far as can be told.
QString whyNotListed(const QString& entry, const QString& entryFolder, bool folderScanned)
{
    const QFileInfo info(entry);
    if (!info.exists())
        return QCoreApplication::translate("LibraryHealth", "Its entry in %1 is missing").arg(entryFolder);
    if (!info.isReadable())
        return QCoreApplication::translate("LibraryHealth", "The font file cannot be read");
    if (!folderScanned)
        return QCoreApplication::translate("LibraryHealth", "fontconfig does not scan %1").arg(entryFolder);
    const QByteArray file = SystemFiles::encodePath(entry);
    FcFontSet* set = FcFontSetCreate();
    const int count = int(FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(file.constData()), -1, nullptr, nullptr, set));
    FcFontSetDestroy(set);
    if (count == 0)
        return QCoreApplication::translate("LibraryHealth", "fontconfig cannot read the font file");
    return QCoreApplication::translate("LibraryHealth", "fontconfig's cache of its folder is out of date");
}

} // namespace

namespace LibraryHealth {

LibraryHealthReport groupIndex(FaceIndex& index, const CancellationToken& token)
{
    LibraryHealthReport report;
    report.duplicates = duplicateGroups(index.groups(FaceGrouping::sameContent, token));
    if (token.isCancelled())
        return {};
    report.versions = versionGroups(index.groups(FaceGrouping::samePostScriptName, token), &modifiedMs);
    if (token.isCancelled())
        return {};
    report.versions += versionGroups(index.groups(FaceGrouping::sameFamilyAndStyle, token), &modifiedMs);
    if (token.isCancelled())
        return {};
    return report;
}

QList<NameConflict> conflicts(FaceIndex& index, const QSet<QString>& activeFonts, const QString& entryFolder,
                              const QHash<QString, QString>& entryToFont, const CancellationToken& token,
                              QHash<QString, QString>* namesInUse)
{
    QList<NameConflict> found;
    FaceQuery all;
    all.limit = 0;
    FaceScope scope;
    scope.files = activeFonts;
    const FaceQueryResult active = activeFonts.isEmpty() ? FaceQueryResult() : index.query(all, scope, token);
    if (active.cancelled)
        return found;

    // The active faces by name, in the index's order (family, style, path).
    QMap<QString, NameConflict> byName;
    for (const FaceRecord& face : active.faces) {
        if (face.family.isEmpty())
            continue;
        if (namesInUse && !namesInUse->contains(nameKey(face.family, face.style)))
            namesInUse->insert(nameKey(face.family, face.style), face.path);
        NameConflict& conflict = byName[nameKey(face.family, face.style)];
        if (conflict.family.isEmpty()) {
            conflict.family = face.family;
            conflict.style = face.style;
        }
        conflict.activeFaces.append(face);
    }

    const FontconfigListing listing;
    for (const FontconfigListing::Font& font : listing.fonts()) {
        if (token.isCancelled())
            return {};
        if (isBelow(font.file, entryFolder) || activeFonts.contains(font.file))
            continue;
        for (const QString& key : namesOf(font)) {
            if (namesInUse && !namesInUse->contains(key))
                namesInUse->insert(key, font.file);
            const auto it = byName.find(key);
            if (it != byName.end() && !it->systemFiles.contains(font.file))
                it->systemFiles.append(font.file);
        }
    }

    for (NameConflict& conflict : byName) {
        QSet<QString> files;
        for (const FaceRecord& face : conflict.activeFaces)
            files.insert(face.path);
        if (files.size() < 2 && conflict.systemFiles.isEmpty())
            continue;
        const QString winner = listing.match(conflict.family, conflict.style);
        conflict.winner = entryToFont.value(winner, winner);
        found.append(std::move(conflict));
    }
    return found;
}

QList<VisibilityProblem> checkVisibility(const QHash<QString, QString>& entries, bool activated,
                                         const QString& entryFolder)
{
    QList<VisibilityProblem> problems;
    if (entries.isEmpty() || entryFolder.isEmpty())
        return problems;
    const FontconfigListing listing;
    // Without a listing nothing can be judged; going on would report every activated font as
    // missing.
    if (!listing.isLoaded())
        return problems;
    QSet<QString> listed;
    for (const FontconfigListing::Font& font : listing.fonts()) {
        // Only files in the entry folder count, so a copy installed elsewhere does not hide a
        // missing entry.
        if (isBelow(font.file, entryFolder))
            listed.insert(font.file);
    }
    std::optional<bool> folderScanned;   // asked once, and only when something is missing
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const bool isListed = listed.contains(it.value());
        if (activated && !isListed) {
            if (!folderScanned)
                folderScanned = isScanned(QDir::cleanPath(entryFolder));
            problems.append({it.key(), true, whyNotListed(it.value(), entryFolder, *folderScanned)});
        }
        if (!activated && isListed)
            problems.append({it.key(), false, QStringLiteral("fontconfig still lists it from an out-of-date cache")});
    }
    // QHash has no fixed order; sorting by path gives the same list each time.
    std::sort(problems.begin(), problems.end(),
              [](const VisibilityProblem& a, const VisibilityProblem& b) { return a.path < b.path; });
    return problems;
}

} // namespace LibraryHealth
