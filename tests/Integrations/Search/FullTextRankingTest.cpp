// Full-text ranking and snippets against SQLite's own bm25() and snippet():
// the search indexer's answers over a real store file (ties, several words,
// hyphenated and accented words, titles and speakers, long transcripts that
// repeat a word hundreds of times) must be those of the plain
// "ORDER BY rank" query with snippet() key for key and character for
// character, and the functions behind them must give the built-in values
// for every column, window size and weighting, row by row.

#include "Integrations/Search/SearchIndexer.h"
#include "Persistence/CorvaneSchemaV3.h"
#include "Platform/SearchIndex/FullTextFunctions.h"
#include "Platform/SearchIndex/FullTextIndex.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/TextFormat.h"
#include "SearchTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <random>

namespace Corvane {
namespace {

using namespace Testing;

// Sentences drawn from a small vocabulary with punctuation between them, so
// that sentence starts, repeated words and words of several tokens all occur.
QString prose(std::mt19937 &random, int words)
{
    static const QStringList vocabulary{QStringLiteral("budget"), QStringLiteral("review"), QStringLiteral("e-mail"),
                                        QStringLiteral("mail"),   QStringLiteral("Résumé"), QStringLiteral("the"),
                                        QStringLiteral("plan"),   QStringLiteral("Q3"),     QStringLiteral("café"),
                                        QStringLiteral("a")};
    static const QStringList separators{
        QStringLiteral(" "),  QStringLiteral(" "),  QStringLiteral(" "),    QStringLiteral(". "),  QStringLiteral(": "),
        QStringLiteral(", "), QStringLiteral("\n"), QStringLiteral("... "), QStringLiteral(" - "), QStringLiteral(".")};
    QString text;
    for (int i = 0; i < words; ++i) {
        text += vocabulary[int(random() % vocabulary.size())];
        text += separators[int(random() % separators.size())];
    }
    return text;
}

std::vector<SegmentSeed> segmentsOf(std::mt19937 &random, int count, int words)
{
    std::vector<SegmentSeed> seeds;
    for (int i = 0; i < count; ++i)
        seeds.push_back({double(i), prose(random, words)});
    return seeds;
}

class FullTextRankingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        container = openSearchStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
        indexer = std::make_unique<SearchIndexer>(*container);
        auto &context = container->mainContext();
        std::mt19937 random(11);
        // Two transcripts alike word for word: equal scores.
        addTranscript(context, QStringLiteral("Twin"), {{0.0, QStringLiteral("The budget review is on Monday.")}});
        addTranscript(context, QStringLiteral("Twin"), {{0.0, QStringLiteral("The budget review is on Monday.")}});
        // Matches in the title and the speakers as well as the body.
        auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Budget Team"));
        context.insert(speaker);
        addTranscript(context, QStringLiteral("Budget plan"),
                      {{0.0, QStringLiteral("Numbers first: the plan."), speaker},
                       {2.0, QStringLiteral("Then the e-mail to the board."), speaker}});
        addTranscript(context, QString(), {{0.0, QStringLiteral("no title, only a café review")}});
        // Long transcripts: hundreds of matches of a common word each.
        for (int i = 0; i < 6; ++i)
            addTranscript(context, QStringLiteral("Long %1").arg(i), segmentsOf(random, 60, 25));
        // Short ones of every length around the snippet's twelve tokens.
        for (int words : {1, 5, 11, 12, 13, 20})
            addTranscript(context, QStringLiteral("Short"), segmentsOf(random, 1, words));
        context.save();
    }

    // The plain query: SQLite's ranking and snippet() over the same table.
    std::vector<FullTextMatch> builtIn(const QString &query, int limit)
    {
        const QString table = QLatin1Char('"') + CorvaneSchemaV3::fullTextTable() + QLatin1Char('"');
        const auto rows = container->database().query(QLatin1String("SELECT rowid, \"transcriptID\", snippet(") + table
                                                          + QStringLiteral(", 1, '[', ']', '…', 12) FROM ") + table
                                                          + QLatin1String(" WHERE ") + table
                                                          + QLatin1String(" MATCH ? ORDER BY rank LIMIT ?"),
                                                      {FullTextIndex::matchExpression(query), qint64(limit)});
        std::vector<FullTextMatch> matches;
        for (const auto &row : rows)
            matches.push_back({std::get<qint64>(row[0]), std::get<QString>(row[1]), std::get<QString>(row[2])});
        return matches;
    }

    TempDir dir;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<SearchIndexer> indexer;
};

