// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pieces that the two halves of FaceIndex (storing, querying) share. Not for use
// outside src/index.

#include "index/faceindex.h"
#include "index/sqlitedatabase.h"

class FaceIndex::Lease final
{
public:
    explicit Lease(FaceIndex& index) : index(index), db(index.takeConnection()) {}
    ~Lease() { index.giveBack(std::move(db)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqliteDatabase* operator->() const { return db.get(); }
    SqliteDatabase& operator*() const { return *db; }
    explicit operator bool() const { return db != nullptr; }

private:
    FaceIndex& index;
    std::unique_ptr<SqliteDatabase> db;
};

namespace FaceIndexSql {

// Kinds of the tag-set dictionary.
enum TagKind { languages = 0, scripts = 1, features = 2 };

// Bits of face.flags.
enum Flag { italicFlag = 1, obliqueFlag = 2, monospaceFlag = 4, colorFlag = 8 };

// The text the name search looks in: family, style, full name, PostScript name and the
// file name.
QString searchText(const FaceRecord& face);

// The columns that RecordReader reads, for "SELECT <recordColumns> FROM face JOIN file ...".
extern const char* const recordColumns;

// Makes records of result rows. Texts and tag lists are shared by many faces, so each
// is looked up once per reader and then shared (QString and QStringList are implicitly
// shared): a page of 500 faces does not decode the same 200 languages 500 times.
class RecordReader
{
public:
    explicit RecordReader(SqliteDatabase& db);
    FaceRecord recordAt(const SqliteDatabase::Statement& row);

private:
    QString text(qint64 id);
    QStringList tags(qint64 id);

    SqliteDatabase::Statement findText;
    SqliteDatabase::Statement findTags;
    QHash<qint64, QString> texts;
    QHash<qint64, QStringList> tagLists;
};

} // namespace FaceIndexSql
