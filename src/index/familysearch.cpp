// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/familysearch.h"

#include "index/faceindex.h"
#include "model/namecollator.h"
#include "platform/harfbuzzface.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

// Turns a name text and a set of filters into index queries, then groups the faces found into
// ranked families. run() drives a search: faceQuery() copies the filters into a query, the index
// returns faces, makeFamily() builds a hit for each family name, and the hits are sorted. With a
// contains text, shapeCheck() then opens the fonts of the leading hits, so it has to come after
// the ranking. The filter methods leave their object unchanged and rely on the numeric order of
// FontFilter.
bool FontSearchFilters::isSet(FontFilter filter) const
{
    switch (filter) {
    case FontFilter::language: return !languages.isEmpty() || !scripts.isEmpty();
    case FontFilter::weight: return minWeight.has_value() || maxWeight.has_value();
    case FontFilter::width: return width.has_value();
    case FontFilter::italic: return italic.has_value();
    case FontFilter::monospace: return monospace.has_value();
    case FontFilter::variable: return variable.has_value();
    case FontFilter::color: return color.has_value();
    case FontFilter::format: return !formats.isEmpty();
    case FontFilter::feature: return !features.isEmpty();
    case FontFilter::active: return active.has_value();
    case FontFilter::license: return !licenseStatuses.isEmpty();
    case FontFilter::source: return !sources.isEmpty();
    // Judged by the characters left once white space is gone, so a text of blanks counts as unset,
    // just as it adds no characters to the query.
    case FontFilter::contains: return !FamilySearch::containedCharacters(contains).isEmpty();
    }
    return false;
}

bool FontSearchFilters::isEmpty() const
{
    for (int f = 0; f < fontFilterKinds; ++f) {
        if (isSet(FontFilter(f)))
            return false;
    }
    return true;
}

FontSearchFilters FontSearchFilters::without(FontFilter filter) const
{
    FontSearchFilters copy = *this;
    switch (filter) {
    // Language and weight each span two fields. Both are reset, because isSet() reports the filter
    // as set while either one remains.
    case FontFilter::language: copy.languages.clear(); copy.scripts.clear(); break;
    case FontFilter::weight: copy.minWeight.reset(); copy.maxWeight.reset(); break;
    case FontFilter::width: copy.width.reset(); break;
    case FontFilter::italic: copy.italic.reset(); break;
    case FontFilter::monospace: copy.monospace.reset(); break;
    case FontFilter::variable: copy.variable.reset(); break;
    case FontFilter::color: copy.color.reset(); break;
    case FontFilter::format: copy.formats.clear(); break;
    case FontFilter::feature: copy.features.clear(); break;
    case FontFilter::active: copy.active.reset(); break;
    case FontFilter::license: copy.licenseStatuses.clear(); break;
    case FontFilter::source: copy.sources.clear(); break;
    case FontFilter::contains: copy.contains.clear(); break;
    }
    return copy;
}

FontSearchFilters FontSearchFilters::upTo(FontFilter last) const
{
    FontSearchFilters copy = *this;
    // upTo(weight) starts at width and clears everything through contains, leaving language and
    // weight. For contains, the last filter, the loop does not run and the copy stays complete.
    for (int f = int(last) + 1; f < fontFilterKinds; ++f)
        copy = copy.without(FontFilter(f));
    return copy;
}

QStringList FamilyHit::paths() const
{
    QStringList list;
    for (const FaceRecord& face : faces) {
        if (!list.contains(face.path))
            list.append(face.path);
    }
    return list;
}

