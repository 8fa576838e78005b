// SPDX-License-Identifier: GPL-3.0-or-later
// The face index's database: opening it (or moving a bad one aside), its schema, and
// storing and forgetting files.
#include "index/faceindex.h"

#include "index/faceindexsql.h"
#include "platform/console.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <xxhash.h>


namespace {

// Libraries up to this many files have their stored files kept in memory (a few MB);
// a larger one reads them from the database once per update instead, rather than hold
// every path twice for as long as the program runs.
constexpr qsizetype keptStoredFiles = 50000;

// application_id of the database, so a foreign SQLite file at our path is not taken
// for ours: "QFCE".
constexpr int applicationId = 0x51464345;

// Any change to these tables needs a new schemaVersion, because an existing database is accepted
// by that number and not by comparing its tables. face_name is a contentless full-text table
// (content=''): it keeps trigrams of the names but not the names themselves, so a row can only be
// taken out by giving it the same text again, as forgetFile() does. The numbers in face's version,
// license, coverage, langs and similar columns are ids in text, tagset and coverage; NULL means
// there is no value. NOCASE on the four name columns makes comparing, sorting and grouping by them
// ignore ASCII case.
const char* const schemaSql = R"(
CREATE TABLE file(
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    size INTEGER NOT NULL, modified INTEGER NOT NULL, device INTEGER NOT NULL, inode INTEGER NOT NULL,
    hash BLOB,
    error TEXT);
CREATE INDEX file_hash ON file(hash) WHERE hash IS NOT NULL;
CREATE TABLE text(id INTEGER PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE tagset(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, value TEXT NOT NULL);
CREATE TABLE coverage(id INTEGER PRIMARY KEY, hash INTEGER NOT NULL, ranges BLOB NOT NULL);
CREATE TABLE face(
    id INTEGER PRIMARY KEY,
    file INTEGER NOT NULL,
    idx INTEGER NOT NULL,
    family TEXT NOT NULL COLLATE NOCASE,
    style TEXT NOT NULL COLLATE NOCASE,
    full TEXT NOT NULL COLLATE NOCASE,
    ps TEXT NOT NULL COLLATE NOCASE,
    version INTEGER, designer INTEGER, manufacturer INTEGER, license INTEGER, license_url INTEGER,
    vendor TEXT NOT NULL,
    weight INTEGER NOT NULL, width INTEGER NOT NULL, flags INTEGER NOT NULL,
    axes TEXT NOT NULL, instances INTEGER NOT NULL,
    format TEXT NOT NULL, glyphs INTEGER NOT NULL, codepoints INTEGER NOT NULL,
    coverage INTEGER, langs INTEGER, scripts INTEGER, features INTEGER);
CREATE INDEX face_file ON face(file);
CREATE INDEX face_family ON face(family, style);
CREATE INDEX face_ps ON face(ps);
CREATE INDEX face_full ON face(full);
CREATE VIRTUAL TABLE face_name USING fts5(names, tokenize='trigram', content='', columnsize=0);
)";

// Tries names until one is free, so that an earlier file set aside is not overwritten: with
// "faces.sqlite.unreadable" and "faces.sqlite.unreadable.1" present, the result is
// "faces.sqlite.unreadable.2".
QString keptAsidePath(const QString& path)
{
    QString candidate = path + QStringLiteral(".unreadable");
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".unreadable.") + QString::number(n);
    return candidate;
}

} // namespace

QString FaceIndex::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Quillery/faces.sqlite");
}

FaceIndex::FaceIndex(QString databasePath)
    : path(std::move(databasePath))
{
}

FaceIndex::~FaceIndex() = default;

bool FaceIndex::open()
{
    std::lock_guard lock(poolMutex);
    return openLocked();
}

std::unique_ptr<SqliteDatabase> FaceIndex::takeConnection()
{
    std::lock_guard lock(poolMutex);
    if (!openLocked())
        return nullptr;
    if (!idle.empty()) {
        std::unique_ptr<SqliteDatabase> db = std::move(idle.back());
        idle.pop_back();
        return db;
    }
    auto db = std::make_unique<SqliteDatabase>(path);
    if (!db->isOpen())
        return nullptr;
    configure(*db);
    return db;
}

// These settings belong to a connection and not to the database file, so each connection has to
// pass through here once before its first use.
void FaceIndex::configure(SqliteDatabase& db)
{
    // journal_size_limit: each checkpoint (SQLite makes one whenever the log passes 1,000
    // pages) cuts the log back, so it never keeps the size of the largest update.
    db.exec(QStringLiteral("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-8000;"
                           "PRAGMA temp_store=MEMORY; PRAGMA journal_size_limit=8388608;"));
}

