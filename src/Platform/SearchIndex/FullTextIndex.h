#pragma once

// One full-text (FTS5) table of the store: one row per indexed item, keyed
// by an integer (the item's row id in its own table), with the text columns
// the table was created with and one unindexed identifier column last.
//
// search() takes what a user typed: every whitespace-separated word becomes a
// quoted phrase, all of them required, so no input is ever read as query
// syntax (quotes, '*', 'NEAR', 'OR', column filters). Matching ignores case
// and diacritics (the table's tokenizer). Statements bind every value; the
// table name comes from the schema, never from input.
//
// Throws SqliteError when a statement fails; callers inside a save let it
// fail the save.

#include <QString>
#include <QStringList>

#include <vector>

namespace Corvane {

class SqliteDatabase;

struct FullTextMatch
{
    qint64 key = 0;
    QString identifier;
    // The best-matching passage of the body, matches in [brackets].
    QString snippet;
};

class FullTextIndex
{
public:
    // `textColumns` in table order; `identifierColumn` follows them.
    FullTextIndex(SqliteDatabase &database, QString table, QStringList textColumns, QString identifierColumn);

    // Adds the item, or replaces what it held.
    void put(qint64 key, const QStringList &texts, const QString &identifier);
    void remove(qint64 key);
    qint64 count();
    // Best match first (FTS5's bm25 over the text columns; equal scores in
    // key order), at most `limit`; an input without words matches nothing.
    std::vector<FullTextMatch> search(const QString &userText, int limit);

    // The FTS5 query for a user's text: each word a quoted phrase.
    static QString matchExpression(const QString &userText);

private:
    SqliteDatabase &m_database;
    QString m_table;
    QStringList m_textColumns;
    QString m_identifierColumn;
};

} // namespace Corvane
