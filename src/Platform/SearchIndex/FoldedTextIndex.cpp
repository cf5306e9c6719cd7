/*
 * Finds fragments of folded text in an SQLite table, choosing per search between reading entries
 * in order and asking the trigram index. A key search first probes the start of the ordered walk,
 * then either finishes by walking or goes through the index; an owner search has no limit to stop
 * at, so it takes the index when that is selective and otherwise scans the table. Each path
 * applies the same owner condition and the same instr() test, so the choice changes the cost and
 * not the answer.
 */
#include "Platform/SearchIndex/FoldedTextIndex.h"

#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Text/UnicodeText.h"

namespace Corvane {

namespace {

// The walk reads each entry it passes (one random page read per entry), the
// index each entry that holds the fragment's trigrams. The first kProbeRows
// entries of the walk tell how often the fragment occurs: when the walk
// would meet `limit` holders within kWalkRows entries, it is the cheaper way.
constexpr int kProbeRows = 256;
constexpr int kWalkRows = 4096;

// Expects an integer in the first column of each row; std::get throws on any other type, NULL
// included. Row order is kept, so the ORDER BY of the query is the order of the result.
std::vector<qint64> keysOf(const std::vector<std::vector<SqlValue>> &rows)
{
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const auto &row : rows)
        keys.push_back(std::get<qint64>(row.front()));
    return keys;
}

} // namespace

// Keeps a reference to the database, which must therefore outlive this object. An empty trigram
// table name turns the index path off.
FoldedTextIndex::FoldedTextIndex(SqliteDatabase &database, QString table, QString trigramTable,
                                 std::optional<OwnerScope> scope)
    : m_database(database)
    , m_table(std::move(table))
    , m_trigramTable(std::move(trigramTable))
    , m_scope(std::move(scope))
{
}

// Table and column names cannot be bound as parameters, so they are quoted into the SQL. With a
// scope, an owner that has no row at all in the scope's table is dropped too, since IN finds no
// key for it.
QString FoldedTextIndex::ownerCondition() const
{
    QString condition = QStringLiteral("\"transcript\" IS NOT NULL");
    if (m_scope)
        condition += QLatin1String(" AND \"transcript\" IN (SELECT ") + quotedName(m_scope->key)
            + QLatin1String(" FROM ") + quotedName(m_scope->table) + QLatin1String(" WHERE ")
            + quotedName(m_scope->column) + QLatin1String(" IS NULL)");
    return condition;
}

std::vector<qint64> FoldedTextIndex::ownersContaining(const QString &query)
{
    const QString needle = UnicodeText::folded(query.trimmed());
    if (needle.isEmpty())
        return {};
    const QString table = quotedName(m_table);
    // Without an expression (a fragment under three code points, no index, or too many candidates)
    // the query below tests every owned entry instead.
    if (const auto expression = narrowExpression(needle)) {
        const QString index = quotedName(m_trigramTable);
        return keysOf(m_database.query(QLatin1String("SELECT DISTINCT \"transcript\" FROM ") + table
                                           + QLatin1String(" WHERE \"segment\" IN (SELECT rowid FROM ") + index
                                           + QLatin1String(" WHERE ") + index + QLatin1String(" MATCH ?) AND ")
                                           + ownerCondition()
                                           + QLatin1String(" AND instr(\"folded\", ?) > 0 ORDER BY \"transcript\""),
                                       {*expression, needle}));
    }
    return keysOf(m_database.query(QLatin1String("SELECT DISTINCT \"transcript\" FROM ") + table
                                       + QLatin1String(" WHERE ") + ownerCondition()
                                       + QLatin1String(" AND instr(\"folded\", ?) > 0 ORDER BY \"transcript\""),
                                   {needle}));
}

// Folds the text as the searches fold their query; the two must stay the same or stored entries
// stop matching. An absent owner is stored as NULL, which hides the entry until a later put()
// names one.
void FoldedTextIndex::put(qint64 key, std::optional<qint64> owner, double position, const QString &text)
{
    // An update in place (never a replace, which would delete the old row
    // without telling the triggers that keep the trigram index).
    m_database.query(QLatin1String("INSERT INTO ") + quotedName(m_table)
                         + QLatin1String(" (\"segment\", \"transcript\", \"startSeconds\", \"folded\") "
                                         "VALUES (?, ?, ?, ?) ON CONFLICT (\"segment\") DO UPDATE SET "
                                         "\"transcript\" = excluded.\"transcript\", "
                                         "\"startSeconds\" = excluded.\"startSeconds\", "
                                         "\"folded\" = excluded.\"folded\""),
                     {key, owner ? SqlValue(*owner) : SqlValue(std::monostate()), position, UnicodeText::folded(text)});
}

void FoldedTextIndex::remove(qint64 key)
{
    m_database.query(QLatin1String("DELETE FROM ") + quotedName(m_table) + QLatin1String(" WHERE \"segment\" = ?"),
                     {key});
}

// Counts entries without an owner as well, though no search returns them.
qint64 FoldedTextIndex::count()
{
    const auto rows = m_database.query(QLatin1String("SELECT count(*) FROM ") + quotedName(m_table));
    return rows.empty() ? 0 : std::get<qint64>(rows.front().front());
}

