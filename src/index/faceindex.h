// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/facequery.h"
#include "index/facereader.h"
#include "model/cancellationtoken.h"
#include "model/facerecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SqliteDatabase;

// The face index: what every font file of the library holds, face by face, in an
// SQLite database (WAL mode) in the cache folder. It is derived data: deleting the file
// loses nothing but the time to read the fonts again.
//
// Every member function blocks on disk and may take long: call them on worker threads,
// never on the GUI thread (AppState does this for the views; no view holds an index).
// They are safe from several threads at once: each call uses a connection of its own
// from a small pool, and writes are taken one at a time.
//
// A database that cannot be opened, is damaged or has another schema version is moved
// aside (to "<path>.unreadable", or ".unreadable.1", ...) and built anew, with one line
// on standard output. When not even a new one can be made, the index is empty: queries
// find nothing and writes are dropped.
class FaceIndex final
{
public:
    // The schema this build reads and writes; any other is rebuilt.
    static constexpr int schemaVersion = 2;

    // $XDG_CACHE_HOME/Quillery/faces.sqlite (or the platform's cache folder).
    static QString defaultPath();

    // Opens nothing yet; the first call that needs the database opens it.
    explicit FaceIndex(QString databasePath);
    ~FaceIndex();
    FaceIndex(const FaceIndex&) = delete;
    FaceIndex& operator=(const FaceIndex&) = delete;

    const QString& databasePath() const { return path; }
    // Opens or builds the database; false when that failed (see above).
    bool open();

    // What the index holds for each file it knows: its stamp, and whether it was
    // unreadable (such a file is not read again until its stamp changes). Read from the
    // database in one query, then (up to 50,000 files) kept in memory beside it by
    // store() and remove(), so that an update that finds nothing changed asks the
    // database nothing.
    struct StoredFile
    {
        FileStamp stamp;
        bool unreadable = false;
    };
    QHash<QString, StoredFile> storedFiles();

    // Replaces everything stored for these files with what was read, in one
    // transaction: a file with an error is stored as unreadable with its reason; a
    // file that was gone is dropped. False when the transaction failed.
    bool store(const QList<FontFileRead>& files);
    // Forgets these files and their faces, in one transaction, and then the names, tag
    // sets and coverages no face uses any more.
    bool remove(const QStringList& paths);

    // Moves the write-ahead log into the database file and empties it now (SQLite also
    // does so by itself as the log grows).
    void checkpoint();

    qint64 faceCount();
    qint64 unreadableCount();
    // Every unreadable file with its reason, sorted by path.
    QList<UnreadableFontFile> unreadableFiles();

    // The faces that match, sorted by family and style (ignoring ASCII case), then in
    // the order they were indexed (the faces of one file by face index). A cancelled query stops soon and returns nothing
    // with cancelled set. The state-level fields of query (active, licenseStatuses,
    // sources) are ignored here: scope carries what they mean.
    FaceQueryResult query(const FaceQuery& query, const FaceScope& scope = {},
                          const CancellationToken& token = {});
    // The files with a face that query() would find (its limit aside), each once, in the
    // order of their first such face; nothing when cancelled. Reads the paths alone, so
    // an answer of a million faces stays small.
    std::optional<QStringList> matchingFiles(const FaceQuery& query, const FaceScope& scope = {},
                                             const CancellationToken& token = {});
    // How many faces query() would find without a limit; 0 when the index cannot be
    // read, -1 when cancelled.
    qint64 count(const FaceQuery& query, const FaceScope& scope = {}, const CancellationToken& token = {});
    // Every language, script, feature and format some face has; empty when cancelled.
    FaceVocabulary vocabulary(const CancellationToken& token = {});
    // The groups of faces that share content or a PostScript name (see FaceGrouping),
    // sorted by key. PostScript names compare ignoring ASCII case.
    QList<FaceGroup> groups(FaceGrouping grouping, const CancellationToken& token = {});

    // The dictionaries' ids kept in memory; only the storing code sees inside.
    struct Interned;

private:
    class Lease;
    std::unique_ptr<SqliteDatabase> takeConnection();
    void giveBack(std::unique_ptr<SqliteDatabase> connection);
    bool openLocked();
    bool createSchema(SqliteDatabase& db);
    static void configure(SqliteDatabase& db);

    const QString path;
    std::mutex poolMutex;
    bool opened = false;
    bool usable = false;
    std::vector<std::unique_ptr<SqliteDatabase>> idle;
    std::mutex writeMutex;
    // storedFiles()'s table, once read; guarded by writeMutex.
    std::optional<QHash<QString, StoredFile>> knownFiles;
    // The dictionaries' ids, once read; guarded by writeMutex.
    std::unique_ptr<Interned> interned;
};
