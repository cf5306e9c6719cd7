#include "Platform/SearchIndex/FoldedTextIndex.h"

#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Text/UnicodeText.h"

namespace Corvane {

FoldedTextIndex::FoldedTextIndex(SqliteDatabase &database, QString table)
    : m_database(database)
    , m_table(std::move(table))
{
}

void FoldedTextIndex::put(qint64 key, std::optional<qint64> owner, double position, const QString &text)
{
    m_database.query(QLatin1String("INSERT OR REPLACE INTO ") + quotedName(m_table)
                         + QLatin1String(" (\"segment\", \"transcript\", \"startSeconds\", \"folded\") "
                                         "VALUES (?, ?, ?, ?)"),
                     {key, owner ? SqlValue(*owner) : SqlValue(std::monostate()), position, UnicodeText::folded(text)});
}

void FoldedTextIndex::remove(qint64 key)
{
    m_database.query(QLatin1String("DELETE FROM ") + quotedName(m_table) + QLatin1String(" WHERE \"segment\" = ?"),
                     {key});
}

qint64 FoldedTextIndex::count()
{
    const auto rows = m_database.query(QLatin1String("SELECT count(*) FROM ") + quotedName(m_table));
    return rows.empty() ? 0 : std::get<qint64>(rows.front().front());
}

std::vector<qint64> FoldedTextIndex::keysContaining(const QString &query, int limit)
{
    const QString needle = UnicodeText::folded(query.trimmed());
    if (needle.isEmpty() || limit <= 0)
        return {};
    // instr() compares literally: no pattern characters at all.
    const auto rows = m_database.query(
        QLatin1String("SELECT \"segment\" FROM ") + quotedName(m_table)
            + QLatin1String(" WHERE \"transcript\" IS NOT NULL AND instr(\"folded\", ?) > 0 "
                            "ORDER BY \"startSeconds\", \"segment\" LIMIT ?"),
        {needle, qint64(limit)});
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const auto &row : rows)
        keys.push_back(std::get<qint64>(row.front()));
    return keys;
}

} // namespace Corvane
