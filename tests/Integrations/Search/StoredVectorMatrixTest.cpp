// The semantic index in memory: scores equal to the cosine of every stored
// vector taken one by one, and a copy that follows the store (rows added,
// changed or deleted, on this connection or another), also when its first
// whole read was made through a connection of its own.

#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/StoredVectorMatrix.h"
#include "Models/SegmentEmbedding.h"
#include "Platform/Embeddings/EmbeddingMatrix.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/TextFormat.h"
#include "SearchTestSupport.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace Corvane {
namespace {

using namespace Testing;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(EmbeddingMatrix, ScoresAreTheCosineOfEachRow)
{
    constexpr int kDimensions = 24;
    // A fixed seed gives the same rows on every run, so a failing row number can be looked up
    // again.
    std::mt19937 random(3);
    std::normal_distribution<float> normal;
    std::vector<std::vector<float>> rows;
    // More than one block of rows, most dense, some sparse, and the odd ones.
    for (std::size_t i = 0; i < EmbeddingMatrix::kBlockRows + 300; ++i) {
        // Every third row is sparse: each of its values is zero with a chance of three in four.
        // The other rows are filled from the normal distribution throughout.
        std::vector<float> row(kDimensions);
        for (float &v : row)
            v = (i % 3 == 0 && random() % 4 != 0) ? 0.0f : normal(random);
        rows.push_back(row);
    }
    // The odd rows: one without length, where a cosine would divide by zero, and three with a
    // value that is not finite, placed in the middle, first and last column.
    rows[5] = std::vector<float>(kDimensions, 0.0f);
    rows[6][3] = kNaN;
    rows[7][0] = kInfinity;
    rows[8][kDimensions - 1] = -kInfinity;
    rows[9] = rows[10];
    // The first row of the second block repeats row 11 of the first, so one vector is scored in
    // two different blocks.
    rows[EmbeddingMatrix::kBlockRows] = rows[11];

    EmbeddingMatrix matrix(kDimensions);
    // Keys start at 100, so a key cannot be mistaken for a row number: row 7 has key 107.
    for (std::size_t i = 0; i < rows.size(); ++i)
        matrix.append(qint64(i) + 100, rows[i]);
    EXPECT_EQ(matrix.rowCount(), rows.size());
    EXPECT_EQ(matrix.key(7), 107);

    // Two non-zero values out of 24, next to a dense query, so that a shortcut for zeros in the
    // query would have to give the same scores.
    std::vector<float> sparse(kDimensions, 0.0f);
    sparse[0] = 0.5f;
    sparse[7] = -1.25f;
    std::vector<float> dense(kDimensions);
    for (float &v : dense)
        v = normal(random);
    std::vector<float> spoiled = dense;
    spoiled[2] = kNaN;
    for (const auto &query : {sparse, dense, rows[11], std::vector<float>(kDimensions, 0.0f), spoiled}) {
        // The comparison is exact, with no tolerance, so scoring in blocks must round just as the
        // one-by-one cosine does. NaN is not equal to itself, so a NaN score would fail here: rows
        // and queries spoiled by NaN or infinity must still come out as a number.
        const auto scores = matrix.scores(query);
        ASSERT_EQ(scores.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(scores[i], EmbeddingService::cosine(query, rows[i])) << "row " << i;
    }
    EXPECT_EQ(matrix.scores(rows[11])[EmbeddingMatrix::kBlockRows], matrix.scores(rows[11])[11]);
    // A query of another length is comparable with nothing.
    for (const double score : matrix.scores(std::vector<float>(kDimensions + 1, 1.0f)))
        EXPECT_EQ(score, 0.0);
}

class StoredVectorMatrixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is kept so that tests can open further connections to the same file.
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = openSearchStore(path);
        library = SeededLibrary::seed(container->mainContext());
        embeddings = std::make_unique<EmbeddingService>(std::make_shared<HashedNgramEmbeddingProvider>(),
                                                        container->mainContext());
        runTask(embeddings->indexSegments(embeddings->allSegments()));
    }

    // Brings the test's own copy up to date through the container's connection. The copy is
    // separate from the embedding service, so its load count reflects only what the test does.
    void refresh() { vectors.refresh(container->database(), version(), kDimensions); }

    static QString version() { return HashedNgramEmbeddingProvider::version(); }

    // Every stored row of the version and length, in row order, as the
    // matrix should hold it.
    std::vector<qint64> storedKeys()
    {
        // The expected keys are read straight from the table. A stored float takes 4 bytes, so a
        // vector one value short is 4 bytes short and is left out by the length condition.
        std::vector<qint64> keys;
        for (const auto &row : container->database().query(
                 QStringLiteral(R"(SELECT "_pk" FROM "SegmentEmbedding" WHERE "modelVersion" = ? AND )"
                                R"(length("vector") = ? ORDER BY "_pk")"),
                 {version(), qint64(kDimensions) * 4}))
            keys.push_back(std::get<qint64>(row.front()));
        return keys;
    }