void FaceIndex::giveBack(std::unique_ptr<SqliteDatabase> connection)
{
    if (!connection)
        return;
    // The interrupt check holds the token of the query that just ended. Left in place, a token
    // cancelled earlier would stop the next, unrelated call that gets this connection.
    connection->setInterruptCheck({});
    std::lock_guard lock(poolMutex);
    // Bounds what stays open after a burst of parallel calls: with eight connections idle, a ninth
    // is not kept and closes with its owner.
    if (idle.size() < 8)
        idle.push_back(std::move(connection));
}

// Does the real opening once per object; the caller holds poolMutex. Both outcomes are remembered:
// opened is set before any work, and usable only at the very end, so after a failure later calls
// return false at once instead of trying, and reporting, again. The steps are to judge the file
// that is there, move it aside if it will not do, then open or create the database and put that
// connection in the pool.
bool FaceIndex::openLocked()
{
    if (opened)
        return usable;
    opened = true;
    QDir().mkpath(QFileInfo(path).absolutePath());

    // Why the file at path cannot be used, or empty when it can (or is not there).
    const auto problem = [this]() -> QString {
        if (!QFileInfo::exists(path))
            return {};
        // This connection lives only inside the lambda, so it is closed before the file is renamed
        // or opened again below.
        SqliteDatabase db(path);
        if (!db.isOpen())
            return db.lastError();
        SqliteDatabase::Statement version = db.prepare(QStringLiteral("PRAGMA user_version"));
        SqliteDatabase::Statement app = db.prepare(QStringLiteral("PRAGMA application_id"));
        SqliteDatabase::Statement tables = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // SQLite reads a file's header only when a statement needs it, so a file that is no
        // database at all tends to show itself here rather than at isOpen().
        if (!version.next() || !app.next() || !tables.next())
            return db.lastError();
        // A database without tables counts as usable: it is what remains when creation stopped
        // before its commit. It has no application_id yet, so this test must come before the next
        // one; the code below then sees it as fresh and creates the schema.
        if (tables.integer(0) == 0)
            return {};
        // Checked before the version, since the version number of another program's database says
        // nothing about this schema.
        if (app.integer(0) != applicationId)
            return QCoreApplication::translate("FaceIndex", "not a font index");
        if (version.integer(0) != schemaVersion)
            return QCoreApplication::translate("FaceIndex", "schema version %1, expected %2").arg(version.integer(0)).arg(schemaVersion);
        // quick_check leaves out the slow comparison of indexes with their tables, and the
        // argument 1 ends it at the first problem found. A sound database answers with the single
        // row "ok".
        SqliteDatabase::Statement check = db.prepare(QStringLiteral("PRAGMA quick_check(1)"));
        if (!check.next() || check.text(0) != QLatin1String("ok"))
            return QCoreApplication::translate("FaceIndex", "the database is damaged");
        return {};
    };

    if (const QString reason = problem(); !reason.isEmpty()) {
        const QString aside = keptAsidePath(path);
        QFile::remove(path + QStringLiteral("-shm"));
        QFile::remove(path + QStringLiteral("-wal"));
        if (!QFile::rename(path, aside))
            QFile::remove(path);
        Console::printLine(QCoreApplication::translate("FaceIndex", "Rebuilding the font index %1 (%2); the old one is kept as %3")
                               .arg(path, reason, aside));
    }

    // The connection that opens the database stays, as the first of the pool.
    auto connection = std::make_unique<SqliteDatabase>(path);
    SqliteDatabase& db = *connection;
    if (!db.isOpen()) {
        Console::reportFailure(QCoreApplication::translate("FaceIndex", "Failed to open the font index "), path, db.lastError());
        return false;
    }
    SqliteDatabase::Statement tables = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!tables.next()) {
        Console::reportFailure(QCoreApplication::translate("FaceIndex", "Failed to open the font index "), path, db.lastError());
        return false;
    }
    const bool fresh = tables.integer(0) == 0;
    tables = {};
    // The page size is set before anything is written. Half the usual size: every table
    // and index takes at least a page, and a small library's database would otherwise
    // be mostly the first pages of each; the deeper trees this makes at a million faces
    // cost queries little.
    if ((fresh && !db.exec(QStringLiteral("PRAGMA page_size=2048")))
        || !db.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || (fresh && !createSchema(db))) {
        Console::reportFailure(QCoreApplication::translate("FaceIndex", "Failed to create the font index "), path, db.lastError());
        return false;
    }
    configure(db);
    idle.push_back(std::move(connection));
    usable = true;
    return true;
}