TEST_F(FullTextRankingTest, AnswersAreThoseOfSqlitesOwnRankingAndSnippets)
{
    const struct
    {
        QString query;
        int limit;
        size_t atLeast; // matches the case must have, so that it tests something
    } cases[] = {
        {QStringLiteral("budget"), 10, 9},        // common: the long ones and the twins, ties among them
        {QStringLiteral("budget"), 3, 3},         // a page shorter than the matches
        {QStringLiteral("budget"), 100, 9},       // every match
        {QStringLiteral("budget review"), 20, 3}, // two words, both required
        {QStringLiteral("review budget"), 20, 3}, // the same words the other way round
        {QStringLiteral("e-mail"), 20, 2},        // one word of two tokens
        {QStringLiteral("mail e-mail"), 20, 2},   // overlapping matches
        {QStringLiteral("resume"), 20, 6},        // accents ignored
        {QStringLiteral("the a"), 20, 6},         // short words in every sentence
        {QStringLiteral("plan"), 20, 2},          // title, speaker and body
        {QStringLiteral("Q3 CAFÉ plan"), 20, 1},  // three words, case ignored
        {QStringLiteral("monday"), 5, 2},         // only the twins: a tie
        {QStringLiteral("absent"), 10, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString() + " limit " + std::to_string(c.limit));
        const auto expected = builtIn(c.query, c.limit);
        const auto actual = indexer->searchTranscripts(c.query, c.limit);
        EXPECT_GE(expected.size(), c.atLeast);
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].key, expected[i].key) << "at " << i;
            EXPECT_EQ(actual[i].identifier, expected[i].identifier) << "at " << i;
            EXPECT_EQ(actual[i].snippet, expected[i].snippet) << "at " << i;
        }
    }
}

TEST_F(FullTextRankingTest, EqualScoresKeepTheOrderTheTranscriptsWereStoredIn)
{
    const auto twins = indexer->searchTranscripts(QStringLiteral("monday"), 10);
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_LT(twins[0].key, twins[1].key);
    EXPECT_EQ(twins[0].snippet, QStringLiteral("The budget review is on [Monday]."));
    EXPECT_EQ(twins[1].snippet, twins[0].snippet);
}

