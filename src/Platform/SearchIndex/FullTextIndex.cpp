#include "Platform/SearchIndex/FullTextIndex.h"

#include "Platform/SearchIndex/FullTextFunctions.h"

#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"

#include <QRegularExpression>

namespace Corvane {

FullTextIndex::FullTextIndex(SqliteDatabase &database, QString table, QStringList textColumns, QString identifierColumn)
    : m_database(database)
    , m_table(std::move(table))
    , m_textColumns(std::move(textColumns))
    , m_identifierColumn(std::move(identifierColumn))
{
}

void FullTextIndex::put(qint64 key, const QStringList &texts, const QString &identifier)
{
    remove(key);
    QString columns = QStringLiteral("rowid");
    QString placeholders = QStringLiteral("?");
    std::vector<SqlValue> values{key};
    for (qsizetype i = 0; i < m_textColumns.size(); ++i) {
        columns += QLatin1String(", ") + quotedName(m_textColumns[i]);
        placeholders += QLatin1String(", ?");
        values.emplace_back(i < texts.size() ? texts[i] : QString());
    }
    columns += QLatin1String(", ") + quotedName(m_identifierColumn);
    placeholders += QLatin1String(", ?");
    values.emplace_back(identifier);
    m_database.query(QLatin1String("INSERT INTO ") + quotedName(m_table) + QLatin1String(" (") + columns
                         + QLatin1String(") VALUES (") + placeholders + QLatin1Char(')'),
                     values);
}

void FullTextIndex::remove(qint64 key)
{
    m_database.query(QLatin1String("DELETE FROM ") + quotedName(m_table) + QLatin1String(" WHERE rowid = ?"), {key});
}

qint64 FullTextIndex::count()
{
    const auto rows = m_database.query(QLatin1String("SELECT count(*) FROM ") + quotedName(m_table));
    return rows.empty() ? 0 : std::get<qint64>(rows.front().front());
}

QString FullTextIndex::matchExpression(const QString &userText)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QStringList phrases;
    for (QString word : userText.split(whitespace, Qt::SkipEmptyParts)) {
        word.replace(QLatin1Char('"'), QLatin1String("\"\""));
        phrases.append(QLatin1Char('"') + word + QLatin1Char('"'));
    }
    return phrases.join(QLatin1Char(' '));
}

std::vector<FullTextMatch> FullTextIndex::search(const QString &userText, int limit)
{
    const QString expression = matchExpression(userText);
    if (expression.isEmpty() || limit <= 0)
        return {};
    const QString table = quotedName(m_table);
    // FTS5's own bm25() and snippet() give the same answers, but slowly for a
    // word a long row holds hundreds of times: ORDER BY rank copies every
    // matching row's positions into its sorter, and snippet() compares every
    // match of the row with every other. The functions of FullTextFunctions
    // compute the same values; a connection without them uses the built-in
    // ones. Equal scores keep the row order the built-in ranking gives them.
    const bool fast = FullTextFunctions::ensureRegistered(m_database.handle());
    const QString rank = fast ? QLatin1String(FullTextFunctions::kBm25) : QStringLiteral("bm25");
    const QString snippet = fast ? QLatin1String(FullTextFunctions::kSnippet) : QStringLiteral("snippet");
    // Ranking reads only the index (and keeps just the best rows); a snippet
    // reads and tokenizes the whole body, so only the rows of the page get one.
    const auto rows = m_database.query(QLatin1String("SELECT rowid FROM ") + table + QLatin1String(" WHERE ") + table
                                           + QLatin1String(" MATCH ? ORDER BY ") + rank + QLatin1Char('(') + table
                                           + QLatin1String("), rowid LIMIT ?"),
                                       {expression, qint64(limit)});
    const int bodyColumn = m_textColumns.size() > 1 ? 1 : 0;
    auto &page = m_database.prepared(
        QLatin1String("SELECT ") + quotedName(m_identifierColumn) + QLatin1String(", ") + snippet + QLatin1Char('(')
        + table + QLatin1String(", ") + QString::number(bodyColumn) + QStringLiteral(", '[', ']', '…', 12) FROM ")
        + table + QLatin1String(" WHERE ") + table + QLatin1String(" MATCH ? AND rowid = ?"));
    std::vector<FullTextMatch> matches;
    matches.reserve(rows.size());
    for (const auto &row : rows) {
        FullTextMatch match;
        match.key = std::get<qint64>(row[0]);
        page.bind(1, expression);
        page.bind(2, match.key);
        try {
            if (page.step()) {
                if (const auto text = page.column(0); const auto *identifier = std::get_if<QString>(&text))
                    match.identifier = *identifier;
                if (const auto text = page.column(1); const auto *body = std::get_if<QString>(&text))
                    match.snippet = *body;
            }
        } catch (...) {
            page.reset();
            throw;
        }
        page.reset();
        matches.push_back(std::move(match));
    }
    return matches;
}

} // namespace Corvane
