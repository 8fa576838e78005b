// SPDX-License-Identifier: GPL-3.0-or-later
// The face index's queries: each filter becomes a condition of one SELECT. Sets of
// tags and coverages are stored once in dictionaries, so a filter on them first picks
// the matching dictionary entries (few) and then the faces that use them.
#include "index/faceindex.h"

#include "index/facecoverage.h"
#include "index/faceindexsql.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

// Turns a FaceQuery and a FaceScope into SQL and the rows back into records, file paths, a count
// or groups. query(), matchingFiles() and count() share whereFor() and selectFrom(), so that they
// agree on what matches; they differ in the columns they read and in what they do with the rows.
// Values from the caller are collected in a Where in the order of their placeholders and bound by
// bindAll(). Each call borrows one connection, gives it the caller's token as interrupt check, and
// looks at the token again after the last row, because an interrupted read ends like a finished
// one.
const char* const FaceIndexSql::recordColumns =
    "file.path, face.idx, face.family, face.style, face.full, face.ps, face.version, face.designer, "
    "face.manufacturer, face.license, face.license_url, face.vendor, face.weight, face.width, face.flags, "
    "face.axes, face.instances, face.format, face.glyphs, face.codepoints, face.langs, face.scripts, "
    "face.features, file.size, file.hash";

// Keeps both lookups prepared and remembers each id it has resolved, so a result of thousands of
// faces asks once per distinct text or tag set. It must not outlive the connection, and is made
// anew for each query, so its ids cannot go stale.
FaceIndexSql::RecordReader::RecordReader(SqliteDatabase& db)
    : findText(db.prepare(QStringLiteral("SELECT value FROM text WHERE id = ?1")))
    , findTags(db.prepare(QStringLiteral("SELECT value FROM tagset WHERE id = ?1")))
{
}

QString FaceIndexSql::RecordReader::text(qint64 id)
{
    // A NULL column reads as 0, and SQLite numbers rows from 1, so 0 stands for no value.
    if (id == 0)
        return {};
    if (const auto it = texts.constFind(id); it != texts.constEnd())
        return *it;
    const QString value = findText.bind({id}).next() ? findText.text(0) : QString();
    // An id without a row is remembered as an empty text too, so it is not looked up again for
    // each face.
    texts.insert(id, value);
    return value;
}

QStringList FaceIndexSql::RecordReader::tags(qint64 id)
{
    if (id == 0)
        return {};
    if (const auto it = tagLists.constFind(id); it != tagLists.constEnd())
        return *it;
    const QStringList value = findTags.bind({id}).next()
        ? findTags.text(0).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
    tagLists.insert(id, value);
    return value;
}

// The text the name search looks in. The line breaks keep a search from matching across the end of
// one name and the start of the next. Of the path only the file name counts: "/fonts/a/Foo.ttf"
// gives "Foo.ttf", and a path without a slash is taken whole, since -1 + 1 is 0. store() and
// forgetFile() must get the same text for the same face, so a change here needs a new
// schemaVersion.
QString FaceIndexSql::searchText(const FaceRecord& face)
{
    return QStringList{face.family, face.style, face.fullName, face.postScriptName,
                       face.path.mid(face.path.lastIndexOf(QLatin1Char('/')) + 1)}
        .join(QLatin1Char('\n'));
}

