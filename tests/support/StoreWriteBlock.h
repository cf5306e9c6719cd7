#pragma once

// Makes every write to a store file fail until release() (or destruction),
// the way a full disk would: another connection adds triggers that abort
// each insert, update and delete. The store's own connection stays as it is,
// so the next save after release() works again. Given only some kinds of
// write ("DELETE"), just those fail: a step of several saves can be made to
// fail at one of them. Link PkgConfig::SQLITE3.

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace Corvane::Testing {

class StoreWriteBlock
{
public:
    explicit StoreWriteBlock(const QString &path,
                             const QStringList &writes = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                                          QStringLiteral("DELETE")})
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path.toStdString();
            return;
        }
        sqlite3_busy_timeout(m_db, 5000);
        exec("BEGIN");
        sqlite3_stmt *tables = nullptr;
        sqlite3_prepare_v2(m_db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                           // Virtual tables take no triggers; their writes come with the
                           // rows of the tables above them, which the triggers stop.
                           " AND sql NOT LIKE 'CREATE VIRTUAL TABLE%'",
                           -1, &tables, nullptr);
        QStringList names;
        while (sqlite3_step(tables) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0)));
        sqlite3_finalize(tables);
        for (const QString &table : names) {
            for (const QString &event : writes) {
                const QString trigger = QStringLiteral("write_block_%1_%2").arg(table, event);
                m_triggers << trigger;
                exec(QStringLiteral(
                         "CREATE TRIGGER \"%1\" BEFORE %2 ON \"%3\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                         .arg(trigger, event, table)
                         .toUtf8());
            }
        }
        exec("COMMIT");
    }
    ~StoreWriteBlock()
    {
        release();
        sqlite3_close(m_db);
    }
    StoreWriteBlock(const StoreWriteBlock &) = delete;
    StoreWriteBlock &operator=(const StoreWriteBlock &) = delete;

    void release()
    {
        if (m_triggers.isEmpty())
            return;
        for (const QString &trigger : std::exchange(m_triggers, {}))
            exec(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(trigger).toUtf8());
    }

private:
    void exec(const QByteArray &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << (error ? error : "");
            sqlite3_free(error);
        }
    }

    sqlite3 *m_db = nullptr;
    QStringList m_triggers;
};

} // namespace Corvane::Testing