namespace FamilySearch {

FaceQuery faceQuery(const QString& text, const FontSearchFilters& filters, int limit)
{
    FaceQuery query;
    query.text = text;
    query.languages = filters.languages;
    query.scripts = filters.scripts;
    query.features = filters.features;
    query.characters = containedCharacters(filters.contains);
    query.minWeight = filters.minWeight;
    query.maxWeight = filters.maxWeight;
    // The single width becomes both bounds: 5 asks for 5 to 5, and an unset width leaves both ends
    // open.
    query.minWidth = filters.width;
    query.maxWidth = filters.width;
    query.italic = filters.italic;
    query.monospace = filters.monospace;
    query.variable = filters.variable;
    query.color = filters.color;
    query.formats = filters.formats;
    query.active = filters.active;
    query.licenseStatuses = filters.licenseStatuses;
    query.sources = filters.sources;
    query.limit = limit;
    return query;
}

QList<char32_t> containedCharacters(const QString& text)
{
    QList<char32_t> characters;
    // toUcs4() joins surrogate pairs, so a character above U+FFFF is one entry here and not two.
    for (char32_t c : text.toUcs4()) {
        if (!QChar::isSpace(c))
            characters.append(c);
    }
    // std::unique removes only neighbouring duplicates, so the sort must come first: "b ab"
    // becomes b, a, b, then a, b, b, then a, b.
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return characters;
}

bool shapesWithoutNotdef(const HarfBuzzFace& face, const QString& text)
{
    QString compact;
    // Going by UTF-16 units is enough here: no white space character lies above U+FFFF, so
    // surrogate pairs pass through whole.
    for (const QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }
    // With nothing to shape, no character can be missing.
    if (compact.isEmpty())
        return true;
    const HarfBuzzFace::Instance instance(face, {});
    const HarfBuzzFace::ShapedRun run = instance.shape(compact, 0, compact.size());
    // Glyph 0 is .notdef in OpenType fonts; a single one in the run fails the whole text.
    return std::none_of(run.glyphs.begin(), run.glyphs.end(),
                        [](const HarfBuzzFace::ShapedGlyph& glyph) { return glyph.glyph == 0; });
}

namespace {

FamilyHit::Match matchOf(const QString& family, const QString& text)
{
    // Tested first because every name starts with the empty string and would otherwise count as a
    // prefix match.
    if (text.isEmpty())
        return FamilyHit::Match::other;
    // The tests go from strictest to loosest, since an exact name also passes the later ones. For
    // "noto", "Noto" is exact, "Noto Sans" a prefix match and "My Noto" a substring match.
    if (family.compare(text, Qt::CaseInsensitive) == 0)
        return FamilyHit::Match::exact;
    if (family.startsWith(text, Qt::CaseInsensitive))
        return FamilyHit::Match::prefix;
    if (family.contains(text, Qt::CaseInsensitive))
        return FamilyHit::Match::substring;
    return FamilyHit::Match::other;
}

// Regular, Italic, Bold and Bold Italic of normal width come before the rest.
bool isCommonStyle(const FaceRecord& face)
{
    // A width class of 0 is taken as normal width, as in distanceFromRegular().
    return (face.widthClass == 5 || face.widthClass == 0) && (face.weightClass == 400 || face.weightClass == 700);
}

// How far a face is from the family's plain upright face; 0 is the regular itself.
int distanceFromRegular(const FaceRecord& face)
{
    // A class of 0 stands for the normal value, 5 or 400. Each width step costs 1000, a slant 500,
    // and weight its plain difference: Bold scores 300, Italic 500, and an upright face of width 3
    // and weight 400 scores 2000. A family with only those three is thus drawn in its Bold.
    const int width = face.widthClass == 0 ? 5 : face.widthClass;
    return std::abs(width - 5) * 1000 + std::abs((face.weightClass == 0 ? 400 : face.weightClass) - 400)
        + ((face.italic || face.oblique) ? 500 : 0);
}

FamilyHit makeFamily(const QString& family, QList<FaceRecord> faces, const QString& text)
{
    FamilyHit hit;
    hit.family = family;
    hit.match = matchOf(family, text);
    std::stable_sort(faces.begin(), faces.end(), [](const FaceRecord& a, const FaceRecord& b) {
        const auto key = [](const FaceRecord& f) {
            return std::tuple(f.widthClass, f.weightClass, f.italic || f.oblique);
        };
        return key(a) < key(b);
    });
    // These pointers lead into faces, so that list must not be changed or moved from until the
    // loop below is done.
    QList<const FaceRecord*> byCommon;
    for (const FaceRecord& face : faces)
        byCommon.append(&face);
    // Being stable, this keeps the previous order inside both groups: normal-width weights 300,
    // 400, 700, 900 become 400, 700, 300, 900.
    std::stable_sort(byCommon.begin(), byCommon.end(), [](const FaceRecord* a, const FaceRecord* b) {
        return isCommonStyle(*a) > isCommonStyle(*b);
    });
    QSet<QString> files;
    int bestDistance = std::numeric_limits<int>::max();
    for (const FaceRecord* face : std::as_const(byCommon)) {
        if (!face->style.isEmpty() && !hit.styles.contains(face->style))
            hit.styles.append(face->style);
        files.insert(face->path);
        // The strict comparison lets the earlier face win a tie. Without a face of index 0,
        // samplePath stays empty.
        if (face->faceIndex == 0 && distanceFromRegular(*face) < bestDistance) {
            bestDistance = distanceFromRegular(*face);
            hit.samplePath = face->path;
        }
    }
    hit.fileCount = int(files.size());
    hit.faces = std::move(faces);
    return hit;
}

// Drops the faces whose file shapes the contained characters with a .notdef.
void shapeCheck(QList<FamilyHit>& families, const QString& contains, const CancellationToken& token)
{
    QHash<std::pair<QString, int>, bool> verdicts;   // face: whether it shapes the text
    QHash<QString, std::shared_ptr<const HarfBuzzFace>> files;   // face 0 of the files read
    qint64 heldBytes = 0;
    constexpr qint64 heldBytesLimit = qint64(64) << 20;
    const qsizetype checked = std::min<qsizetype>(families.size(), shapedFamilies);
    // Cancellation is noticed between families and leaves the list partly checked; run() tests the
    // token again and discards it.
    for (qsizetype i = 0; i < checked && !token.isCancelled(); ++i) {
        QList<FaceRecord>& faces = families[i].faces;
        faces.removeIf([&](const FaceRecord& face) {
            const std::pair<QString, int> key{face.path, face.faceIndex};
            auto known = verdicts.constFind(key);
            if (known == verdicts.constEnd()) {
                std::shared_ptr<const HarfBuzzFace> opened = files.value(face.path);
                if (!opened) {
                    // The faces of one collection file share its bytes, read once.
                    if (heldBytes > heldBytesLimit) {
                        // The limit is tested before a file is opened, so the total may exceed 64
                        // MB by the last file added. The whole cache is then dropped at once.
                        files.clear();
                        heldBytes = 0;
                    }
                    opened = HarfBuzzFace::open(face.path);
                    files.insert(face.path, opened);
                    heldBytes += opened ? opened->byteCount() : 0;
                }
                // The cache holds face 0 of each file; any other face is derived from it, so its
                // own glyphs are the ones tested.
                if (opened && face.faceIndex != 0)
                    opened = opened->otherFace(unsigned(face.faceIndex));
                // A face that could not be opened gets a passing verdict and stays in the results.
                known = verdicts.insert(key, !opened || shapesWithoutNotdef(*opened, contains));
            }
            return !*known;
        });
    }
    families.removeIf([](const FamilyHit& family) { return family.faces.isEmpty(); });
}

} // namespace

FamilySearchResult run(FaceIndex& index, const QString& text, const FontSearchFilters& filters,
                       const FaceScope& scope, const CancellationToken& token, int limit)
{
    FamilySearchResult result;
    const QString name = text.trimmed();
    FaceQuery query = faceQuery(name, filters, limit);

    // With a limit, the families that start with the text could fall behind many
    // that merely contain it in family order; they are fetched first on their own.
    QList<FaceRecord> faces;
    // Faces found by the prefix query can turn up again in the full one; path and face index
    // together identify a face, and its first appearance is kept.
    QSet<std::pair<QString, int>> seen;
    const auto take = [&](const FaceQueryResult& found) {
        for (const FaceRecord& face : found.faces) {
            if (!seen.contains({face.path, face.faceIndex})) {
                seen.insert({face.path, face.faceIndex});
                faces.append(face);
            }
        }
        result.truncated = result.truncated || found.truncated;
        result.cancelled = result.cancelled || found.cancelled;
    };
    // Shorter names, the empty one included, go straight to the full query.
    if (name.size() >= 3) {
        FaceQuery prefix = query;
        // The name text is cleared so that familyPrefix alone does the name matching; the other
        // filters and the limit still apply.
        prefix.text.clear();
        prefix.familyPrefix = name;
        take(index.query(prefix, scope, token));
    }
    if (!result.cancelled)
        take(index.query(query, scope, token));
    // The token is tested as well, as it may be cancelled after the last query has returned. Faces
    // already fetched are thrown away.
    if (result.cancelled || token.isCancelled())
        return FamilySearchResult{{}, 0, false, true};

    QHash<QString, QList<FaceRecord>> byFamily;
    // QHash has no dependable order, so the families' order of first appearance is kept here,
    // which makes ties in the stable sort below repeatable.
    QStringList order;
    for (FaceRecord& face : faces) {
        auto it = byFamily.find(face.family);
        if (it == byFamily.end()) {
            order.append(face.family);
            it = byFamily.insert(face.family, {});
        }
        it->append(std::move(face));
    }
    for (const QString& family : std::as_const(order))
        result.families.append(makeFamily(family, byFamily.take(family), name));

    const QCollator collator = makeNameCollator();
    std::stable_sort(result.families.begin(), result.families.end(), [&](const FamilyHit& a, const FamilyHit& b) {
        if (a.match != b.match)
            return a.match < b.match;
        return collator.compare(a.family, b.family) < 0;
    });

    if (!containedCharacters(filters.contains).isEmpty())
        shapeCheck(result.families, filters.contains, token);
    if (token.isCancelled())
        return FamilySearchResult{{}, 0, false, true};
    // Counted last, so that faces dropped by shapeCheck() are left out.
    for (const FamilyHit& family : std::as_const(result.families))
        result.faceCount += family.faces.size();
    return result;
}

} // namespace FamilySearch
