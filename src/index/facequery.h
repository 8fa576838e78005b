// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/facerecord.h"
#include "model/licensestatus.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// A question to the face index: every field that is set must hold for a face to match
// (the fields combine with "and"); a default FaceQuery matches every face. Lists of
// tags match faces that have all of them, except formats and sources, where any one is
// enough.
struct FaceQuery
{
    // Name text: faces whose family, style, full name, PostScript name or file name
    // contains the text, ignoring case ("rotesk" finds "Grotesk"). A text of one or two
    // characters matches names that start with it (family, full name, PostScript name),
    // since nearly every name contains two given letters somewhere. Leading and trailing
    // white space is ignored; empty matches every face.
    QString text;

    // Faces whose family starts with this text, ignoring ASCII case; empty means any.
    QString familyPrefix;

    // Exact names, ignoring ASCII case; empty means any. For finding the faces a
    // document asks for by family and style, PostScript name or full name.
    QString family;
    QString style;
    QString postScriptName;
    QString fullName;

    QStringList languages;   // fontconfig language tags, e.g. "ru", "zh-cn"
    QStringList scripts;     // OpenType script tags, e.g. "cyrl"
    QStringList features;    // OpenType feature tags, e.g. "smcp"
    // The face maps every one of these code points to a glyph.
    QList<char32_t> characters;

    std::optional<int> minWeight;   // usWeightClass bounds, both inclusive
    std::optional<int> maxWeight;
    std::optional<int> minWidth;    // usWidthClass bounds, both inclusive
    std::optional<int> maxWidth;
    std::optional<bool> italic;     // italic or oblique
    std::optional<bool> monospace;
    std::optional<bool> variable;
    std::optional<bool> color;
    QStringList formats;            // FaceRecord::format values; any of them

    // Facts the application state knows and the index does not: the index itself
    // ignores these three, AppState::queryFaces() turns them into a FaceScope.
    std::optional<bool> active;             // activated by Quillery
    QList<LicenseStatus> licenseStatuses;   // the folder's licence status is one of these
    QList<QUuid> sources;                   // below one of these sources

    // At most this many faces come back (0: no limit), sorted by family and style, then
    // in the order they were indexed.
    int limit = 500;

    friend bool operator==(const FaceQuery&, const FaceQuery&) = default;
};

// Which files a query may look at, worked out by the application state from the
// state-level fields of FaceQuery. Paths are compared exactly.
struct FaceScope
{
    QStringList folders;                  // below one of these folders; empty: anywhere
    // Never below one of these folders, except below one of its exceptions (folders
    // inside it): licence statuses can alternate down a tree.
    struct Exclusion
    {
        QString folder;
        QStringList except;
    };
    QList<Exclusion> excludedFolders;
    std::optional<QSet<QString>> files;   // only these files
    QSet<QString> excludedFiles;          // never these files
};

struct FaceQueryResult
{
    QList<FaceRecord> faces;
    bool truncated = false;   // more faces matched than the limit let through
    bool cancelled = false;   // the query was cancelled; faces is empty
};

// What the faces of an index have between them, each list sorted: the values a
// filter can usefully offer.
struct FaceVocabulary
{
    QStringList languages;   // fontconfig language tags
    QStringList scripts;     // OpenType script tags
    QStringList features;    // OpenType feature tags
    QStringList formats;     // FaceRecord::format values
    friend bool operator==(const FaceVocabulary&, const FaceVocabulary&) = default;
};

// Faces that share one key: the same file content (duplicate files), the same
// PostScript name in different files (conflicting fonts), or, for faces without a
// PostScript name, the same family and style.
struct FaceGroup
{
    QString key;              // the content hash in hexadecimal, the PostScript name, or family "\n" style
    QList<FaceRecord> faces;  // sorted by path and face index; at least two files
};

enum class FaceGrouping {
    sameContent,          // files whose bytes are identical (equal XXH3-128 hashes)
    samePostScriptName,   // faces in different files with one PostScript name
    sameFamilyAndStyle,   // faces without a PostScript name in different files with one family and style
};

// How far the background update of the face index has come.
struct FaceIndexProgress
{
    bool updating = false;   // an update is reading files
    qint64 done = 0;         // files read (or found unchanged) so far in this update
    qint64 total = 0;        // files this update looks at
    qint64 faces = 0;        // faces in the index after the last committed batch
    qint64 unreadable = 0;   // files in the index that could not be read
    friend bool operator==(const FaceIndexProgress&, const FaceIndexProgress&) = default;
};