    std::vector<qint64> heldKeys() const
    {
        std::vector<qint64> keys;
        for (std::size_t i = 0; i < vectors.matrix().rowCount(); ++i)
            keys.push_back(vectors.matrix().key(i));
        return keys;
    }

    void insertRow(const QString &modelVersion, const QByteArray &vector)
    {
        // Writes past the model layer, so a test can store rows the service would not make, such
        // as a vector of the wrong length. The segment ID is random and belongs to no segment; the
        // transcript is a real one.
        container->database().query(
            QStringLiteral(R"(INSERT INTO "SegmentEmbedding" ("id", "segmentID", "transcriptID", "vector", )"
                           R"("modelVersion", "createdAt") VALUES (?, ?, ?, ?, ?, 0))"),
            {uuidText(QUuid::createUuid()), uuidText(QUuid::createUuid()), uuidText(library.budget->id()), vector,
             modelVersion});
    }

    static constexpr int kDimensions = HashedNgramEmbeddingProvider::kDimensions;
    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    SeededLibrary library;
    std::unique_ptr<EmbeddingService> embeddings;
    StoredVectorMatrix vectors;
};

TEST_F(StoredVectorMatrixTest, HoldsTheRowsOfItsVersionAndLengthInStoredOrder)
{
    // Each of the three rows breaks one condition: another version, a vector one value short, and
    // an empty vector. None may be held, which leaves the six seeded segments.
    insertRow(QStringLiteral("another-model"), SegmentEmbedding::encodeVector(std::vector<float>(kDimensions, 1.0f)));
    insertRow(version(), SegmentEmbedding::encodeVector(std::vector<float>(kDimensions - 1, 1.0f)));
    insertRow(version(), QByteArray());
    refresh();
    EXPECT_EQ(heldKeys(), storedKeys());
    EXPECT_EQ(heldKeys().size(), 6u);
    EXPECT_EQ(vectors.fullLoadCount(), 1);

    // Nothing changed: nothing is read again.
    refresh();
    EXPECT_EQ(vectors.fullLoadCount(), 1);
    EXPECT_EQ(heldKeys().size(), 6u);
}

TEST_F(StoredVectorMatrixTest, FollowsAddedChangedAndDeletedRows)
{
    // The first refresh has nothing to build on and reads everything, so the counts in the steps
    // start from 1.
    refresh();
    ASSERT_EQ(vectors.fullLoadCount(), 1);

    struct Step
    {
        const char *name;
        std::function<void()> change;
        // The running total since the start, not the loads of this step alone: it stays at 1 for
        // an append, rises to 2 and 3, and stays at 3 for the last append.
        int fullLoads; // after the change
    };
    const std::vector<Step> steps = {
        {"a new transcript's rows are appended",
         [this] {
             auto transcript = addTranscript(container->mainContext(), QStringLiteral("Later"),
                                             {{0.0, QStringLiteral("The quarterly roadmap is due.")}});
             container->mainContext().save();
             runTask(embeddings->indexSegments(transcript->segments()));
         },
         1},
        {"a deleted segment takes its row out",
         [this] {
             // The test deletes the segment only. That its embedding row goes as well shows in the
             // second full load.
             container->mainContext().deleteModel(library.interview->segments().front());
             container->mainContext().save();
         },
         2},
        {"a row changed through another connection is read again",
         [this] {
             SqliteDatabase other(path, SqliteDatabase::OpenMode::existingOnly);
             // This update leaves the set of keys as it was, so comparing keys cannot reveal it;
             // the load count and the score at the end do. The row with the smallest key is chosen
             // because it is the first one held.
             other.query(QStringLiteral(R"(UPDATE "SegmentEmbedding" SET "vector" = ? WHERE "_pk" = )"
                                        R"((SELECT min("_pk") FROM "SegmentEmbedding"))"),
                         {SegmentEmbedding::encodeVector(std::vector<float>(kDimensions, 0.5f))});
         },
         3},
        {"a row added through another connection is appended",
         [this] {
             SqliteDatabase other(path, SqliteDatabase::OpenMode::existingOnly);
             other.query(QStringLiteral(R"(INSERT INTO "SegmentEmbedding" ("id", "segmentID", "transcriptID", )"
                                        R"("vector", "modelVersion", "createdAt") VALUES (?, ?, ?, ?, ?, 0))"),
                         {uuidText(QUuid::createUuid()), uuidText(QUuid::createUuid()), uuidText(library.budget->id()),
                          SegmentEmbedding::encodeVector(std::vector<float>(kDimensions, 0.25f)), version()});
         },
         3},
    };
    // The steps build on one another in one store, so their order cannot be changed without
    // changing the expected counts.
    for (const auto &step : steps) {
        step.change();
        refresh();
        EXPECT_EQ(heldKeys(), storedKeys()) << step.name;
        EXPECT_EQ(vectors.fullLoadCount(), step.fullLoads) << step.name;
    }
    // The changed row holds its new vector.
    const auto scores = vectors.matrix().scores(std::vector<float>(kDimensions, 1.0f));
    // The first row now holds 0.5 throughout and the query 1.0 throughout. They point the same
    // way, so for n values the cosine is 0.5n / (0.5√n · √n) = 1, which the old vector would not
    // give.
    EXPECT_DOUBLE_EQ(scores.front(), 1.0);
}