// Tables, version and application id go in with one transaction, so a process that dies halfway
// leaves a database without tables, which the next opening treats as fresh, and not one with half
// a schema. The && chain stops at the first failure; openLocked() then drops the connection with
// the transaction still open.
bool FaceIndex::createSchema(SqliteDatabase& db)
{
    return db.exec(QStringLiteral("BEGIN"))
        && db.exec(QString::fromLatin1(schemaSql))
        && db.exec(QStringLiteral("PRAGMA user_version=%1; PRAGMA application_id=%2;")
                       .arg(schemaVersion).arg(applicationId))
        && db.exec(QStringLiteral("COMMIT"));
}

// Holds writeMutex for the whole read, because it guards knownFiles: otherwise a store() could
// commit between the query and the assignment, and the table kept here would lack its files. The
// hash is implicitly shared, so returning it copies no entries until one side changes it.
QHash<QString, FaceIndex::StoredFile> FaceIndex::storedFiles()
{
    std::lock_guard write(writeMutex);
    if (knownFiles)
        return *knownFiles;
    QHash<QString, StoredFile> files;
    Lease db(*this);
    if (!db)
        return files;
    SqliteDatabase::Statement rows =
        db->prepare(QStringLiteral("SELECT path, size, modified, device, inode, error IS NOT NULL FROM file"));
    while (rows.next()) {
        files.insert(rows.text(0),
                     StoredFile{FileStamp{rows.integer(1), rows.integer(2), quint64(rows.integer(3)),
                                          quint64(rows.integer(4))},
                                rows.integer(5) != 0});
    }
    // A read that broke off halfway is returned but not kept, or the files it did not reach would
    // look unknown for as long as the table lives.
    if (!rows.failedOrInvalid() && files.size() <= keptStoredFiles)
        knownFiles = files;
    return files;
}

namespace {

// Forgets one file's faces and the file row; the caller holds a transaction.
void forgetFile(SqliteDatabase& db, qint64 fileId)
{
    SqliteDatabase::Statement faces = db.prepare(QStringLiteral(
        "SELECT face.id, family, style, full, ps, idx, file.path FROM face JOIN file ON file.id = face.file "
        "WHERE face.file = ?1"));
    // The 'delete' command of a contentless FTS5 table needs exactly the text that was indexed for
    // the row. That is why the names and the path are read back from the database and put through
    // the same searchText() that store() uses; different text would leave stale trigrams behind.
    // It also means that this has to happen before the face and file rows are deleted.
    SqliteDatabase::Statement unindex = db.prepare(
        QStringLiteral("INSERT INTO face_name(face_name, rowid, names) VALUES('delete', ?1, ?2)"));
    faces.bind({fileId});
    while (faces.next()) {
        FaceRecord face;
        face.family = faces.text(1);
        face.style = faces.text(2);
        face.fullName = faces.text(3);
        face.postScriptName = faces.text(4);
        face.path = faces.text(6);
        unindex.bind({faces.integer(0), FaceIndexSql::searchText(face)}).run();
    }
    db.prepare(QStringLiteral("DELETE FROM face WHERE file = ?1")).bind({fileId}).run();
    db.prepare(QStringLiteral("DELETE FROM file WHERE id = ?1")).bind({fileId}).run();
}

} // namespace

// The ids of every text, tag set and coverage the database holds, read once and then kept
// beside it, so the dictionaries need no index of their values: a licence text or a
// language list is stored once, not once more in an index. Coverages are known by a
// hash of their bytes, and compared in full when it matches.
struct FaceIndex::Interned
{
    QHash<QString, qint64> texts;
    // One table per tag set kind, indexed by the kind number, since the same text may stand for a
    // set of languages in one and a set of features in another.
    QHash<QString, qint64> tagsets[3];
    QMultiHash<quint64, qint64> coverages;
};