// The column numbers are the positions in recordColumns, counted from 0, so the two have to be
// changed together. The row must come from a SELECT of exactly those columns.
FaceRecord FaceIndexSql::RecordReader::recordAt(const SqliteDatabase::Statement& row)
{
    // Most faces share a few tag sets, and a language list runs to hundreds of tags:
    // splitting each row's text anew would allocate them all again for every face, so
    // the lists are kept per thread by their text and shared between records.
    thread_local QHash<QString, QStringList> splitLists;
    const auto list = [&](int column) {
        const QString text = row.text(column);
        const auto known = splitLists.constFind(text);
        if (known != splitLists.constEnd())
            return *known;
        // A plain bound on memory: past 4,096 entries the table starts over. Records already made
        // keep their lists, which are implicitly shared.
        if (splitLists.size() > 4096)
            splitLists.clear();
        return *splitLists.insert(text, text.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    };
    FaceRecord face;
    face.path = row.text(0);
    face.faceIndex = int(row.integer(1));
    face.family = row.text(2);
    face.style = row.text(3);
    face.fullName = row.text(4);
    face.postScriptName = row.text(5);
    face.version = text(row.integer(6));
    face.designer = text(row.integer(7));
    face.manufacturer = text(row.integer(8));
    face.licenseDescription = text(row.integer(9));
    face.licenseUrl = text(row.integer(10));
    face.vendorId = row.text(11);
    face.weightClass = int(row.integer(12));
    face.widthClass = int(row.integer(13));
    const qint64 flags = row.integer(14);
    face.italic = flags & italicFlag;
    face.oblique = flags & obliqueFlag;
    face.monospace = flags & monospaceFlag;
    face.color = flags & colorFlag;
    // The axes are stored in the face row as text and so are cached by that text; languages,
    // scripts and features are ids and go through tags() instead.
    face.axes = list(15);
    face.namedInstances = int(row.integer(16));
    face.format = row.text(17);
    face.glyphCount = int(row.integer(18));
    face.codePointCount = row.integer(19);
    face.languages = tags(row.integer(20));
    face.scripts = tags(row.integer(21));
    face.features = tags(row.integer(22));
    face.fileSize = row.integer(23);
    face.contentHash = row.blob(24);
    return face;
}

namespace {

// A condition and the values it binds, in order.
struct Where
{
    QStringList conditions;
    QVariantList values;

    // Adds a value and returns the placeholder for it. SQL placeholders count from 1, so the first
    // value gets "?1", which is the size of the list after appending.
    QString next(const QVariant& value)
    {
        values.append(value);
        return QStringLiteral("?%1").arg(values.size());
    }
};

// The ids come from the database as integers and are written straight into the SQL. An empty list
// becomes "(NULL)", and since "x IN (NULL)" is not true for any x, a filter that no dictionary
// entry meets finds no face instead of being ignored.
QString idList(const QList<qint64>& ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return parts.isEmpty() ? QStringLiteral("(NULL)") : QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The tag sets of one kind that hold every wanted tag.
QList<qint64> tagSetsWithAll(SqliteDatabase& db, int kind, const QStringList& wanted)
{
    QList<qint64> ids;
    SqliteDatabase::Statement rows = db.prepare(QStringLiteral("SELECT id, value FROM tagset WHERE kind = ?1"));
    rows.bind({kind});
    while (rows.next()) {
        const QStringList tags = rows.text(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The binary search needs each stored list to be in QString's ascending order, the order
        // in which store() was given it. Tags are compared whole and with case.
        if (std::all_of(wanted.begin(), wanted.end(), [&](const QString& tag) {
                return std::binary_search(tags.begin(), tags.end(), tag);
            }))
            ids.append(rows.integer(0));
    }
    return ids;
}

// Reads each distinct coverage once and returns the ids of those that hold all the characters.
// coversAll() needs them ascending, so they are sorted first, and repeats are dropped: "ABA" is
// tested as A, B.
QList<qint64> coveragesWithAll(SqliteDatabase& db, QList<char32_t> characters)
{
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    QList<qint64> ids;
    SqliteDatabase::Statement rows = db.prepare(QStringLiteral("SELECT id, ranges FROM coverage"));
    while (rows.next()) {
        if (FaceCoverage::coversAll(rows.blob(1), characters))
            ids.append(rows.integer(0));
    }
    return ids;
}

// The smallest text above every text that starts with prefix (under NOCASE, which only
// folds ASCII).
QString afterPrefix(const QString& prefix)
{
    // U+10FFFF is the highest code point, so "No" gives the range from "No" up to "No" followed by
    // it, which takes in "Noto Sans" and leaves out "Nunito". Unlike LIKE, such a range can use
    // the column's index and gives no special meaning to % or _.
    return prefix + QStringView(QChar::fromUcs4(0x10FFFF)).toString();
}

// Makes the text one FTS5 phrase, with inner quotes doubled: a"b becomes "a""b". Inside a phrase,
// words such as OR and signs such as * are plain text. With trigrams a phrase matches as a
// substring: "Sans" is looked up as "San" directly followed by "ans".
QString ftsPhrase(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// An unset option adds no condition. With several bits in the mask, true asks for at least one of
// them and false for none, so the italic filter, called with the italic and oblique bits, treats
// oblique faces as italic.
void addFlag(Where& where, const std::optional<bool>& wanted, int mask)
{
    if (wanted)
        where.conditions.append(QStringLiteral("(face.flags & %1) %2 0").arg(mask).arg(*wanted ? "!=" : "="));
}

void bindAll(SqliteDatabase::Statement& statement, const QVariantList& values)
{
    statement.bind({});
    // bindAt() counts from 1, so values[0] goes to ?1, matching the placeholders that
    // Where::next() gave out.
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.bindAt(int(i) + 1, values[i]);
}

// Fills the connection's temporary table of paths.
void fillPathTable(SqliteDatabase& db, const QString& table, const QSet<QString>& paths)
{
    // Temporary tables belong to the connection, and connections are reused from the pool, so the
    // table may still hold the paths of an earlier query and is emptied first. Other connections
    // do not see it.
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1(path TEXT PRIMARY KEY) WITHOUT ROWID; DELETE FROM %1;")
                .arg(table));
    SqliteDatabase::Statement insert = db.prepare(QStringLiteral("INSERT OR IGNORE INTO %1(path) VALUES(?1)").arg(table));
    for (const QString& path : paths)
        insert.bind({path}).run();
}

// Names are a few dozen characters: a text far longer (a paste gone wrong) cannot be in
// one, and is not worth thousands of trigram lookups.
constexpr qsizetype longestNameText = 1024;

bool tooLongForAnyName(const FaceQuery& query)
{
    return query.text.size() > longestNameText || query.familyPrefix.size() > longestNameText;
}

// The conditions that query and scope make, with the values they bind. Fills the
// connection's temporary path tables when the scope names files.
Where whereFor(SqliteDatabase& db, const FaceQuery& query, const FaceScope& scope)
{
    Where where;
    const QString text = query.text.trimmed();
    // A trigram index cannot answer for fewer than three characters. Shorter texts are matched
    // only against the start of the family name, so "no" finds "Noto Sans" but not "Arno", while
    // "not" is searched for anywhere in the names and the file name.
    if (text.size() >= 3) {
        where.conditions.append(QStringLiteral("face.id IN (SELECT rowid FROM face_name WHERE face_name MATCH %1)")
                                    .arg(where.next(ftsPhrase(text))));
    } else if (!text.isEmpty()) {
        const QString from = where.next(text);
        where.conditions.append(QStringLiteral("face.family >= %1 AND face.family < %2").arg(from, where.next(afterPrefix(text))));
    }
    if (const QString prefix = query.familyPrefix.trimmed(); !prefix.isEmpty()) {
        const QString from = where.next(prefix);
        where.conditions.append(QStringLiteral("face.family >= %1 AND face.family < %2").arg(from, where.next(afterPrefix(prefix))));
    }
    // Compares with the column's own collation, so these four name filters ignore ASCII case but
    // otherwise need the whole name.
    const auto exact = [&](const QString& value, const char* column) {
        if (!value.isEmpty())
            where.conditions.append(QStringLiteral("face.%1 = %2").arg(QLatin1String(column), where.next(value)));
    };
    exact(query.family, "family");
    exact(query.style, "style");
    exact(query.postScriptName, "ps");
    exact(query.fullName, "full");

    const auto tagFilter = [&](const QStringList& wanted, int kind, const char* column) {
        if (!wanted.isEmpty())
            where.conditions.append(QStringLiteral("face.%1 IN %2").arg(QLatin1String(column), idList(tagSetsWithAll(db, kind, wanted))));
    };
    tagFilter(query.languages, FaceIndexSql::languages, "langs");
    tagFilter(query.scripts, FaceIndexSql::scripts, "scripts");
    tagFilter(query.features, FaceIndexSql::features, "features");
    if (!query.characters.isEmpty())
        where.conditions.append(QStringLiteral("face.coverage IN %1").arg(idList(coveragesWithAll(db, query.characters))));

    // The limits are numbers and both ends are included, so they are written into the SQL and take
    // no placeholder.
    if (query.minWeight)
        where.conditions.append(QStringLiteral("face.weight >= %1").arg(*query.minWeight));
    if (query.maxWeight)
        where.conditions.append(QStringLiteral("face.weight <= %1").arg(*query.maxWeight));
    if (query.minWidth)
        where.conditions.append(QStringLiteral("face.width >= %1").arg(*query.minWidth));
    if (query.maxWidth)
        where.conditions.append(QStringLiteral("face.width <= %1").arg(*query.maxWidth));
    addFlag(where, query.italic, FaceIndexSql::italicFlag | FaceIndexSql::obliqueFlag);
    addFlag(where, query.monospace, FaceIndexSql::monospaceFlag);
    addFlag(where, query.color, FaceIndexSql::colorFlag);
    if (query.variable)
        where.conditions.append(*query.variable ? QStringLiteral("face.axes != ''") : QStringLiteral("face.axes = ''"));
    if (!query.formats.isEmpty()) {
        QStringList slots;
        for (const QString& format : query.formats)
            slots.append(where.next(format));
        where.conditions.append(QStringLiteral("face.format IN (%1)").arg(slots.join(QLatin1Char(','))));
    }

    // Makes one condition for files under any of the folders. The added slash keeps neighbours
    // apart: "/fonts/a" becomes "/fonts/a/", which does not match "/fonts/ab/x.ttf". Paths compare
    // with case. The list must not be empty, as that would give "()"; both uses below with a list
    // from the scope test for it first.
    const auto below = [&](const QStringList& folders) {
        QStringList any;
        for (QString folder : folders) {
            if (!folder.endsWith(QLatin1Char('/')))
                folder.append(QLatin1Char('/'));
            const QString from = where.next(folder);
            any.append(QStringLiteral("(file.path >= %1 AND file.path < %2)").arg(from, where.next(afterPrefix(folder))));
        }
        return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    };
    if (!scope.folders.isEmpty())
        where.conditions.append(below(scope.folders));
    // Leaves out what is under the folder, apart from the folders in except. For "/f" with the
    // exception "/f/keep", the condition is NOT (under /f/ AND NOT under /f/keep/), so
    // "/f/keep/a.ttf" stays and "/f/b.ttf" goes.
    for (const FaceScope::Exclusion& exclusion : scope.excludedFolders) {
        QString condition = below({exclusion.folder});
        if (!exclusion.except.isEmpty())
            condition = QStringLiteral("(%1 AND NOT %2)").arg(condition, below(exclusion.except));
        where.conditions.append(QStringLiteral("NOT ") + condition);
    }
    // No set means no restriction, while an empty set is one that no file meets.
    if (scope.files) {
        fillPathTable(db, QStringLiteral("scope_file"), *scope.files);
        where.conditions.append(QStringLiteral("file.path IN temp.scope_file"));
    }
    if (!scope.excludedFiles.isEmpty()) {
        fillPathTable(db, QStringLiteral("excluded_file"), scope.excludedFiles);
        where.conditions.append(QStringLiteral("file.path NOT IN temp.excluded_file"));
    }
    return where;
}

// "SELECT <columns> FROM face JOIN file ... WHERE <conditions>".
QString selectFrom(QLatin1String columns, const Where& where)
{
    QString sql = QStringLiteral("SELECT %1 FROM face JOIN file ON file.id = face.file").arg(columns);
    if (!where.conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.conditions.join(QStringLiteral(" AND "));
    return sql;
}

} // namespace

FaceQueryResult FaceIndex::query(const FaceQuery& query, const FaceScope& scope, const CancellationToken& token)
{
    FaceQueryResult result;
    Lease db(*this);
    if (!db)
        return result;
    // Set before whereFor(), which already reads the dictionaries and may take a while, so that
    // this part can be cancelled too.
    db->setInterruptCheck([token] { return token.isCancelled(); });

    if (tooLongForAnyName(query))
        return result;
    const Where where = whereFor(*db, query, scope);

    QString sql = selectFrom(QLatin1String(FaceIndexSql::recordColumns), where);
    // The order the family index already has, so a query with a limit stops early.
    sql += QStringLiteral(" ORDER BY face.family, face.style, face.id");
    // Asks for one row more than wanted to learn whether there are more: with a limit of 50 the
    // SQL says 51, and a 51st row sets truncated without being added. The sum is made in 64 bits,
    // so the largest int does not overflow.
    if (query.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(qint64(query.limit) + 1);

    SqliteDatabase::Statement rows = db->prepare(sql);
    bindAll(rows, where.values);
    FaceIndexSql::RecordReader reader(*db);
    while (rows.next()) {
        if (query.limit > 0 && result.faces.size() == query.limit) {
            result.truncated = true;
            break;
        }
        result.faces.append(reader.recordAt(rows));
    }
    // Whatever was read before the interruption is discarded, so a partial list is never taken for
    // a full answer.
    if (token.isCancelled())
        return FaceQueryResult{{}, false, true};
    return result;
}

std::optional<QStringList> FaceIndex::matchingFiles(const FaceQuery& query, const FaceScope& scope,
                                                    const CancellationToken& token)
{
    Lease db(*this);
    // Without a database, or with a text too long to match, the answer is an empty list; nullopt
    // is kept for a cancelled call.
    if (!db || tooLongForAnyName(query))
        return token.isCancelled() ? std::nullopt : std::optional<QStringList>(QStringList());
    db->setInterruptCheck([token] { return token.isCancelled(); });
    const Where where = whereFor(*db, query, scope);
    SqliteDatabase::Statement rows = db->prepare(selectFrom(QLatin1String("file.path"), where)
                                                 + QStringLiteral(" ORDER BY face.family, face.style, face.id"));
    bindAll(rows, where.values);
    QStringList files;
    QSet<QString> seen;
    while (rows.next()) {
        QString path = rows.text(0);
        // A file with several matching faces comes up once for each. The set finds repeats
        // quickly, and the list keeps the order of first appearance, which the set alone would
        // lose.
        if (!seen.contains(path)) {
            seen.insert(path);
            files.append(std::move(path));
        }
    }
    if (token.isCancelled())
        return std::nullopt;
    return files;
}

qint64 FaceIndex::count(const FaceQuery& query, const FaceScope& scope, const CancellationToken& token)
{
    Lease db(*this);
    if (!db || tooLongForAnyName(query))
        return 0;
    db->setInterruptCheck([token] { return token.isCancelled(); });
    const Where where = whereFor(*db, query, scope);
    SqliteDatabase::Statement rows = db->prepare(selectFrom(QLatin1String("count(*)"), where));
    bindAll(rows, where.values);
    const qint64 found = rows.next() ? rows.integer(0) : 0;
    // A cancelled count may have produced no row and would look like 0, so it is reported as -1.
    return token.isCancelled() ? -1 : found;
}

FaceVocabulary FaceIndex::vocabulary(const CancellationToken& token)
{
    FaceVocabulary words;
    Lease db(*this);
    if (!db)
        return words;
    db->setInterruptCheck([token] { return token.isCancelled(); });
    // Only the tag sets some face still uses: remove() drops the others, but an
    // interrupted one may leave a few behind.
    QSet<QString> tags[3];
    SqliteDatabase::Statement sets = db->prepare(QStringLiteral("SELECT kind, value FROM tagset"));
    while (sets.next()) {
        const qint64 kind = sets.integer(0);
        // The kind is used as an index into the array of three, so a row with any other number is
        // passed over.
        if (kind < 0 || kind > 2)
            continue;
        for (const QString& tag : sets.text(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            tags[kind].insert(tag);
    }
    // Sets have no fixed order, so the words are sorted to give the same list each time.
    const auto sorted = [](const QSet<QString>& set) {
        QStringList list(set.begin(), set.end());
        list.sort();
        return list;
    };
    words.languages = sorted(tags[FaceIndexSql::languages]);
    words.scripts = sorted(tags[FaceIndexSql::scripts]);
    words.features = sorted(tags[FaceIndexSql::features]);
    SqliteDatabase::Statement formats = db->prepare(QStringLiteral("SELECT DISTINCT format FROM face WHERE format != ''"));
    while (formats.next())
        words.formats.append(formats.text(0));
    words.formats.sort();
    if (token.isCancelled())
        return {};
    return words;
}

// Reads the faces already sorted by what they share and starts a new group whenever the key
// changes. This needs no lookup of earlier groups, but it works only because each ORDER BY begins
// with the columns the key is made from.
QList<FaceGroup> FaceIndex::groups(FaceGrouping grouping, const CancellationToken& token)
{
    QList<FaceGroup> groups;
    Lease db(*this);
    if (!db)
        return groups;
    db->setInterruptCheck([token] { return token.isCancelled(); });
    const bool byContent = grouping == FaceGrouping::sameContent;
    QString sql;
    switch (grouping) {
    case FaceGrouping::sameContent:
        // Counts rows of file, not of face, so one collection file is no group by itself. Two
        // copies of a collection with four faces give one group of eight faces, ordered by path
        // and then by face index.
        sql = QStringLiteral("SELECT %1 FROM face JOIN file ON file.id = face.file WHERE file.hash IN "
                             "(SELECT hash FROM file WHERE hash IS NOT NULL GROUP BY hash HAVING count(*) > 1) "
                             "ORDER BY file.hash, file.path, face.idx");
        break;
    case FaceGrouping::samePostScriptName:
        sql = QStringLiteral("SELECT %1 FROM face JOIN file ON file.id = face.file WHERE face.ps != '' AND face.ps IN "
                             "(SELECT ps FROM face WHERE ps != '' GROUP BY ps HAVING count(*) > 1) "
                             "ORDER BY face.ps, file.path, face.idx");
        break;
    case FaceGrouping::sameFamilyAndStyle:
        // Both columns compare without case, as the PostScript names do.
        sql = QStringLiteral("SELECT %1 FROM face JOIN file ON file.id = face.file WHERE face.ps = '' AND face.family != '' "
                             "AND (face.family, face.style) IN (SELECT family, style FROM face WHERE ps = '' AND family != '' "
                             "GROUP BY family, style HAVING count(*) > 1) "
                             "ORDER BY face.family, face.style, file.path, face.idx");
        break;
    }
    SqliteDatabase::Statement rows = db->prepare(sql.arg(QLatin1String(FaceIndexSql::recordColumns)));
    FaceIndexSql::RecordReader reader(*db);
    while (rows.next()) {
        FaceRecord face = reader.recordAt(rows);
        QString key;
        switch (grouping) {
        case FaceGrouping::sameContent:
            key = QString::fromLatin1(face.contentHash.toHex());
            break;
        case FaceGrouping::samePostScriptName:
            key = face.postScriptName;
            break;
        case FaceGrouping::sameFamilyAndStyle:
            // The line break separates the two parts, so family "A B" with style "C" and family
            // "A" with style "B C" get different keys.
            key = face.family + QLatin1Char('\n') + face.style;
            break;
        }
        // Spellings such as "Foo-Bold" and "FOO-bold" stand next to each other in the NOCASE order
        // and fall into one group, whose key is the spelling of its first face. Content keys are
        // hex digits from one source and are compared exactly.
        if (groups.isEmpty() || groups.last().key.compare(key, byContent ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
            groups.append(FaceGroup{key, {}});
        groups.last().faces.append(std::move(face));
    }
    if (token.isCancelled())
        return {};
    // Counting faces rather than distinct files keeps the grouping on the name index
    // alone (a million faces in well under a second); names shared only by the faces of
    // one collection file are dropped here.
    if (!byContent) {
        // Drops a group when all its faces have the path of its first one. Content groups need no
        // such step, as their query already asks for more than one file.
        groups.removeIf([](const FaceGroup& group) {
            return std::all_of(group.faces.begin(), group.faces.end(),
                               [&](const FaceRecord& face) { return face.path == group.faces.first().path; });
        });
    }
    return groups;
}
