#pragma once

// Case- and diacritic-insensitive "contains" over many short texts (segment
// texts), in the store's own file. Each entry keeps its text folded
// (UnicodeText::folded), the row of the item that owns it (a transcript; may
// be absent) and a position for ordering (a start time). A search folds the
// query the same way and finds it as one literal substring: "%", "_", "*"
// and quotes are plain characters, and no input reaches SQL as text.
//
// With a trigram index over the folded text (an FTS5 table whose content is
// the entries' table, kept by triggers), a search for a fragment few entries
// hold reads only the entries that hold all its trigrams; a fragment many
// entries hold is found by walking the entries in order, which meets enough
// of them early. Either way the answer is the same: every candidate is
// checked against the folded text itself.
//
// Entries without an owner never match: a text that belongs to nothing
// cannot be opened from a result. Throws SqliteError when a statement fails.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Corvane {

class SqliteDatabase;

class FoldedTextIndex
{
public:
    // Searches see only the entries whose owner's row in `table` (by its key
    // column `key`) has no value in `column`: the owners that are copies of
    // another (a translation) are read through that other, never found alone.
    struct OwnerScope
    {
        QString table;
        QString key;
        QString column;
    };

    // The table has the columns "segment" (key), "transcript", "startSeconds"
    // and "folded"; `trigramTable`, when given, is the trigram index over it.
    FoldedTextIndex(SqliteDatabase &database, QString table, QString trigramTable = {},
                    std::optional<OwnerScope> scope = std::nullopt);

    void put(qint64 key, std::optional<qint64> owner, double position, const QString &text);
    void remove(qint64 key);
    qint64 count();
    // Keys of the entries whose text contains the trimmed query, smallest
    // position first (ties by key), at most `limit`; a blank query finds
    // nothing.
    std::vector<qint64> keysContaining(const QString &query, int limit);
    // The owners of every entry whose text contains the trimmed query, each
    // once, smallest first; a blank query finds none. Never capped: a common
    // word finds every owner that holds it.
    std::vector<qint64> ownersContaining(const QString &query);

    // The distinct trigrams (three code points) that cover a folded
    // fragment: side by side from its start, and its last three; none when
    // it is shorter than three.
    static QStringList trigramsOf(const QString &folded);

    // Fragments held by more entries than this are found by the ordered walk.
    static constexpr int kCandidateLimit = 4000;

private:
    std::vector<qint64> walk(const QString &needle, int limit, std::optional<int> rows);
    std::optional<std::vector<qint64>> throughTrigrams(const QString &needle, int limit);
    // The MATCH expression of the needle's trigrams when few enough entries
    // hold them all for the index to be the cheaper way.
    std::optional<QString> narrowExpression(const QString &needle);
    // The SQL condition on an entry's owner (no text from outside).
    QString ownerCondition() const;

    SqliteDatabase &m_database;
    QString m_table;
    QString m_trigramTable;
    std::optional<OwnerScope> m_scope;
};

} // namespace Corvane
