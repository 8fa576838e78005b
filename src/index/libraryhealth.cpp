// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/libraryhealth.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

// A version string as font makers write it: "Version 2.037;PS 2.000". The first
// number is a decimal (the name table mirrors the head table's fixed-point revision, so
// "2.1" is after "2.09"); any numbers after it (builds, dates) compare as integers.
struct ParsedVersion
{
    // The last 18 digits of the first number, or 0 when the string holds no number.
    qint64 major = 0;
    QString fraction;        // the digits after the point, trailing zeros removed
    QList<qint64> rest;
};

// Walks over the numbers in the string, each with an optional fraction, and ignores the text
// between them. "Version 2.037;PS 2.000" gives major 2, fraction "037" and rest {2, 0}. A string
// without digits keeps the defaults and so compares equal to "0.000".
ParsedVersion parseVersion(const QString& version)
{
    static const QRegularExpression number(QStringLiteral("(\\d+)(?:\\.(\\d+))?"));
    ParsedVersion parsed;
    auto it = number.globalMatch(version);
    if (!it.hasNext())
        return parsed;
    const QRegularExpressionMatch first = it.next();
    // A qint64 holds any 18-digit number, so longer runs keep their last 18 digits instead of
    // overflowing, which would make toLongLong() return 0.
    parsed.major = first.captured(1).right(18).toLongLong();
    parsed.fraction = first.captured(2);
    // "500" and "5" must end up as the same fraction. A fraction of zeros only becomes empty.
    while (parsed.fraction.endsWith(QLatin1Char('0')))
        parsed.fraction.chop(1);
    while (it.hasNext()) {
        const QRegularExpressionMatch next = it.next();
        parsed.rest.append(next.captured(1).right(18).toLongLong());
        // The part after the point becomes an integer of its own here, so in later numbers "2.10"
        // comes after "2.9", unlike in the first one.
        if (next.hasCaptured(2))
            parsed.rest.append(next.captured(2).right(18).toLongLong());
    }
    return parsed;
}

int compareParsed(const ParsedVersion& x, const ParsedVersion& y)
{
    if (x.major != y.major)
        return x.major < y.major ? -1 : 1;
    // Equal-length digit strings compare as numbers; pad the shorter with zeros.
    const qsizetype width = std::max(x.fraction.size(), y.fraction.size());
    // For 2.1 and 2.09 the width is 2, so "10" is compared with "09" and 2.1 is the later.
    const int byFraction = x.fraction.leftJustified(width, QLatin1Char('0'))
                               .compare(y.fraction.leftJustified(width, QLatin1Char('0')));
    if (byFraction != 0)
        return byFraction < 0 ? -1 : 1;
    // A number missing on one side counts as 0: "1.000; build 3" is after "1.000", while "1.000;
    // build 0" equals it.
    for (qsizetype i = 0; i < std::max(x.rest.size(), y.rest.size()); ++i) {
        const qint64 p = i < x.rest.size() ? x.rest[i] : 0;
        const qint64 q = i < y.rest.size() ? y.rest[i] : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

} // namespace

namespace LibraryHealth {

// Several faces of one file share its content hash, so records are counted by path: a collection
// of four faces stored in two places arrives as eight records and leaves as two files.
QList<DuplicateGroup> duplicateGroups(const QList<FaceGroup>& sameContent)
{
    QList<DuplicateGroup> groups;
    groups.reserve(sameContent.size());
    for (const FaceGroup& group : sameContent) {
        DuplicateGroup duplicate;
        duplicate.contentHash = group.faces.isEmpty() ? QByteArray() : group.faces.first().contentHash;
        QSet<QString> seen;
        for (const FaceRecord& face : group.faces) {
            if (!seen.contains(face.path)) {
                seen.insert(face.path);
                duplicate.files.append(face);
            }
        }
        // One file with several faces is no duplicate. An empty group ends here too.
        if (duplicate.files.size() < 2)
            continue;
        std::sort(duplicate.files.begin(), duplicate.files.end(),
                  [](const FaceRecord& a, const FaceRecord& b) { return a.path < b.path; });
        groups.append(std::move(duplicate));
    }
    return groups;
}

// Reduces each group to one record per file, keeps it only when the files differ in content, and
// orders what is left. Byte copies inside a kept group stay in it: files with contents A, A and B
// give three entries.
QList<VersionGroup> versionGroups(const QList<FaceGroup>& samePostScriptName,
                                  const std::function<qint64(const QString&)>& fileDate)
{
    QList<VersionGroup> groups;
    for (const FaceGroup& group : samePostScriptName) {
        QSet<QByteArray> contents;
        QSet<QString> seen;
        QList<FaceRecord> faces;
        for (const FaceRecord& face : group.faces) {
            if (seen.contains(face.path))
                continue;
            seen.insert(face.path);
            contents.insert(face.contentHash);
            faces.append(face);
        }
        // Two contents also mean at least two faces, which faces.first() below relies on.
        if (contents.size() < 2)
            continue;
        QList<qint64> dates;
        dates.reserve(faces.size());
        // Dates are fetched before the sort so that each file is asked once and the comparison
        // sees fixed values. Without a callback all dates are 0 and the path decides between equal
        // versions.
        for (const FaceRecord& face : faces)
            dates.append(fileDate ? fileDate(face.path) : 0);
        // Newest first: the higher version, then the later file, then the path.
        QList<int> order(faces.size());
        // Indices are sorted instead of records because faces, dates and versions are parallel
        // lists that must stay aligned.
        std::iota(order.begin(), order.end(), 0);
        QList<ParsedVersion> versions;
        versions.reserve(faces.size());
        for (const FaceRecord& face : faces)
            versions.append(parseVersion(face.version));
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int byVersion = compareParsed(versions[a], versions[b]);
            if (byVersion != 0)
                return byVersion > 0;
            if (dates[a] != dates[b])
                return dates[a] > dates[b];
            return faces[a].path < faces[b].path;
        });
        VersionGroup version;
        version.postScriptName = faces.first().postScriptName;
        for (int i : order) {
            version.faces.append(faces[i]);
            version.fileDates.append(dates[i]);
        }
        groups.append(std::move(version));
    }
    return groups;
}

int compareVersions(const QString& a, const QString& b)
{
    return compareParsed(parseVersion(a), parseVersion(b));
}

// The line break keeps the two parts apart: "A B" with "C" and "A" with "B C" get different keys.
// Spaces around either part are ignored.
QString nameKey(const QString& family, const QString& style)
{
    return family.trimmed().toCaseFolded() + QLatin1Char('\n') + style.trimmed().toCaseFolded();
}

} // namespace LibraryHealth
