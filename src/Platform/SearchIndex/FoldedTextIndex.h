#pragma once

// Case- and diacritic-insensitive "contains" over many short texts (segment
// texts), in the store's own file. Each entry keeps its text folded
// (UnicodeText::folded), the row of the item that owns it (a transcript; may
// be absent) and a position for ordering (a start time). A search folds the
// query the same way and finds it as one literal substring: "%", "_", "*"
// and quotes are plain characters, and no input reaches SQL as text.
//
// Entries without an owner never match: a text that belongs to nothing
// cannot be opened from a result. Throws SqliteError when a statement fails.

#include <QString>

#include <optional>
#include <vector>

namespace Corvane {

class SqliteDatabase;

class FoldedTextIndex
{
public:
    // The table has the columns "segment" (key), "transcript", "startSeconds"
    // and "folded".
    FoldedTextIndex(SqliteDatabase &database, QString table);

    void put(qint64 key, std::optional<qint64> owner, double position, const QString &text);
    void remove(qint64 key);
    qint64 count();
    // Keys of the entries whose text contains the trimmed query, smallest
    // position first (ties by key), at most `limit`; a blank query finds
    // nothing.
    std::vector<qint64> keysContaining(const QString &query, int limit);

private:
    SqliteDatabase &m_database;
    QString m_table;
};

} // namespace Corvane
