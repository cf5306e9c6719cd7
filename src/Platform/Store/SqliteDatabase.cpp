/*
 * Wraps a SQLite connection and its prepared statements in owning objects, and turns failed opens,
 * prepares, binds and steps into SqliteError. A statement is bound, stepped until no row is left,
 * then reset for the next use. prepared() keeps one statement per SQL text for the life of the
 * connection, while query() compiles its own for a single run. Connections are opened without
 * SQLite's mutex, so a connection and its statements must not be used by two threads at once.
 */
#include "Platform/Store/SqliteDatabase.h"

#include <algorithm>

#include <QFile>

#include <sys/stat.h>

#include <sqlite3.h>

namespace Corvane {

namespace {
// The message is the connection's latest, so call this before anything else uses `db`.
[[noreturn]] void fail(sqlite3 *db, int code, const QString &what)
{
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    throw SqliteError(code, what + QLatin1String(": ") + detail);
}

// stat() follows symbolic links, so a link to a regular file is accepted.
void refuseSpecialFile(const QString &path)
{
    // By stat(), never by opening it: the store may be open in this process
    // already, and closing any descriptor of the file would drop the locks
    // its connections hold (POSIX locks belong to the process).
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return; // missing: SQLite makes it or says why it cannot
    if (!S_ISREG(status.st_mode))
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("%1 is not a regular file").arg(path));
}
} // namespace

// Only the first statement in `sql` is compiled, as the tail is not asked for. The persistent flag
// tells SQLite to expect a long-lived statement.
SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_statement,
                                      nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc, QStringLiteral("cannot prepare statement"));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

// Positions start at 1. The cases follow the order of the alternatives in SqlValue, so reordering
// those means reordering these.
void SqliteStatement::bind(int position, const SqlValue &value)
{
    int rc = SQLITE_OK;
    switch (value.index()) {
    case 0:
        rc = sqlite3_bind_null(m_statement, position);
        break;
    case 1:
        rc = sqlite3_bind_int64(m_statement, position, std::get<qint64>(value));
        break;
    case 2:
        rc = sqlite3_bind_double(m_statement, position, std::get<double>(value));
        break;
    case 3: {
        const QByteArray utf8 = std::get<QString>(value).toUtf8();
        // SQLITE_TRANSIENT has SQLite copy the bytes, which is needed because `utf8` is gone
        // before the statement is stepped.
        rc = sqlite3_bind_text(m_statement, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case 4: {
        // An empty blob stays an empty blob (a null pointer would store NULL).
        const QByteArray &bytes = std::get<QByteArray>(value);
        rc = bytes.isEmpty()
            ? sqlite3_bind_zeroblob(m_statement, position, 0)
            : sqlite3_bind_blob(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        fail(m_db, rc, QStringLiteral("cannot bind a value"));
}

void SqliteStatement::bindAll(const std::vector<SqlValue> &values)
{
    for (size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, rc, QStringLiteral("statement failed"));
}

// sqlite3_reset() alone keeps the bound values, so they are cleared separately and the next use
// starts with every parameter NULL.
void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

// SQLite converts here and NULL reads as 0; use column() where the two must differ.
qint64 SqliteStatement::columnInt(int index) const
{
    return sqlite3_column_int64(m_statement, index);
}

// Goes by the type of the stored value in this row, not by the column's declared type.
SqlValue SqliteStatement::column(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, index);
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
        const int size = sqlite3_column_bytes(m_statement, index);
        // SQLite returns a null pointer for an empty blob; QByteArray("") keeps it empty but not
        // null.
        return size > 0 ? QByteArray(bytes, size) : QByteArray("");
    }
    default:
        return {};
    }
}

SqliteDatabase::SqliteDatabase(const QString &path, OpenMode mode)
{
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode != OpenMode::existingOnly)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = mode == OpenMode::memory ? QByteArray(":memory:") : path.toUtf8();
    if (mode != OpenMode::memory)
        refuseSpecialFile(path); // a FIFO or device in its place would hang the open
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, which has to be closed here because the
        // destructor does not run when a constructor throws. The message is copied first, since it
        // belongs to that handle.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqliteError(rc, message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to 5000 milliseconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(m_db, 5000);
    // Without these two settings SQLite may take a double-quoted name that matches no column as a
    // string. quotedName() quotes every name that way, so a wrong one now fails when the statement
    // is prepared.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

void SqliteDatabase::setCheckpointOnClose(bool enabled)
{
    // The option is a negative, hence the swapped values.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

// Reads through SQLite's own file handle, so no second descriptor is opened whose closing would
// drop the locks. Gives an empty array when there is no open file or the read fails.
QByteArray SqliteDatabase::readFileHeader(int size) const
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return {};
    QByteArray header(size, '\0');
    const int rc = file->pMethods->xRead(file, header.data(), size, 0);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        // SQLite fills what was not there with zeros; what was there ends
        // where the file does.
        sqlite3_int64 fileSize = 0;
        if (file->pMethods->xFileSize(file, &fileSize) != SQLITE_OK)
            return {};
        // With 100 bytes asked for and a file of 40, the 60 filled-in zeros are cut off.
        header.truncate(int(std::min<sqlite3_int64>(fileSize, size)));
        return header;
    }
    return rc == SQLITE_OK ? header : QByteArray();
}

SqliteDatabase::~SqliteDatabase()
{
    // Statements go first: sqlite3_close_v2() keeps a connection alive until its last statement is
    // finalized.
    m_statements.clear();
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::execute(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

// The same text gives the same statement, reset, so asking for it again while its rows are being
// read ends that reading.
SqliteStatement &SqliteDatabase::prepared(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, std::make_unique<SqliteStatement>(m_db, sql)).first;
    it->second->reset();
    return *it->second;
}

std::vector<std::vector<SqlValue>> SqliteDatabase::query(const QString &sql, const std::vector<SqlValue> &bindings)
{
    SqliteStatement statement(m_db, sql);
    statement.bindAll(bindings);
    return statement.readAllRows();
}

std::vector<std::vector<SqlValue>> SqliteStatement::readAllRows()
{
    std::vector<std::vector<SqlValue>> rows;
    const int columns = columnCount();
    while (step()) {
        std::vector<SqlValue> row;
        row.reserve(size_t(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(column(i));
        rows.push_back(std::move(row));
    }
    // Ends the read so the statement holds no lock, and drops the bindings, which must be set
    // again before another run.
    reset();
    return rows;
}

QString SqliteDatabase::errorMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

} // namespace Corvane
