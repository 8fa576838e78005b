// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/facequery.h"
#include "model/facerecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// What the face index says about the health of a library: the same file in several
// places, several versions of one font, and active faces that share a name. Plain
// functions over index answers, safe on any thread.

// Files with identical bytes. One record per file (its first face), sorted by path.
struct DuplicateGroup
{
    QByteArray contentHash;
    QList<FaceRecord> files;
    friend bool operator==(const DuplicateGroup&, const DuplicateGroup&) = default;
};

// Faces with one PostScript name found in files of more than one content: versions
// of one font, or different fonts that claim one name. Faces without a PostScript name
// group by family and style instead. Byte copies of one file alone make a duplicate
// group, never a version group.
struct VersionGroup
{
    QString postScriptName;   // empty for a group of faces without one: see the faces' family and style
    // One record per file, newest first.
    QList<FaceRecord> faces;
    // Modification times of the files (milliseconds since the epoch), as faces.
    QList<qint64> fileDates;
    friend bool operator==(const VersionGroup&, const VersionGroup&) = default;
};

// An active face and the others an application may get instead for its name.
struct NameConflict
{
    QString family;
    QString style;
    QList<FaceRecord> activeFaces;   // the faces activated by Quillery with this name, two or more with rivals
    QStringList systemFiles;         // fonts installed outside Quillery with this name
    QString winner;                  // the file fontconfig gives an application asking for the name
    friend bool operator==(const NameConflict&, const NameConflict&) = default;
};

namespace LibraryHealth {

QList<DuplicateGroup> duplicateGroups(const QList<FaceGroup>& sameContent);

// fileDate answers a file's modification time; it is asked once per file of a group.
// The groups may come from FaceGrouping::samePostScriptName or sameFamilyAndStyle.
QList<VersionGroup> versionGroups(const QList<FaceGroup>& samePostScriptName,
                                  const std::function<qint64(const QString&)>& fileDate);

// Orders version strings: the first number as a decimal ("Version 2.1" after "Version
// 2.09", "1.010" after "1.009"), later numbers as integers ("1.000; build 3" after
// "1.000"). Negative, zero or positive as a is older, the same or newer.
int compareVersions(const QString& a, const QString& b);

// The key two faces collide on: family and style, ignoring case.
QString nameKey(const QString& family, const QString& style);

} // namespace LibraryHealth

// Everything the library's health panes show.
struct LibraryHealthReport
{
    QList<DuplicateGroup> duplicates;
    QList<VersionGroup> versions;
    QList<NameConflict> conflicts;
    friend bool operator==(const LibraryHealthReport&, const LibraryHealthReport&) = default;
};

// A font of a finished batch that other programs do not see as Quillery left it.
struct VisibilityProblem
{
    QString path;
    bool shouldBeListed = true;   // activated but not listed, or else deactivated but still listed
    QString reason;               // one line, for the user
    friend bool operator==(const VisibilityProblem&, const VisibilityProblem&) = default;
};

class FaceIndex;
class CancellationToken;

namespace LibraryHealth {

// The duplicate and version groups of the whole index. Blocks on the database: call it
// on a worker.
LibraryHealthReport groupIndex(FaceIndex& index, const CancellationToken& token);

// The name conflicts of the active fonts, against each other and against what
// fontconfig lists outside entryFolder (the folder of Quillery's own entries);
// entryToFont maps an entry's path back to its font. namesInUse, when given, receives
// every name (nameKey()) an application can ask for now with one file that answers it:
// an active font first, else an installed one. Loads fontconfig afresh: call it on a
// worker.
QList<NameConflict> conflicts(FaceIndex& index, const QSet<QString>& activeFonts, const QString& entryFolder,
                              const QHash<QString, QString>& entryToFont, const CancellationToken& token,
                              QHash<QString, QString>* namesInUse = nullptr);

// Whether other programs see the fonts as a batch left them: every entry of an
// activated font listed by a fresh fontconfig, every entry of a deactivated one gone.
// entries maps each font of the batch to its entry.
QList<VisibilityProblem> checkVisibility(const QHash<QString, QString>& entries, bool activated,
                                         const QString& entryFolder);

} // namespace LibraryHealth
