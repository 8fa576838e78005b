// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/sqlitedatabase.h"

#include "platform/systemfiles.h"

#include <sqlite3.h>

#include <utility>

// Wraps the SQLite C API so that each handle has one owner and errors surface as return values.
// prepare() compiles SQL into a Statement, bind() readies it for a run, next() or run() steps it,
// and the column readers fetch from the current row. A statement's failed flag joins the two
// halves: a rejected binding or failed step sets it, and stepping then refuses until bind() clears
// it. Moving a statement hands over the handle and leaves the source invalid, so it is finalized
// once.
SqliteDatabase::Statement::Statement(Statement&& other) noexcept
    : stmt(std::exchange(other.stmt, nullptr))
    , failed(other.failed)
{
}

SqliteDatabase::Statement& SqliteDatabase::Statement::operator=(Statement&& other) noexcept
{
    // Without this check, self-assignment would finalize the handle and then store it again.
    if (this != &other) {
        if (stmt)
            sqlite3_finalize(stmt);
        stmt = std::exchange(other.stmt, nullptr);
        failed = other.failed;
    }
    return *this;
}

SqliteDatabase::Statement::~Statement()
{
    if (stmt)
        sqlite3_finalize(stmt);
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind(std::initializer_list<QVariant> values)
{
    if (!stmt)
        return *this;
    sqlite3_reset(stmt);
    // A reset keeps old bindings; clearing them makes a short list leave NULLs, so bind({5}) on
    // two parameters gives 5 and NULL.
    sqlite3_clear_bindings(stmt);
    failed = false;
    int index = 1;
    for (const QVariant& value : values)
        bindAt(index++, value);
    return *this;
}

// Neither resets the statement nor clears failed: SQLite refuses to bind while a run is under way,
// so call it after bind() or before the first step.
SqliteDatabase::Statement& SqliteDatabase::Statement::bindAt(int index, const QVariant& value)
{
    if (!stmt)
        return *this;
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with this block.
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // Types not listed above, doubles included, are bound as their string form.
        default: {
            // Paths that are not UTF-8 are stored as their bytes, so they read back the same.
            const QByteArray utf8 = SystemFiles::encodePath(value.toString());
            rc = sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        failed = true;
    return *this;
}

// False means either the end of the rows or an error; failedOrInvalid() tells them apart.
bool SqliteDatabase::Statement::next()
{
    if (!stmt || failed)
        return false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failed = true;
    return false;
}

bool SqliteDatabase::Statement::run()
{
    while (next()) {
    }
    return stmt && !failed;
}

qint64 SqliteDatabase::Statement::integer(int column) const
{
    return sqlite3_column_int64(stmt, column);
}

QString SqliteDatabase::Statement::text(int column) const
{
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!chars)
        return QString();
    // The size is asked after sqlite3_column_text(), which may convert the value and so change its
    // length.
    const QByteArrayView bytes(chars, sqlite3_column_bytes(stmt, column));
    QString text = QString::fromUtf8(bytes);
    // A replacement character here is, nearly always, a byte of a path that is not UTF-8
    // (see bind()): such a text is decoded again, keeping those bytes.
    if (text.contains(QChar::ReplacementCharacter))
        return SystemFiles::decodePath(bytes);
    return text;
}

QByteArray SqliteDatabase::Statement::blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    // SQLite returns a null pointer for a zero-length blob too, so it reads like NULL; isNull()
    // distinguishes them.
    return bytes ? QByteArray(bytes, sqlite3_column_bytes(stmt, column)) : QByteArray();
}

// Ask before text() or blob() on the same column: the type is undefined after a conversion.
bool SqliteDatabase::Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt, column) == SQLITE_NULL;
}

SqliteDatabase::SqliteDatabase(const QString& path, bool readOnly)
{
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        | SQLITE_OPEN_NOMUTEX;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(SystemFiles::encodePath(path).constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // after reading it.
        openError = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        return;
    }
    db = handle;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
}

SqliteDatabase::~SqliteDatabase()
{
    if (db)
        sqlite3_close_v2(db);
}

QString SqliteDatabase::lastError() const
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : openError;
}

bool SqliteDatabase::exec(const QString& sql)
{
    if (!db)
        return false;
    // Stops at the first failing statement; earlier ones keep their effect unless a transaction
    // encloses them.
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteDatabase::Statement SqliteDatabase::prepare(const QString& sql)
{
    if (!db)
        return Statement();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in the text is compiled.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Statement();
    }
    return Statement(stmt);
}

void SqliteDatabase::setInterruptCheck(std::function<bool()> check)
{
    if (!db)
        return;
    interruptCheck = std::move(check);
    // An empty check removes the handler.
    sqlite3_progress_handler(db, interruptCheck ? 4000 : 0, interruptCheck ? &SqliteDatabase::progress : nullptr,
                             this);
}

int SqliteDatabase::progress(void* self)
{
    auto* database = static_cast<SqliteDatabase*>(self);
    // Nonzero interrupts the running statement, which next() records as a failure.
    return database->interruptCheck && database->interruptCheck() ? 1 : 0;
}

qint64 SqliteDatabase::lastInsertId() const
{
    return db ? sqlite3_last_insert_rowid(db) : 0;
}
