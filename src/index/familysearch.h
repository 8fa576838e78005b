// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/facequery.h"
#include "model/cancellationtoken.h"
#include "model/facerecord.h"
#include "model/licensestatus.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class FaceIndex;
class HarfBuzzFace;

// The filters of the font search, in the order the filter bar shows them. Each counts
// the faces left by it and by the filters before it.
enum class FontFilter {
    language,   // languages and scripts
    weight,
    width,
    italic,
    monospace,
    variable,
    color,
    format,
    feature,
    active,
    license,
    source,
    contains,
};
inline constexpr int fontFilterKinds = int(FontFilter::contains) + 1;

// What the user narrows the font search with, beside the name text. Every filter that is
// set must hold (they combine with "and"); a default value filters nothing.
struct FontSearchFilters
{
    QStringList languages;   // fontconfig language tags: the face supports every one
    QStringList scripts;     // OpenType script tags: the face has every one
    std::optional<int> minWeight;   // usWeightClass, both bounds inclusive
    std::optional<int> maxWeight;
    std::optional<int> width;       // usWidthClass, 1-9
    std::optional<bool> italic;
    std::optional<bool> monospace;
    std::optional<bool> variable;
    std::optional<bool> color;
    QStringList formats;     // any of them
    QStringList features;    // every one
    std::optional<bool> active;
    QList<LicenseStatus> licenseStatuses;   // any of them
    QList<QUuid> sources;                   // any of them
    // Characters every face must have. White space between them is ignored; anything
    // else, control characters too, counts as itself.
    QString contains;

    bool isSet(FontFilter filter) const;
    bool isEmpty() const;
    // A copy with only the filters up to and including last (in FontFilter order) kept.
    FontSearchFilters upTo(FontFilter last) const;
    // A copy without that filter.
    FontSearchFilters without(FontFilter filter) const;
    friend bool operator==(const FontSearchFilters&, const FontSearchFilters&) = default;
};

// One family among the search results.
struct FamilyHit
{
    // How the family's name relates to the query text, best first.
    enum class Match { exact, prefix, substring, other };

    QString family;
    Match match = Match::other;
    // The family's faces that matched, by width, weight, italic and style.
    QList<FaceRecord> faces;
    // Their styles, each once, the common ones (Regular, Italic, Bold, Bold Italic)
    // first, then the others by weight.
    QStringList styles;
    int fileCount = 0;   // distinct files of faces
    // The file to draw the family's name in: its most regular face that is the first of
    // its file (a drawing font is opened at face 0); empty when none is.
    QString samplePath;

    // The font files of the faces, each once, in face order.
    QStringList paths() const;
    friend bool operator==(const FamilyHit&, const FamilyHit&) = default;
};

struct FamilySearchResult
{
    QList<FamilyHit> families;
    qsizetype faceCount = 0;   // faces in families
    bool truncated = false;    // more faces matched than were fetched
    bool cancelled = false;
};

// The font search over the face index: the text and filters as index queries, the
// faces grouped into families and ranked. Pure functions of their arguments, for a
// worker thread.
namespace FamilySearch {

// At most this many faces are fetched for one search.
inline constexpr int faceLimit = 2000;
// The faces of this many leading families are also shaped with the "contains" text
// (opening their files); the faces after them rest on the index's coverage.
inline constexpr int shapedFamilies = 40;

// The search as one index query: text as the name text, the filters as the query's
// fields. limit is FaceQuery's.
FaceQuery faceQuery(const QString& text, const FontSearchFilters& filters, int limit = faceLimit);

// The distinct code points of a "contains" text, white space left out, sorted.
QList<char32_t> containedCharacters(const QString& text);

// Whether the face shapes every character of text (white space left out) to a glyph
// other than .notdef.
bool shapesWithoutNotdef(const HarfBuzzFace& face, const QString& text);

// Runs the search. Exact family matches come first, then families that start with the
// text, then those that contain it, then the rest (matched by style, full name,
// PostScript name or file name); each group by family name in the locale's order.
// With a "contains" filter, the faces of the first shapedFamilies families are shaped
// as well (each face of a collection as itself) and dropped when a character comes out
// as .notdef; a face whose file cannot be read keeps its place.
FamilySearchResult run(FaceIndex& index, const QString& text, const FontSearchFilters& filters,
                       const FaceScope& scope, const CancellationToken& token, int limit = faceLimit);

} // namespace FamilySearch
