#pragma once

// Records the SQL text of every statement a SQLite connection runs while the
// trace lives (bound values stay "?"), so a test can check what a fetch asks
// the store for (a LIMIT kept in SQL). Link PkgConfig::SQLITE3.

#include <QStringList>

#include <sqlite3.h>

namespace Corvane::Testing {

class StatementTrace
{
public:
    explicit StatementTrace(sqlite3 *db)
        : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementTrace::note, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace &) = delete;
    StatementTrace &operator=(const StatementTrace &) = delete;

    // The statements that read `table` (quoted as the store quotes it).
    QStringList reading(const QString &table) const
    {
        return statements.filter(QLatin1String("FROM \"") + table + QLatin1Char('"'));
    }

    QStringList statements;

private:
    static int note(unsigned, void *self, void *statement, void *)
    {
        static_cast<StatementTrace *>(self)->statements.append(
            QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
        return 0;
    }

    sqlite3 *m_db;
};

} // namespace Corvane::Testing