QStringList FoldedTextIndex::trigramsOf(const QString &folded)
{
    // Works on code points, not UTF-16 units, so a character outside the basic plane counts as one
    // and is never cut in half.
    const QList<uint> points = folded.toUcs4();
    QStringList trigrams;
    const auto add = [&](qsizetype at) {
        const QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + at), 3);
        if (!trigrams.contains(trigram))
            trigrams.append(trigram);
    };
    // Side by side, and the last three: every code point is in one of them.
    // Each further trigram would make the index merge one more list for
    // hardly fewer candidates.
    for (qsizetype i = 0; i + 3 <= points.size(); i += 3)
        add(i);
    // Seven code points "abcdefg" give "abc" and "def" above and "efg" here; a length divisible by
    // three is already covered.
    if (points.size() >= 3 && points.size() % 3 != 0)
        add(points.size() - 3);
    return trigrams;
}

std::vector<qint64> FoldedTextIndex::keysContaining(const QString &query, int limit)
{
    const QString needle = UnicodeText::folded(query.trimmed());
    if (needle.isEmpty() || limit <= 0)
        return {};
    if (m_trigramTable.isEmpty())
        return walk(needle, limit, std::nullopt);
    const auto probe = walk(needle, limit, kProbeRows);
    // The probe reads in the final order, so a full one already holds the first `limit` matches.
    if (int(probe.size()) >= limit)
        return probe;
    // Estimates how many entries a walk must read by scaling up the probe's hit rate. With a limit
    // of 50, 4 hits give 256 * 50 / 4 = 3200, and the walk goes on; 3 hits give 4266, and the
    // index is tried. An empty probe gives no rate and must not reach the division.
    if (!probe.empty() && qint64(kProbeRows) * limit / qint64(probe.size()) <= kWalkRows)
        return walk(needle, limit, std::nullopt);
    if (auto keys = throughTrigrams(needle, limit))
        return *keys;
    return walk(needle, limit, std::nullopt);
}

std::vector<qint64> FoldedTextIndex::walk(const QString &needle, int limit, std::optional<int> rows)
{
    const QString table = quotedName(m_table);
    // instr() compares literally: no pattern characters at all.
    if (!rows)
        return keysOf(m_database.query(QLatin1String("SELECT \"segment\" FROM ") + table + QLatin1String(" WHERE ")
                                           + ownerCondition()
                                           + QLatin1String(" AND instr(\"folded\", ?) > 0 "
                                                           "ORDER BY \"startSeconds\", \"segment\" LIMIT ?"),
                                       {needle, qint64(limit)}));
    // The inner LIMIT caps the entries examined, the outer one the matches returned. The outer
    // ORDER BY is needed because SQL does not promise that a subquery's order survives.
    return keysOf(m_database.query(
        QLatin1String("SELECT \"segment\" FROM (SELECT \"segment\", \"startSeconds\", \"folded\" FROM ") + table
            + QLatin1String(" WHERE ") + ownerCondition()
            + QLatin1String(" ORDER BY \"startSeconds\", \"segment\" LIMIT ?) "
                            "WHERE instr(\"folded\", ?) > 0 ORDER BY \"startSeconds\", \"segment\" LIMIT ?"),
        {qint64(*rows), needle, qint64(limit)}));
}

std::optional<std::vector<qint64>> FoldedTextIndex::throughTrigrams(const QString &needle, int limit)
{
    const auto expression = narrowExpression(needle);
    if (!expression)
        return std::nullopt;
    const QString index = quotedName(m_trigramTable);
    // MATCH only narrows: a text with "def" before "abc" holds both trigrams of "abcdef" but not
    // the fragment, so instr() has the last word.
    return keysOf(m_database.query(
        QLatin1String("SELECT \"segment\" FROM ") + quotedName(m_table)
            + QLatin1String(" WHERE \"segment\" IN (SELECT rowid FROM ") + index + QLatin1String(" WHERE ") + index
            + QLatin1String(" MATCH ?) AND ") + ownerCondition()
            + QLatin1String(" AND instr(\"folded\", ?) > 0 ORDER BY \"startSeconds\", \"segment\" LIMIT ?"),
        {*expression, needle, qint64(limit)}));
}

// Gives nothing whenever the index cannot help, and both callers then fall back to reading the
// table, so a missing result never means that no entry matches.
std::optional<QString> FoldedTextIndex::narrowExpression(const QString &needle)
{
    if (m_trigramTable.isEmpty())
        return std::nullopt;
    const QStringList trigrams = trigramsOf(needle);
    if (trigrams.isEmpty())
        return std::nullopt;
    // Every trigram a quoted string of its own (quotes doubled), all required:
    // the index keeps no positions, so the text itself decides.
    QStringList terms;
    for (QString trigram : trigrams)
        terms.append(QLatin1Char('"') + trigram.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'));
    const QString expression = terms.join(QLatin1String(" AND "));
    const QString index = quotedName(m_trigramTable);
    std::vector<std::vector<SqlValue>> candidates;
    try {
        // The inner LIMIT stops the count one past the threshold: 4001 is enough to know there are
        // too many, however common the fragment is.
        candidates = m_database.query(QLatin1String("SELECT count(*) FROM (SELECT rowid FROM ") + index
                                          + QLatin1String(" WHERE ") + index + QLatin1String(" MATCH ? LIMIT ?)"),
                                      {expression, qint64(kCandidateLimit) + 1});
    } catch (const SqliteError &) {
        // A fragment the index cannot take as a query: the walk finds it.
        return std::nullopt;
    }
    if (candidates.empty() || std::get<qint64>(candidates.front().front()) > kCandidateLimit)
        return std::nullopt;
    return expression;
}

} // namespace Corvane