namespace {

// The result is stored in the database and compared with hashes made in later runs, so it has to
// stay the same function. SQLite integers are signed: the value is cast to qint64 for writing and
// back to quint64 in load(), so that a hash with all 64 bits set is stored as -1 and comes back
// unchanged.
quint64 coverageHash(const QByteArray& ranges)
{
    return XXH3_64bits(ranges.constData(), size_t(ranges.size()));
}

// Ids of texts, tag sets and coverages, made on first use; the caller holds a
// transaction, and throws interned away when it does not commit.
class Dictionary
{
public:
    Dictionary(SqliteDatabase& db, FaceIndex::Interned& interned)
        : addText(db.prepare(QStringLiteral("INSERT INTO text(value) VALUES(?1)")))
        , addTags(db.prepare(QStringLiteral("INSERT INTO tagset(kind, value) VALUES(?1, ?2)")))
        , findCoverage(db.prepare(QStringLiteral("SELECT ranges FROM coverage WHERE id = ?1")))
        , addCoverage(db.prepare(QStringLiteral("INSERT INTO coverage(hash, ranges) VALUES(?1, ?2)")))
        , db(db)
        , interned(interned)
    {
    }

    // Fills the maps from the database, with the coverages' hashes only and not their bytes. False
    // means a query broke off; the caller must then not use the maps, because an entry missing
    // from them would be inserted a second time.
    static bool load(SqliteDatabase& db, FaceIndex::Interned& into)
    {
        SqliteDatabase::Statement texts = db.prepare(QStringLiteral("SELECT id, value FROM text"));
        while (texts.next())
            into.texts.insert(texts.text(1), texts.integer(0));
        SqliteDatabase::Statement tagsets = db.prepare(QStringLiteral("SELECT id, kind, value FROM tagset"));
        while (tagsets.next()) {
            if (const qint64 kind = tagsets.integer(1); kind >= 0 && kind < 3)
                into.tagsets[kind].insert(tagsets.text(2), tagsets.integer(0));
        }
        SqliteDatabase::Statement coverages = db.prepare(QStringLiteral("SELECT id, hash FROM coverage"));
        while (coverages.next())
            into.coverages.insert(quint64(coverages.integer(1)), coverages.integer(0));
        return !texts.failedOrInvalid() && !tagsets.failedOrInvalid() && !coverages.failedOrInvalid();
    }

    // An empty text takes no dictionary row and gives NULL, which RecordReader::text() turns back
    // into an empty string. A text already known costs a hash lookup and no query.
    QVariant text(const QString& value)
    {
        if (value.isEmpty())
            return QVariant();
        if (const auto it = interned.texts.constFind(value); it != interned.texts.constEnd())
            return *it;
        return added(addText.bind({value}), [&](qint64 id) { interned.texts.insert(value, id); });
    }

    QVariant tags(int kind, const QStringList& values)
    {
        // Tags are joined with single spaces, so a tag must not contain one. The joined text is
        // also the key: the same tags in another order would become a second entry.
        const QString value = values.join(QLatin1Char(' '));
        QHash<QString, qint64>& known = interned.tagsets[kind];
        if (const auto it = known.constFind(value); it != known.constEnd())
            return *it;
        return added(addTags.bind({kind, value}), [&](qint64 id) { known.insert(value, id); });
    }

    QVariant coverage(const QByteArray& ranges)
    {
        const quint64 hash = coverageHash(ranges);
        // Different ranges can share a hash, so each entry with this hash is read from the
        // database and compared byte by byte before its id is reused. If none is equal, a new row
        // is added under the same hash, which is why the map allows several ids per key.
        for (auto it = interned.coverages.constFind(hash); it != interned.coverages.constEnd() && it.key() == hash; ++it) {
            if (findCoverage.bind({*it}).next() && findCoverage.blob(0) == ranges)
                return *it;
        }
        return added(addCoverage.bind({qint64(hash), ranges}), [&](qint64 id) { interned.coverages.insert(hash, id); });
    }

    // Whether every entry made so far was written.
    bool isOk() const { return ok; }

private:
    // Runs an insert and passes its new id to remember, so the map learns only of rows that were
    // written. A failure returns NULL and clears ok for good; NULL is also what text() gives for
    // an empty value, so the caller must ask isOk() to tell the two apart.
    template<typename Remember>
    QVariant added(SqliteDatabase::Statement& insert, Remember remember)
    {
        if (!insert.run()) {
            ok = false;
            return QVariant();
        }
        const qint64 id = db.lastInsertId();
        remember(id);
        return id;
    }

    SqliteDatabase::Statement addText, addTags, findCoverage, addCoverage;
    SqliteDatabase& db;
    FaceIndex::Interned& interned;
    bool ok = true;
};

} // namespace