TEST_F(StoredVectorMatrixTest, ASnapshotReadThroughItsOwnConnectionIsHeldAndThenFollowed)
{
    {
        // This connection closes at the end of the block, so the adopted copy has to stand without
        // it and be followed through the container's connection.
        SqliteDatabase own(path, SqliteDatabase::OpenMode::existingOnly);
        vectors.adopt(StoredVectorMatrix::read(own, version(), kDimensions));
    }
    EXPECT_EQ(heldKeys(), storedKeys());
    // A copy fits one version and one length. The same store asked for another model, or for
    // vectors one value longer, needs a whole read.
    EXPECT_FALSE(vectors.needsFullLoad(container->database(), version(), kDimensions));
    EXPECT_TRUE(vectors.needsFullLoad(container->database(), QStringLiteral("another-model"), kDimensions));
    EXPECT_TRUE(vectors.needsFullLoad(container->database(), version(), kDimensions + 1));

    // A row stored after the snapshot is appended; nothing is read whole.
    insertRow(version(), SegmentEmbedding::encodeVector(std::vector<float>(kDimensions, 0.75f)));
    refresh();
    EXPECT_EQ(heldKeys(), storedKeys());
    // Adopting a snapshot does not count as a full load, so the count is still 0 after the append.
    EXPECT_EQ(vectors.fullLoadCount(), 0);

    // A row deleted after it is noticed, and everything is read again.
    container->database().query(
        QStringLiteral(R"(DELETE FROM "SegmentEmbedding" WHERE "_pk" = (SELECT min("_pk") FROM "SegmentEmbedding"))"));
    // The deletion is noticed by the question alone, before any refresh has acted on it.
    EXPECT_TRUE(vectors.needsFullLoad(container->database(), version(), kDimensions));
    refresh();
    EXPECT_EQ(heldKeys(), storedKeys());
    EXPECT_EQ(vectors.fullLoadCount(), 1);
}

TEST_F(StoredVectorMatrixTest, ASnapshotOfAFileThatIsNoLibraryFailsAndLeavesTheHeldCopy)
{
    refresh();
    const std::vector<qint64> before = heldKeys();
    const QString other = dir.filePath(QStringLiteral("Other.sqlite"));
    // A new database without tables, so reading the embedding rows from it has to fail.
    SqliteDatabase empty(other, SqliteDatabase::OpenMode::createIfMissing);
    // read returns a snapshot and changes no held copy by itself. Here it throws before there is
    // anything to adopt, so the keys held before must still be there.
    EXPECT_THROW(StoredVectorMatrix::read(empty, version(), kDimensions), SqliteError);
    // The connection is left without a transaction open.
    EXPECT_NO_THROW(empty.execute(QStringLiteral("CREATE TABLE t (x)")));
    EXPECT_EQ(heldKeys(), before);
}

TEST_F(StoredVectorMatrixTest, QueriesSeeWhatWasIndexedOrDeletedSinceTheLastQuery)
{
    const QString question = QStringLiteral("quarterly roadmap");
    // The first query comes before the changes, so the service already has the older rows to work
    // from when the new segment arrives.
    EXPECT_EQ(runTask(embeddings->query(question, 1)).size(), 1u);

    auto transcript = addTranscript(container->mainContext(), QStringLiteral("Later"),
                                    {{0.0, QStringLiteral("The quarterly roadmap is due.")}});
    container->mainContext().save();
    runTask(embeddings->indexSegments(transcript->segments()));
    // With one hit asked for, the new segment must score above all the seeded ones to be returned.
    const auto hits = runTask(embeddings->query(question, 1));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().text, QStringLiteral("The quarterly roadmap is due."));

    container->mainContext().deleteModel(transcript);
    container->mainContext().save();
    // 50 is more than the store holds, so a row left over from the deleted transcript would not be
    // cut off by the limit.
    for (const auto &hit : runTask(embeddings->query(question, 50)))
        EXPECT_NE(hit.transcriptID, transcript->id());
}

} // namespace
} // namespace Corvane
