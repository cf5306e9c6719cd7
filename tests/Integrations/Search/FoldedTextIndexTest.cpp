// "Contains" through the trigram index against the plain ordered walk over
// the same store file: the answers must be the same key for key, whichever
// way the index takes (the first entries, the trigram candidates, or the
// walk for fragments too many entries hold), and the index must follow
// every edit and deletion.

#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Persistence/CorvaneSchemaV3.h"
#include "Persistence/CorvaneSchemaV4.h"
#include "Platform/SearchIndex/FoldedTextIndex.h"
#include "Platform/Store/SqliteDatabase.h"
#include "SearchTestSupport.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// Asks each question twice over one store, through an index given the trigram table and through
// one without it, and requires the same keys in the same order. Equal lists could both be wrong,
// so the tests also pin counts and empty answers. Model edits reach the queries through a save of
// the main context. Two tests need no fixture: one checks how a fragment is cut into trigrams, the
// other opens a version three store under the current schema.
class FoldedTextIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        container = openSearchStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
        indexer = std::make_unique<SearchIndexer>(*container);
        library = SeededLibrary::seed(container->mainContext());
        // One hazard to a segment: quotation marks, a ß that must match "ss", CJK beside a
        // character outside the BMP, and a word held three times that may yield its key only once.
        extra = addTranscript(container->mainContext(), QStringLiteral("Odd characters"),
                              {{2.0, QStringLiteral("She said \"ship it\" twice")},
                               {4.0, QStringLiteral("Die Straße ist lang")},
                               {6.0, QStringLiteral("会议在星期五 🎉 结束")},
                               {8.0, QStringLiteral("review review review")}});
        container->mainContext().save();
    }

    std::vector<qint64> indexed(const QString &query, int limit)
    {
        return FoldedTextIndex(container->database(), CorvaneSchemaV3::foldedTextTable(),
                               CorvaneSchemaV4::trigramTable())
            .keysContaining(query, limit);
    }

    // Without a trigram table the index can only walk the folded text, which makes this the
    // reference answer.
    std::vector<qint64> walked(const QString &query, int limit)
    {
        return FoldedTextIndex(container->database(), CorvaneSchemaV3::foldedTextTable()).keysContaining(query, limit);
    }

    // FTS5 compares the index with its content table and fails on a mismatch.
    void expectIndexIntact()
    {
        // FTS5 takes commands as an insert into the column named after the table, so this stores
        // no row. A mismatch surfaces as an exception from execute().
        EXPECT_NO_THROW(container->database().execute(
            QStringLiteral(R"(INSERT INTO "SegmentTrigramIndex" ("SegmentTrigramIndex") VALUES ('integrity-check'))")));
    }

    // Members are destroyed in reverse order: the indexer goes before the container it was built
    // on, and the container before the directory holding its file.
    TempDir dir;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<SearchIndexer> indexer;
    SeededLibrary library;
    std::shared_ptr<Transcript> extra;
};

TEST_F(FoldedTextIndexTest, FindsWhatTheWalkFindsForEveryKindOfFragment)
{
    // "%", "_", "e", "re" and "*" are shorter than three code points and so have no trigram. "%"
    // and "_" are also LIKE wildcards, and AND, NEAR, "*" and quotes are FTS5 syntax; all must
    // match literally. "🎉 结" is exactly three code points but four UTF-16 units.
    const QStringList queries = {
        QStringLiteral("resume"),      QStringLiteral("  RÉSUMÉ "), QStringLiteral("50%"),
        QStringLiteral("%"),           QStringLiteral("_"),         QStringLiteral("e_c"),
        QStringLiteral("\"ship it\""), QStringLiteral("d \""),      QStringLiteral("STRASSE"),
        QStringLiteral("straße ist"),  QStringLiteral("星期五"),    QStringLiteral("🎉 结"),
        QStringLiteral("view mov"),    QStringLiteral("review"),    QStringLiteral("e"),
        QStringLiteral("re"),          QStringLiteral("qqxqq"),     QStringLiteral("secret launch"),
        QStringLiteral("99% budget"), // only the orphan holds it
        QStringLiteral("a AND b"),     QStringLiteral("NEAR(x y)"), QStringLiteral("*"),
    };
    for (const QString &query : queries) {
        for (const int limit : {1, 2, 50}) {
            EXPECT_EQ(indexed(query, limit), walked(query, limit)) << query.toStdString() << " limit " << limit;
        }
    }
    EXPECT_EQ(indexed(QStringLiteral("review"), 50).size(), 2u); // one segment each, however often it holds it
    // The comparison above would also pass if both ways returned the orphan, so its absence is
    // checked on its own.
    EXPECT_TRUE(indexed(QStringLiteral("99% budget"), 50).empty());
    EXPECT_TRUE(indexed(QStringLiteral(" "), 50).empty());
    EXPECT_TRUE(indexed(QStringLiteral("review"), 0).empty());
}