bool FaceIndex::store(const QList<FontFileRead>& files)
{
    std::lock_guard write(writeMutex);
    Lease db(*this);
    // IMMEDIATE takes SQLite's write lock now, so a database that another process is writing to is
    // noticed here, before any work is done, and not at the first insert.
    if (!db || !db->exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    SqliteDatabase::Statement findFile = db->prepare(QStringLiteral("SELECT id FROM file WHERE path = ?1"));
    SqliteDatabase::Statement addFile = db->prepare(QStringLiteral(
        "INSERT INTO file(path, size, modified, device, inode, hash, error) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    SqliteDatabase::Statement addFace = db->prepare(QStringLiteral(
        "INSERT INTO face(file, idx, family, style, full, ps, version, designer, manufacturer, license, "
        "license_url, vendor, weight, width, flags, axes, instances, format, glyphs, codepoints, coverage, "
        "langs, scripts, features) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
        "?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24)"));
    SqliteDatabase::Statement addName =
        db->prepare(QStringLiteral("INSERT INTO face_name(rowid, names) VALUES(?1, ?2)"));
    if (!interned) {
        auto loaded = std::make_unique<Interned>();
        if (!Dictionary::load(*db, *loaded)) {
            db->exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        interned = std::move(loaded);
    }
    Dictionary dictionary(*db, *interned);
    bool ok = findFile.isValid() && addFile.isValid() && addFace.isValid() && addName.isValid();
    for (const FontFileRead& file : files) {
        if (!ok)
            break;
        // The old rows go first, since path is unique and the file may now hold fewer faces. This
        // also covers a path that stands twice in the list: the later entry replaces the earlier
        // one.
        if (findFile.bind({file.path}).next())
            forgetFile(*db, findFile.integer(0));
        // The file's old rows are already gone at this point, so skipping the insert is all it
        // takes to drop it.
        if (file.gone)
            continue;
        // error is set exactly when the file has no faces, with a general text if the reader gave
        // no reason. storedFiles() and the unreadable queries rely on this, as they test only
        // whether error is NULL. An error that came along with some faces is not stored.
        ok = addFile.bind({file.path, file.stamp.size, file.stamp.modified, qint64(file.stamp.device),
                           qint64(file.stamp.inode),
                           file.contentHash.isEmpty() ? QVariant() : QVariant(file.contentHash),
                           file.faces.isEmpty() ? QVariant(file.error.isEmpty()
                                                              ? QCoreApplication::translate("FaceIndex", "Not a font file")
                                                              : file.error)
                                                : QVariant()})
                 .run();
        // Taken before the loop, because each face and dictionary insert on this connection
        // changes lastInsertId().
        const qint64 fileId = db->lastInsertId();
        for (qsizetype i = 0; ok && i < file.faces.size(); ++i) {
            const FaceRecord& face = file.faces[i];
            const int flags = (face.italic ? FaceIndexSql::italicFlag : 0) | (face.oblique ? FaceIndexSql::obliqueFlag : 0)
                | (face.monospace ? FaceIndexSql::monospaceFlag : 0) | (face.color ? FaceIndexSql::colorFlag : 0);
            addFace.bind({fileId, face.faceIndex, face.family, face.style, face.fullName, face.postScriptName,
                          dictionary.text(face.version), dictionary.text(face.designer),
                          dictionary.text(face.manufacturer), dictionary.text(face.licenseDescription),
                          dictionary.text(face.licenseUrl), face.vendorId, face.weightClass, face.widthClass, flags,
                          face.axes.join(QLatin1Char(' ')), face.namedInstances, face.format, face.glyphCount,
                          face.codePointCount, dictionary.coverage(file.coverage.value(i)),
                          dictionary.tags(FaceIndexSql::languages, face.languages),
                          dictionary.tags(FaceIndexSql::scripts, face.scripts),
                          dictionary.tags(FaceIndexSql::features, face.features)});
            // The dictionary inserts ran while addFace was being bound, so the last id after
            // addFace.run() is that of the face, and the name row gets it as its rowid. Queries
            // depend on the two being equal when they look up face.id among the rowids of
            // face_name.
            ok = dictionary.isOk() && addFace.run()
                && addName.bind({db->lastInsertId(), FaceIndexSql::searchText(face)}).run();
        }
    }
    // After a rollback, interned may hold ids of rows that no longer exist, and faces stored later
    // would point to them. Both memory tables are therefore dropped and read again from the
    // database when next needed.
    if (!ok || !db->exec(QStringLiteral("COMMIT"))) {
        db->exec(QStringLiteral("ROLLBACK"));
        knownFiles.reset();
        interned.reset();
        return false;
    }
    // The sum is an upper bound, as files already known are counted twice: 49,000 known and a
    // batch of 2,000 make 51,000, and the table is dropped even if all 2,000 only replace entries.
    // That costs one query, since the next storedFiles() call reads the 49,000 again and keeps
    // them.
    if (knownFiles && knownFiles->size() + files.size() > keptStoredFiles)
        knownFiles.reset();
    // Done only after the commit, so the table never runs ahead of the database. If it has not
    // been read yet it stays empty-handed here: entries for this batch alone would look like the
    // whole index.
    if (knownFiles) {
        for (const FontFileRead& file : files) {
            if (file.gone)
                knownFiles->remove(file.path);
            else
                knownFiles->insert(file.path, StoredFile{file.stamp, file.faces.isEmpty()});
        }
    }
    return true;
}

// Paths the index does not know are passed over without an error. The subqueries of the clean-up
// below leave out NULL for a reason: in SQL, "id NOT IN (1, NULL)" is not true for any id, so a
// single face without a designer would keep every unused text alive.
bool FaceIndex::remove(const QStringList& paths)
{
    std::lock_guard write(writeMutex);
    Lease db(*this);
    if (!db || !db->exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    SqliteDatabase::Statement findFile = db->prepare(QStringLiteral("SELECT id FROM file WHERE path = ?1"));
    for (const QString& file : paths) {
        if (findFile.bind({file}).next())
            forgetFile(*db, findFile.integer(0));
    }
    findFile = {};
    // Dictionary entries are shared by many faces; the ones left without any go now.
    const bool ok = db->exec(QStringLiteral(
        "DELETE FROM coverage WHERE id NOT IN (SELECT coverage FROM face WHERE coverage IS NOT NULL);"
        "DELETE FROM tagset WHERE id NOT IN (SELECT langs FROM face WHERE langs IS NOT NULL UNION "
        "SELECT scripts FROM face WHERE scripts IS NOT NULL UNION SELECT features FROM face WHERE features IS NOT NULL);"
        "DELETE FROM text WHERE id NOT IN (SELECT version FROM face WHERE version IS NOT NULL UNION "
        "SELECT designer FROM face WHERE designer IS NOT NULL UNION SELECT manufacturer FROM face WHERE manufacturer IS NOT NULL "
        "UNION SELECT license FROM face WHERE license IS NOT NULL UNION SELECT license_url FROM face WHERE license_url IS NOT NULL);"));
    // The dictionaries lost entries: what is kept of them is read again when needed.
    interned.reset();
    if (!ok || !db->exec(QStringLiteral("COMMIT"))) {
        db->exec(QStringLiteral("ROLLBACK"));
        knownFiles.reset();
        return false;
    }
    if (knownFiles) {
        for (const QString& file : paths)
            knownFiles->remove(file);
    }
    return true;
}

void FaceIndex::checkpoint()
{
    // Keeps this index's own writers out while the log is emptied. Readers are not held back by
    // the mutex, and one still using the log can keep SQLite from emptying it.
    std::lock_guard write(writeMutex);
    Lease db(*this);
    if (db)
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

qint64 FaceIndex::faceCount()
{
    // Counting takes no writeMutex: in WAL mode a reader sees the last committed state even while
    // store() is writing.
    Lease db(*this);
    if (!db)
        return 0;
    SqliteDatabase::Statement count = db->prepare(QStringLiteral("SELECT count(*) FROM face"));
    return count.next() ? count.integer(0) : 0;
}

qint64 FaceIndex::unreadableCount()
{
    Lease db(*this);
    if (!db)
        return 0;
    SqliteDatabase::Statement count = db->prepare(QStringLiteral("SELECT count(*) FROM file WHERE error IS NOT NULL"));
    return count.next() ? count.integer(0) : 0;
}

QList<UnreadableFontFile> FaceIndex::unreadableFiles()
{
    QList<UnreadableFontFile> files;
    Lease db(*this);
    if (!db)
        return files;
    // error is non-NULL only for files stored without faces, so these rows are the ones
    // unreadableCount() counts.
    SqliteDatabase::Statement rows =
        db->prepare(QStringLiteral("SELECT path, error FROM file WHERE error IS NOT NULL ORDER BY path"));
    while (rows.next())
        files.append({rows.text(0), rows.text(1)});
    return files;
}
