// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of one SQLite connection and its statements. A connection belongs to
// one thread at a time; nothing here locks. Texts go in as UTF-8, except that the bytes
// of a path that are not UTF-8 (see SystemFiles::decodePath) are stored as those bytes,
// and come out of text() as the same path.
class SqliteDatabase final
{
public:
    // One prepared statement; reset for reuse by bind().
    class Statement final
    {
    public:
        Statement() = default;
        Statement(Statement&& other) noexcept;
        Statement& operator=(Statement&& other) noexcept;
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool isValid() const { return stmt != nullptr; }
        // Resets the statement and binds values to ?1, ?2, ... in order.
        Statement& bind(std::initializer_list<QVariant> values);
        Statement& bindAt(int index, const QVariant& value);
        // Steps once: true while a row is there.
        bool next();
        // Runs to the end; false on an error.
        bool run();
        // Whether the statement did not compile or a step failed.
        bool failedOrInvalid() const { return !stmt || failed; }
        qint64 integer(int column) const;
        QString text(int column) const;
        QByteArray blob(int column) const;
        bool isNull(int column) const;

    private:
        friend class SqliteDatabase;
        explicit Statement(sqlite3_stmt* stmt) : stmt(stmt) {}
        sqlite3_stmt* stmt = nullptr;
        bool failed = false;
    };

    // Opens or creates the file; isOpen() tells whether it worked, lastError() why not.
    explicit SqliteDatabase(const QString& path, bool readOnly = false);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool isOpen() const { return db != nullptr; }
    QString lastError() const;
    // Runs one or more statements without results.
    bool exec(const QString& sql);
    // An invalid statement when the text does not compile (lastError() says why).
    Statement prepare(const QString& sql);
    // Checked every few thousand virtual machine steps while a statement runs; when
    // it returns true, the statement stops with SQLITE_INTERRUPT.
    void setInterruptCheck(std::function<bool()> check);
    qint64 lastInsertId() const;

private:
    static int progress(void* self);
    sqlite3* db = nullptr;
    QString openError;
    std::function<bool()> interruptCheck;
};