TEST_F(FoldedTextIndexTest, AFragmentManySegmentsHoldIsFoundInStartOrder)
{
    // More holders than the index hands over as candidates, all of them after
    // the first entries of the walk; and a few rare ones among them.
    std::vector<SegmentSeed> seeds;
    // Starts run from 100 to 399, ahead of every roadmap segment at 1000 and later, so a walk in
    // start order passes these first.
    for (int i = 0; i < 300; ++i)
        seeds.push_back({100.0 + i, QStringLiteral("Opening remarks, part %1").arg(i)});
    // Both texts contain "roadmap", so its holders exceed the candidate limit by at least 100.
    // Zebras fall at 0, 997, 1994, 2991 and 3988; the count of five below holds only while this
    // loop makes 3989 to 4985 segments, so a changed kCandidateLimit can alter it.
    for (int i = 0; i < FoldedTextIndex::kCandidateLimit + 100; ++i)
        seeds.push_back({1000.0 + i,
                         i % 997 == 0 ? QStringLiteral("A zebra %1 in the roadmap").arg(i)
                                      : QStringLiteral("The roadmap item %1").arg(i)});
    addTranscript(container->mainContext(), QStringLiteral("Long planning"), seeds);
    container->mainContext().save();

    for (const QString &query : {QStringLiteral("roadmap"), QStringLiteral("zebra"), QStringLiteral("remarks, part 1"),
                                 QStringLiteral("item 4099")}) {
        for (const int limit : {1, 50}) {
            EXPECT_EQ(indexed(query, limit), walked(query, limit)) << query.toStdString() << " limit " << limit;
        }
    }
    EXPECT_EQ(indexed(QStringLiteral("roadmap"), 50).size(), 50u);
    EXPECT_EQ(indexed(QStringLiteral("zebra"), 50).size(), 5u);
}

TEST_F(FoldedTextIndexTest, TheIndexFollowsEditsAndDeletions)
{
    // The front segment is only a starting value. Were the German line not found, "strasse" would
    // still match after the edit and the test would fail.
    auto segment = extra->segments().front();
    for (const auto &candidate : extra->segments()) {
        if (candidate->text().startsWith(QStringLiteral("Die Straße")))
            segment = candidate;
    }
    segment->setText(QStringLiteral("Der Weg ist kurz"));
    container->mainContext().save();
    // The old text's entries must go as well as the new ones arrive; checking only "weg ist" would
    // miss stale trigrams.
    EXPECT_TRUE(indexed(QStringLiteral("strasse"), 50).empty());
    EXPECT_EQ(indexed(QStringLiteral("weg ist"), 50).size(), 1u);
    expectIndexIntact();

    container->mainContext().deleteModel(segment);
    container->mainContext().save();
    EXPECT_TRUE(indexed(QStringLiteral("weg ist"), 50).empty());
    expectIndexIntact();

    // The segments of a deleted transcript never match again.
    container->mainContext().deleteModel(library.interview);
    container->mainContext().save();
    EXPECT_TRUE(indexed(QStringLiteral("snake_case"), 50).empty());
    EXPECT_EQ(indexed(QStringLiteral("resume"), 50), walked(QStringLiteral("resume"), 50));
    expectIndexIntact();

    // Indexing the same segment again (a catch-up) changes nothing.
    container->database().execute(QStringLiteral(
        R"(INSERT INTO "SearchIndexPendingSegment" ("segment") SELECT "segment" FROM "SegmentFoldedText")"));
    // Assigning alone would construct the second indexer while the first still existed; the reset
    // keeps them from overlapping.
    indexer.reset();
    indexer = std::make_unique<SearchIndexer>(*container);
    EXPECT_EQ(indexed(QStringLiteral("ship it"), 50).size(), 1u);
    expectIndexIntact();
}

TEST(FoldedTextTrigrams, CoverTheFragmentInRunsOfThreeCodePoints)
{
    // Runs advance by three, and a remainder is covered by a last run ending at the fragment's
    // end: seven letters give abc, def and then efg, overlapping by two. For "aaaa" that last run
    // repeats the first and is dropped. The emoji counts as one code point though it takes two
    // UTF-16 units.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("ab"), {}},
        {QStringLiteral("abc"), {QStringLiteral("abc")}},
        {QStringLiteral("aaaa"), {QStringLiteral("aaa")}},
        {QStringLiteral("abcdef"), {QStringLiteral("abc"), QStringLiteral("def")}},
        {QStringLiteral("abcdefg"), {QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("efg")}},
        {QStringLiteral("a🎉bc"), {QStringLiteral("a🎉b"), QStringLiteral("🎉bc")}},
    };
    for (const auto &[fragment, trigrams] : cases)
        EXPECT_EQ(FoldedTextIndex::trigramsOf(fragment), trigrams) << fragment.toStdString();
}

TEST(SearchStoreMigration, AVersionThreeStoreGetsItsFoldedTextIndexedByTrigram)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        // The inner block closes the indexer and then the old store before the same file is opened
        // again.
        auto old = openSearchStore(path, CorvaneSchemaV3::schema());
        SearchIndexer indexer(*old);
        addTranscript(old->mainContext(), QStringLiteral("Old talk"),
                      {{0.0, QStringLiteral("Café résumé from before")}, {1.0, QStringLiteral("Another line")}});
        old->mainContext().save();
    }
    auto current = openSearchStore(path);
    EXPECT_EQ(
        std::get<QString>(current->database()
                              .query(QStringLiteral("SELECT value FROM _store_metadata WHERE key = 'schemaVersion'"))
                              .front()
                              .front()),
        ModelContainerFactory::schema().version().toString());
    // Queried before an indexer exists on the reopened store, so the entries must come from
    // opening it. "sum" lies in the folded "resume" and "fro" in "from"; only the first segment
    // has both, hence one.
    const auto rows = current->database().query(QStringLiteral(
        R"(SELECT count(*) FROM "SegmentTrigramIndex" WHERE "SegmentTrigramIndex" MATCH '"sum" AND "fro"')"));
    EXPECT_EQ(std::get<qint64>(rows.front().front()), 1);
    SearchIndexer indexer(*current);
    EXPECT_EQ(LexicalSearchService().search(QStringLiteral("cafe resume"), current->mainContext(), 50).size(), 1u);
    EXPECT_NO_THROW(current->database().execute(
        QStringLiteral(R"(INSERT INTO "SegmentTrigramIndex" ("SegmentTrigramIndex") VALUES ('integrity-check'))")));
}

} // namespace
} // namespace Corvane