// Row by row on a table of its own: both functions against the built-in ones
// for every column, window size and column weighting.
TEST(FullTextFunctions, GiveTheBuiltInValuesRowByRow)
{
    SqliteDatabase database(QString(), SqliteDatabase::OpenMode::memory);
    database.execute(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(a, b, c, tokenize = 'unicode61 "
                                    "remove_diacritics 2')"));
    ASSERT_TRUE(FullTextFunctions::ensureRegistered(database.handle()));
    EXPECT_TRUE(FullTextFunctions::ensureRegistered(database.handle())); // once is enough; twice is harmless
    std::mt19937 random(5);
    for (int row = 1; row <= 40; ++row) {
        const int words = std::array{1, 3, 12, 13, 40, 400}[size_t(row % 6)];
        database.query(QStringLiteral("INSERT INTO t (rowid, a, b, c) VALUES (?, ?, ?, ?)"),
                       {qint64(row), prose(random, 3), prose(random, words), prose(random, row % 4)});
    }
    // Rows with a NULL column: no text, no tokens, a NULL snippet there.
    database.query(QStringLiteral("INSERT INTO t (rowid, a, b, c) VALUES (41, 'budget review', NULL, NULL)"));
    database.query(QStringLiteral("INSERT INTO t (rowid, a, b, c) VALUES (42, NULL, 'the plan: e-mail', NULL)"));
    int compared = 0;
    for (const QString &query : {QStringLiteral("\"budget\""), QStringLiteral("\"budget\" \"review\""),
                                 QStringLiteral("\"e-mail\" \"mail\""), QStringLiteral("\"the\" \"a\" \"plan\"")}) {
        for (const int column : {-1, 0, 1, 2}) {
            // Window sizes outside 1 to 64 too: none, negative and huge.
            for (const int tokens : {1, 3, 12, 64, 0, -1, 1000, INT_MAX}) {
                const QString snippets = QStringLiteral("'[', ']', '…', %1, %2").arg(column).arg(tokens);
                const auto rows = database.query(QLatin1String("SELECT snippet(t, ") + snippets
                                                     + QLatin1String("), corvane_snippet(t, ") + snippets
                                                     + QLatin1String(") FROM t WHERE t MATCH ?"),
                                                 {query});
                for (const auto &row : rows) {
                    ASSERT_EQ(row[1], row[0])
                        << query.toStdString() << " column " << column << " tokens " << tokens;
                    ++compared;
                }
            }
        }
        // Weights a sum of many cannot hold exactly (0.3, 0.1) as well as whole ones.
        for (const QString &weights : {QString(), QStringLiteral("10.0, 1.0, 5.0"), QStringLiteral("0.5"),
                                       QStringLiteral("0.3, 1.7, 0.1"),
                                       QStringLiteral("1.0, -2.0, 0.0, 7.0, 9.0"), QStringLiteral("NULL, 'x', 3")}) {
            const QString arguments = weights.isEmpty() ? QString() : QLatin1String(", ") + weights;
            const auto rows = database.query(QLatin1String("SELECT bm25(t") + arguments
                                                 + QLatin1String("), corvane_bm25(t") + arguments
                                                 + QLatin1String(") FROM t WHERE t MATCH ?"),
                                             {query});
            for (const auto &row : rows) {
                const double builtIn = std::get<double>(row[0]);
                const double ours = std::get<double>(row[1]);
                // The same sum in the same order: equal to the last bit.
                EXPECT_EQ(std::memcmp(&builtIn, &ours, sizeof builtIn), 0) << builtIn << " " << ours;
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// A long row of filler words with the query's words in one stretch of it and
// sentence punctuation in another (fractions of the row), each word there
// with the given chance.
QString longRow(std::mt19937 &random, int words, double matchFrom, double matchTo, double matchChance, double stopFrom,
                double stopTo, double stopChance)
{
    // Composed and combining accents, a combining mark with nothing before
    // it, CJK, a character outside the BMP and a control character.
    static const QStringList filler{QStringLiteral("alpha"),      QStringLiteral("beta"),    QStringLiteral("naïve"),
                                    QStringLiteral("Ωmega"),      QStringLiteral("über"),    QStringLiteral("x1"),
                                    QStringLiteral("cafe\u0301"), QStringLiteral("\u0301x"), QStringLiteral("東京"),
                                    QStringLiteral("a😀b"),        QStringLiteral("a\u0001b")};
    static const QStringList matches{QStringLiteral("budget"), QStringLiteral("review"), QStringLiteral("Résumé")};
    static const QStringList stops{QStringLiteral(". "), QStringLiteral(": "), QStringLiteral(".\n\n  "),
                                   QStringLiteral("."), QStringLiteral("...   ")};
    static const QStringList spaces{QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral(", "),
                                    QStringLiteral(" - ")};
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    QString text;
    for (int i = 0; i < words; ++i) {
        const double at = double(i) / words;
        const bool match = at >= matchFrom && at < matchTo && chance(random) < matchChance;
        text += match ? matches[int(random() % matches.size())] : filler[int(random() % filler.size())];
        const bool stop = at >= stopFrom && at < stopTo && chance(random) < stopChance;
        text += stop ? stops[int(random() % stops.size())] : spaces[int(random() % spaces.size())];
    }
    return text;
}

// Long rows whose best window lies early, late or at the very end, with
// sentence punctuation throughout, only before or only after the matches, or
// none: the window and its marks are those of snippet() in every one, ties
// still go to the earlier window, and the ranking is bm25()'s.
TEST(FullTextFunctions, LongRowsGetTheBuiltInSnippetWhereverTheirBestWindowLies)
{
    SqliteDatabase database(QString(), SqliteDatabase::OpenMode::memory);
    database.execute(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(a, b, tokenize = 'unicode61 "
                                    "remove_diacritics 2')"));
    ASSERT_TRUE(FullTextFunctions::ensureRegistered(database.handle()));
    const struct
    {
        double matchFrom, matchTo, matchChance, stopFrom, stopTo, stopChance;
    } shapes[] = {
        {0.0, 1.0, 0.002, 0.0, 0.0, 0.0},  // a few matches anywhere, no sentences
        {0.0, 0.05, 0.05, 0.0, 0.0, 0.0},  // matches early only
        {0.9, 1.0, 0.05, 0.0, 0.0, 0.0},   // matches late only
        {0.0, 1.0, 0.08, 0.0, 0.0, 0.0},   // a common word: hundreds of matches
        {0.0, 1.0, 0.08, 0.0, 1.0, 0.1},   // and sentences throughout
        {0.0, 1.0, 0.002, 0.0, 1.0, 0.05}, // a few matches in many sentences
        {0.8, 1.0, 0.02, 0.0, 0.1, 0.2},   // sentences early, matches late
        {0.0, 0.2, 0.02, 0.9, 1.0, 0.2},   // matches early, sentences late
        {0.5, 0.6, 0.3, 0.4, 0.6, 0.3},    // both in the middle, densely
        {0.999, 1.0, 1.0, 0.0, 1.0, 0.01}, // the last word a match
    };
    std::mt19937 random(23);
    qint64 row = 0;
    for (const auto &shape : shapes) {
        for (int words : {200, 3000}) {
            for (int copy = 0; copy < 3; ++copy)
                database.query(QStringLiteral("INSERT INTO t (rowid, a, b) VALUES (?, ?, ?)"),
                               {++row, longRow(random, 20, 0.0, 1.0, 0.1, 0.0, 1.0, 0.1),
                                longRow(random, words, shape.matchFrom, shape.matchTo, shape.matchChance,
                                        shape.stopFrom, shape.stopTo, shape.stopChance)});
        }
    }
    // Equal windows far apart, with and without a sentence start before the first.
    for (const QString &text : {QStringLiteral("%1 budget %1 budget %1"), QStringLiteral("%1. budget %1 budget %1"),
                                QStringLiteral("%1 budget %1. budget %1"), QStringLiteral("%1 budget.budget %1 budget"),
                                QStringLiteral("%1:\n\t budget %1 review budget %1 budget review")}) {
        const QString gap = QStringLiteral("alpha beta ").repeated(150).trimmed();
        database.query(QStringLiteral("INSERT INTO t (rowid, a, b) VALUES (?, 'title', ?)"), {++row, text.arg(gap)});
    }
    int compared = 0;
    for (const QString &query :
         {QStringLiteral("\"budget\""), QStringLiteral("\"budget\" \"review\""),
          QStringLiteral("\"resume\" OR \"review\""), QStringLiteral("\"budget\" OR \"review\" OR \"resume\""),
          QStringLiteral("\"budget review\" OR \"naive\"")}) {
        for (const int column : {1, -1}) {
            for (const int tokens : {12, 1, 3, 64, 0}) {
                const QString snippets = QStringLiteral("'[', ']', '…', %1, %2").arg(column).arg(tokens);
                const auto rows = database.query(QLatin1String("SELECT rowid, snippet(t, ") + snippets
                                                     + QLatin1String("), corvane_snippet(t, ") + snippets
                                                     + QLatin1String(") FROM t WHERE t MATCH ?"),
                                                 {query});
                for (const auto &row : rows) {
                    ASSERT_EQ(row[2], row[1]) << query.toStdString() << " row " << std::get<qint64>(row[0])
                                              << " column " << column << " tokens " << tokens;
                    ++compared;
                }
            }
        }
        // Matches far apart: positions of several bytes, some ending in the
        // byte that otherwise switches columns.
        for (const auto &row : database.query(QStringLiteral("SELECT bm25(t), corvane_bm25(t), bm25(t, 0.3, 1.7), "
                                                             "corvane_bm25(t, 0.3, 1.7) FROM t WHERE t MATCH ?"),
                                              {query})) {
            for (int pair : {0, 2}) {
                const double builtIn = std::get<double>(row[size_t(pair)]);
                const double ours = std::get<double>(row[size_t(pair + 1)]);
                EXPECT_EQ(std::memcmp(&builtIn, &ours, sizeof builtIn), 0) << builtIn << " " << ours;
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// The snippet's own splitting of a row into tokens against the tokenizers
// and options a table may have; those it cannot vouch for (trigram's
// overlapping tokens) get the tokenizer itself.
TEST(FullTextFunctions, SnippetsAreTheBuiltInOnesWhateverTheTokenizer)
{
    SqliteDatabase database(QString(), SqliteDatabase::OpenMode::memory);
    ASSERT_TRUE(FullTextFunctions::ensureRegistered(database.handle()));
    const QString tokenizers[] = {
        QStringLiteral("unicode61"),
        QStringLiteral("unicode61 remove_diacritics 0"),
        QStringLiteral("unicode61 remove_diacritics 1"),
        QStringLiteral("unicode61 tokenchars '-.'"),
        QStringLiteral("unicode61 separators 'xé'"),
        QStringLiteral("unicode61 categories 'L* N* Co Mn'"),
        QStringLiteral("ascii"),
        QStringLiteral("porter unicode61 remove_diacritics 2"),
        QStringLiteral("trigram"),
    };
    std::mt19937 random(31);
    int compared = 0;
    for (size_t i = 0; i < std::size(tokenizers); ++i) {
        SCOPED_TRACE(tokenizers[i].toStdString());
        const QString table = QStringLiteral("t%1").arg(i);
        database.execute(QLatin1String("CREATE VIRTUAL TABLE ") + table
                         + QLatin1String(" USING fts5(a, b, tokenize = \"") + tokenizers[i] + QLatin1String("\")"));
        for (qint64 row = 1; row <= 12; ++row)
            database.query(QLatin1String("INSERT INTO ") + table + QLatin1String(" (rowid, a, b) VALUES (?, ?, ?)"),
                           {row, longRow(random, 10, 0.0, 1.0, 0.1, 0.0, 1.0, 0.1),
                            longRow(random, row % 2 ? 40 : 1500, 0.0, 1.0, 0.01, 0.0, row % 3 ? 1.0 : 0.0, 0.05)});
        // Bytes that are not well-formed UTF-8: a stray continuation after a
        // character, an overlong form, a surrogate, a lone continuation, past
        // the last code point, a lead byte cut off at the end.
        database.execute(QLatin1String("INSERT INTO ") + table
                         + QLatin1String(" (rowid, a, b) VALUES (13, 'x', CAST(x'62756467657420C3A9A920C08020EDA08020"
                                         "802072657669657720F4908080206275646765742E20627564676574C3' AS TEXT))"));
        for (const QString &query : {QStringLiteral("\"budget\""), QStringLiteral("\"budget\" \"review\""),
                                     QStringLiteral("\"review\" OR \"alpha\"")}) {
            for (const int column : {1, -1}) {
                for (const int tokens : {12, 3}) {
                    const QString snippets = QStringLiteral("'[', ']', '…', %1, %2").arg(column).arg(tokens);
                    const auto rows = database.query(
                        QLatin1String("SELECT rowid, snippet(") + table + QLatin1String(", ") + snippets
                            + QLatin1String("), corvane_snippet(") + table + QLatin1String(", ") + snippets
                            + QLatin1String(") FROM ") + table + QLatin1String(" WHERE ") + table
                            + QLatin1String(" MATCH ?"),
                        {query});
                    for (const auto &row : rows) {
                        ASSERT_EQ(row[2], row[1]) << query.toStdString() << " row " << std::get<qint64>(row[0])
                                                  << " column " << column << " tokens " << tokens;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 500);
}

// A row whose stored token counts disagree with its index (a damaged file):
// both snippet functions refuse it with an error instead of reading past the
// row, and the ranking still answers.
TEST(FullTextFunctions, ADamagedIndexIsAnErrorNotACrash)
{
    SqliteDatabase database(QString(), SqliteDatabase::OpenMode::memory);
    database.execute(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(a, b)"));
    ASSERT_TRUE(FullTextFunctions::ensureRegistered(database.handle()));
    database.query(QStringLiteral("INSERT INTO t (rowid, a, b) VALUES (1, 'title', 'one two three budget')"));
    database.query(QStringLiteral("INSERT INTO t (rowid, a, b) VALUES (2, 'title', 'budget')"));
    // Row 1 claims one token in each column; its match lies at the fourth.
    database.query(QStringLiteral("UPDATE t_docsize SET sz = x'0101' WHERE id = 1"));
    for (const QString &function : {QStringLiteral("snippet"), QStringLiteral("corvane_snippet")}) {
        SCOPED_TRACE(function.toStdString());
        EXPECT_THROW(database.query(QLatin1String("SELECT ") + function
                                    + QLatin1String("(t, 1, '[', ']', '…', 12) FROM t WHERE t MATCH 'budget'")),
                     SqliteError);
    }
    const auto ranked = database.query(QStringLiteral("SELECT bm25(t), corvane_bm25(t) FROM t WHERE t MATCH 'budget'"));
    ASSERT_EQ(ranked.size(), 2u);
    for (const auto &row : ranked)
        EXPECT_EQ(row[1], row[0]);
}

TEST(FullTextFunctions, AnyConnectionGetsThemAtItsFirstSearch)
{
    // A connection no indexer was ever attached to.
    SqliteDatabase database(QString(), SqliteDatabase::OpenMode::memory);
    database.execute(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(title, body, id UNINDEXED)"));
    FullTextIndex index(database, QStringLiteral("t"), {QStringLiteral("title"), QStringLiteral("body")},
                        QStringLiteral("id"));
    index.put(1, {QStringLiteral("One"), QStringLiteral("a budget and a budget")}, QStringLiteral("first"));
    index.put(2, {QStringLiteral("Two"), QStringLiteral("a budget")}, QStringLiteral("second"));
    const auto matches = index.search(QStringLiteral("budget"), 10);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].identifier, QStringLiteral("first"));
    EXPECT_EQ(matches[0].snippet, QStringLiteral("a [budget] and a [budget]"));
    EXPECT_EQ(matches[1].identifier, QStringLiteral("second"));
}

} // namespace
} // namespace Corvane
