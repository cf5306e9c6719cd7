#pragma once

#include "Platform/ComponentError.h"
#include "Platform/Store/StoreValue.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Corvane {

// Thrown by the thin SQLite layer, with SQLite's result code; the container
// turns it into a StoreError with context.
class SqliteError : public ComponentError<int>
{
public:
    SqliteError(int code, const QString &message)
        : ComponentError(code, message, ErrorDomain::storage)
    {
    }
};

class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bind(int position, const SqlValue &value); // 1-based
    void bindAll(const std::vector<SqlValue> &values);
    bool step();  // true while a row is available
    void reset(); // ready to run again, bindings cleared
    int columnCount() const;
    SqlValue column(int index) const;
    qint64 columnInt(int index) const;
    // Steps through every remaining row, then resets the statement.
    std::vector<std::vector<SqlValue>> readAllRows();

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// One connection, with prepared statements cached by their SQL text.
//
// A double-quoted name that matches no column is an error on every
// connection, never the string literal SQLite would otherwise read it as: a
// dropped or renamed column must fail the statement, not fill every row with
// the column's own name.
class SqliteDatabase
{
public:
    enum class OpenMode { existingOnly, createIfMissing, memory };

    SqliteDatabase(const QString &path, OpenMode mode);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    void execute(const QString &sql);
    // A cached statement, reset and ready for new bindings.
    SqliteStatement &prepared(const QString &sql);
    std::vector<std::vector<SqlValue>> query(const QString &sql, const std::vector<SqlValue> &bindings = {});
    QString errorMessage() const;
    sqlite3 *handle() const { return m_db; }
    // Whether closing the last connection merges the write-ahead log into the
    // file (the default). Off while a file is only being looked at, so that
    // refusing it leaves every byte as it was.
    void setCheckpointOnClose(bool enabled);
    // The first `size` bytes of the main database file, read through the
    // connection's own file handle (shorter when the file is; empty when there
    // is no file). Opening and closing the file anew instead would drop every
    // lock this process holds on it (POSIX locks belong to the process, and
    // any close of the file releases them), and another program's connection
    // could then take itself for the last and remove the log still in use.
    QByteArray readFileHeader(int size) const;

private:
    sqlite3 *m_db = nullptr;
    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> m_statements;
};

} // namespace Corvane
