#pragma once

#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <sqlite3.h>

#include <memory>

namespace Corvane::Testing {

inline std::unique_ptr<ModelContainer> openStore(const QString &path, const Schema &schema = CorvaneSchemaV2::schema())
{
    return std::make_unique<ModelContainer>(schema, CorvaneMigrationPlan::plan(), ModelConfiguration::file(path));
}

// Reads the file with SQLite directly, as an independent reader would.
inline qint64 countRows(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    qint64 result = -1;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        result = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

inline QString readText(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Every column of the first row `sql` selects, by name, as SQLite stores it
// (a null column is a null QVariant), for comparing rows before and after.
inline QVariantMap readColumns(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    QVariantMap columns;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
            if (sqlite3_column_type(statement, i) == SQLITE_NULL) {
                columns.insert(name, QVariant());
                continue;
            }
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
            columns.insert(name, QByteArray(bytes, sqlite3_column_bytes(statement, i)));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return columns;
}

} // namespace Corvane::Testing
