// The three searches over a real store file: the semantic index
// (EmbeddingService), "contains" search (LexicalSearchService) and the
// full-text index kept by the SearchIndexer, seeded with accented text,
// literal "%" and "_", an orphan segment, a deleted segment and two speakers
// who share a name. Indexing also meets a store that refuses writes, a
// cancellation halfway through a batch, and embeds away from the GUI thread.

#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Models/SegmentEmbedding.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"
#include "Platform/Worker.h"
#include "SearchTestSupport.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/StoreWriteBlock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>
#include <mutex>
#include <set>

namespace Corvane {
namespace {

using namespace Testing;

QStringList textsOf(const std::vector<SearchHit> &hits)
{
    QStringList texts;
    for (const auto &hit : hits)
        texts.append(hit.text);
    return texts;
}

qint64 scalar(ModelContainer &container, const QString &sql, const std::vector<SqlValue> &bindings = {})
{
    const auto rows = container.database().query(sql, bindings);
    return rows.empty() ? -1 : std::get<qint64>(rows.front().front());
}

class SearchStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = openSearchStore(path);
        indexer = std::make_unique<SearchIndexer>(container->mainContext().container());
        library = SeededLibrary::seed(container->mainContext());
        embeddings = std::make_unique<EmbeddingService>(std::make_shared<HashedNgramEmbeddingProvider>(),
                                                        container->mainContext());
    }

    void indexAll() { runTask(embeddings->indexSegments(embeddings->allSegments())); }

    std::vector<SearchHit> semantic(const QString &query, int limit = 10)
    {
        return runTask(embeddings->query(query, limit));
    }

    std::vector<SearchHit> lexical(const QString &query, int limit = 50)
    {
        return LexicalSearchService().search(query, container->mainContext(), limit);
    }

    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<SearchIndexer> indexer;
    SeededLibrary library;
    std::unique_ptr<EmbeddingService> embeddings;
};

TEST_F(SearchStoreTest, IndexingTwiceChangesNothingAndSkipsOrphans)
{
    indexAll();
    // Five spoken segments and the ignored one; neither the orphan nor the deleted segment.
    EXPECT_EQ(embeddings->indexedCount(), 6);
    const qint64 rows = scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding")"));
    indexAll();
    EXPECT_EQ(embeddings->indexedCount(), 6);
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding")")), rows);
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding" WHERE "segmentID" = ?)"),
                     {uuidText(library.orphan->id())}),
              0);
}

// Embeds after a short wait, so that two indexing runs overlap.
class SlowEmbeddingProvider final : public EmbeddingProvider
{
public:
    int dimensionCount() const override { return HashedNgramEmbeddingProvider::kDimensions; }
    QString modelVersion() const override { return HashedNgramEmbeddingProvider::version(); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<std::vector<float>> embed(QString text) override
    {
        auto wait = pause(2);
        co_await std::move(wait);
        co_return HashedNgramEmbeddingProvider::vectorOf(text);
    }
};

TEST_F(SearchStoreTest, OverlappingIndexRunsStoreOneRowPerSegment)
{
    // Two contexts (as two windows or a re-index beside the pipeline): neither
    // sees the other's unsaved rows, both pass every check, both save.
    auto otherContext = container->makeContext();
    EmbeddingService first(std::make_shared<SlowEmbeddingProvider>(), container->mainContext());
    EmbeddingService second(std::make_shared<SlowEmbeddingProvider>(), *otherContext);
    auto firstRun = first.indexSegments(first.allSegments());
    auto secondRun = second.indexSegments(second.allSegments());
    runTask(std::move(firstRun));
    runTask(std::move(secondRun));
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding")")), 6);
    EXPECT_EQ(scalar(*container,
                     QStringLiteral(R"(SELECT count(*) FROM (SELECT "segmentID" FROM "SegmentEmbedding" )"
                                    R"(GROUP BY "segmentID", "modelVersion" HAVING count(*) > 1))")),
              0);
    // A duplicate saved later is skipped, not an error.
    const auto segment = library.interview->segments().front();
    container->mainContext().insert(SegmentEmbedding::make(QUuid::createUuid(), segment->id(), library.interview->id(),
                                                           QByteArray(16, '\0'),
                                                           HashedNgramEmbeddingProvider::version()));
    EXPECT_NO_THROW(container->mainContext().save());
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding")")), 6);
}

TEST_F(SearchStoreTest, AFailedSaveThrowsAndLeavesNoRowsForALaterSave)
{
    LogCapture logs;
    {
        StoreWriteBlock fullDisk(path);
        EXPECT_THROW(indexAll(), StoreError);
        EXPECT_TRUE(logs.contains(QStringLiteral("indexSegments save failed: ")));
        EXPECT_FALSE(container->mainContext().hasChanges()) << "the batch's rows were discarded";
    }
    // An unrelated save afterwards stores none of them...
    library.interview->recording()->setTitle(QStringLiteral("Hiring panel"));
    container->mainContext().save();
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding")")), 0);
    // ...and the next run stores them all.
    indexAll();
    EXPECT_EQ(embeddings->indexedCount(), 6);
}

// The app's own embedding, awaited one text at a time; cancels its caller's
// token while embedding the second text.
class CancellingEmbeddingProvider final : public EmbeddingProvider
{
public:
    explicit CancellingEmbeddingProvider(CancellationSource &source)
        : m_source(source)
    {
    }
    int dimensionCount() const override { return HashedNgramEmbeddingProvider::kDimensions; }
    QString modelVersion() const override { return HashedNgramEmbeddingProvider::version(); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<std::vector<float>> embed(QString text) override
    {
        if (++m_calls == 2)
            m_source.cancel();
        co_return HashedNgramEmbeddingProvider::vectorOf(text);
    }

private:
    CancellationSource &m_source;
    int m_calls = 0;
};

TEST_F(SearchStoreTest, ACancelledRunLeavesNothingBehind)
{
    CancellationSource source;
    EmbeddingService cancelling(std::make_shared<CancellingEmbeddingProvider>(source), container->mainContext());
    EXPECT_THROW(runTask(cancelling.indexSegments(cancelling.allSegments(), source.token())), CancelledError);
    EXPECT_FALSE(container->mainContext().hasChanges()) << "a later save would store what the run embedded";
    container->mainContext().save();
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding")")), 0);
}

// The app's own embedding, noting the threads its computation runs on.
class ThreadNotingEmbeddingProvider final : public EmbeddingProvider
{
public:
    int dimensionCount() const override { return HashedNgramEmbeddingProvider::kDimensions; }
    QString modelVersion() const override { return HashedNgramEmbeddingProvider::version(); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<std::vector<float>> embed(QString text) override
    {
        note();
        co_return HashedNgramEmbeddingProvider::vectorOf(text);
    }
    Computation computation() const override
    {
        return [this](const QString &text) {
            note();
            return HashedNgramEmbeddingProvider::vectorOf(text);
        };
    }

    std::set<QThread *> threads() const
    {
        const std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    void note() const
    {
        const std::lock_guard lock(m_mutex);
        m_threads.insert(QThread::currentThread());
    }

    mutable std::mutex m_mutex;
    mutable std::set<QThread *> m_threads;
};

TEST_F(SearchStoreTest, IndexingEmbedsAwayFromTheGuiThread)
{
    const auto provider = std::make_shared<ThreadNotingEmbeddingProvider>();
    EmbeddingService service(provider, container->mainContext());
    runTask(service.indexSegments(service.allSegments()));
    EXPECT_EQ(service.indexedCount(), 6);
    const auto threads = provider->threads();
    EXPECT_FALSE(threads.empty());
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
}

// Counts the statements run on a connection that look up embedding rows by
// their segment.
class EmbeddingReadCounter
{
public:
    explicit EmbeddingReadCounter(SqliteDatabase &database)
        : m_database(database)
    {
        sqlite3_trace_v2(m_database.handle(), SQLITE_TRACE_STMT, &EmbeddingReadCounter::onStatement, this);
    }
    ~EmbeddingReadCounter() { sqlite3_trace_v2(m_database.handle(), 0, nullptr, nullptr); }

    int count() const { return m_count; }

private:
    static int onStatement(unsigned, void *self, void *, void *sql)
    {
        const QString text = QString::fromUtf8(static_cast<const char *>(sql));
        if (text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
            && text.contains(QLatin1String("FROM \"SegmentEmbedding\""))
            && text.contains(QLatin1String("WHERE (\"segmentID\"")))
            ++static_cast<EmbeddingReadCounter *>(self)->m_count;
        return 0;
    }

    SqliteDatabase &m_database;
    int m_count = 0;
};

// A batch asks the store what it holds already once before embedding and
// once before inserting, however many segments it has: a query per segment
// held the GUI thread for most of a large batch.
TEST_F(SearchStoreTest, IndexingABatchReadsTheStoredRowsOnceNotPerSegment)
{
    ASSERT_GT(embeddings->allSegments().size(), 4u);
    const auto readsWhileIndexing = [this] {
        EmbeddingReadCounter reads(container->database());
        indexAll();
        return reads.count();
    };
    EXPECT_LE(readsWhileIndexing(), 2);
    EXPECT_EQ(embeddings->indexedCount(), 6);
    // Everything is stored: one look, nothing embedded, nothing saved.
    EXPECT_LE(readsWhileIndexing(), 1);
    EXPECT_EQ(embeddings->indexedCount(), 6);
}

TEST_F(SearchStoreTest, SemanticQueryRanksTheMatchingSegmentFirst)
{
    indexAll();
    const auto hits = semantic(QStringLiteral("budget review in March"), 3);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().text, QStringLiteral("The budget review moves to March."));
    EXPECT_EQ(hits.front().transcriptID, library.budget->id());
    EXPECT_EQ(hits.front().transcriptTitle, QStringLiteral("Weekly sync"));
    EXPECT_LE(hits.size(), 3u);
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_GE(hits[i - 1].score, hits[i].score);
    EXPECT_TRUE(semantic(QStringLiteral("  \n ")).empty());
    EXPECT_TRUE(semantic(QStringLiteral("budget"), 0).empty());
}

TEST_F(SearchStoreTest, NonFiniteVectorsScoreZeroAndStaleRowsNeverBecomeHits)
{
    indexAll();
    // A damaged row of the current version (NaN and infinity in its vector) for a live segment...
    auto segments = library.interview->segments();
    const auto live = segments.front();
    container->database().query(QStringLiteral(R"(DELETE FROM "SegmentEmbedding" WHERE "segmentID" = ?)"),
                                {uuidText(live->id())});
    std::vector<float> broken(HashedNgramEmbeddingProvider::kDimensions, 0.0f);
    broken[0] = std::numeric_limits<float>::quiet_NaN();
    broken[1] = std::numeric_limits<float>::infinity();
    container->mainContext().insert(SegmentEmbedding::make(QUuid::createUuid(), live->id(), library.interview->id(),
                                                           SegmentEmbedding::encodeVector(broken),
                                                           HashedNgramEmbeddingProvider::version()));
    // ...and a row whose segment no longer exists.
    container->mainContext().insert(SegmentEmbedding::make(
        QUuid::createUuid(), QUuid::createUuid(), library.interview->id(),
        SegmentEmbedding::encodeVector(HashedNgramEmbeddingProvider::vectorOf(QStringLiteral("resume"))),
        HashedNgramEmbeddingProvider::version()));
    container->mainContext().save();

    const auto hits = semantic(QStringLiteral("resume"), 50);
    ASSERT_FALSE(hits.empty());
    for (const auto &hit : hits) {
        EXPECT_TRUE(std::isfinite(hit.score));
        EXPECT_FALSE(hit.text.isEmpty());
        if (hit.segmentID == live->id()) {
            EXPECT_EQ(hit.score, 0.0);
        }
    }
    EXPECT_EQ(hits.size(), 6u); // the stale row is skipped
}

TEST_F(SearchStoreTest, ContainsIgnoresCaseAndDiacriticsAndTakesWildcardsLiterally)
{
    struct Case
    {
        QString query;
        QStringList expected; // in start-time order
    };
    const std::vector<Case> cases = {
        {QStringLiteral("resume"),
         {QStringLiteral("My resume lists five years of C++ work."),
          QStringLiteral("Résumé of the quarter: revenue grew 50% year over year.")}},
        {QStringLiteral("  RÉSUMÉ "),
         {QStringLiteral("My resume lists five years of C++ work."),
          QStringLiteral("Résumé of the quarter: revenue grew 50% year over year.")}},
        {QStringLiteral("%"), {QStringLiteral("Résumé of the quarter: revenue grew 50% year over year.")}},
        {QStringLiteral("50%"), {QStringLiteral("Résumé of the quarter: revenue grew 50% year over year.")}},
        {QStringLiteral("_"), {QStringLiteral("The variable snake_case_name and 50 percent effort.")}},
        {QStringLiteral("view mov"), {QStringLiteral("The budget review moves to March.")}},
        {QStringLiteral("moves review"), {}},
        {QStringLiteral("secret launch"), {}}, // the deleted segment
        {QStringLiteral("   "), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textsOf(lexical(c.query)), c.expected) << c.query.toStdString();

    const auto hits = lexical(QStringLiteral("e"), 2);
    ASSERT_EQ(hits.size(), 2u); // the two earliest matches across the library
    EXPECT_EQ(hits[0].text, QStringLiteral("My resume lists five years of C++ work."));
    EXPECT_EQ(hits[1].text, QStringLiteral("Résumé of the quarter: revenue grew 50% year over year."));
    EXPECT_EQ(hits[0].score, 1.0);
    EXPECT_EQ(hits[0].transcriptTitle, QStringLiteral("Candidate interview"));
}

TEST_F(SearchStoreTest, CancelledLexicalSearchFails)
{
    CancellationSource source;
    source.cancel();
    EXPECT_THROW(LexicalSearchService().search(QStringLiteral("budget"), container->mainContext(), 50, source.token()),
                 CancelledError);
}

TEST_F(SearchStoreTest, FullTextIndexFollowsEverySaveAndFindsSpeakers)
{
    EXPECT_EQ(indexer->indexedTranscriptCount(), 2);
    const auto byAccent = indexer->searchTranscripts(QStringLiteral("resume"), 10);
    EXPECT_EQ(byAccent.size(), 2u);
    const auto bySpeaker = indexer->searchTranscripts(QStringLiteral("alex"), 10);
    ASSERT_EQ(bySpeaker.size(), 1u);
    EXPECT_EQ(bySpeaker.front().identifier, uuidText(library.budget->id()));
    EXPECT_TRUE(indexer->searchTranscripts(QStringLiteral("secret"), 10).empty());
    EXPECT_TRUE(indexer->searchTranscripts(QStringLiteral("weather"), 10).empty()); // ignored segment
    // Query syntax in input is plain text.
    EXPECT_TRUE(indexer->searchTranscripts(QStringLiteral("budget\" OR \"x"), 10).empty());
    EXPECT_EQ(indexer->searchTranscripts(QStringLiteral("WEEKLY sync"), 10).size(), 1u);

    // A renamed recording is found by its new title after the save, with no further call.
    library.interview->recording()->setTitle(QStringLiteral("Hiring panel"));
    container->mainContext().save();
    EXPECT_EQ(indexer->searchTranscripts(QStringLiteral("hiring"), 10).size(), 1u);
    EXPECT_TRUE(indexer->searchTranscripts(QStringLiteral("candidate"), 10).empty());
}

TEST_F(SearchStoreTest, TwoSpeakersWithOneNameAreBothListed)
{
    const auto row = container->database().query(
        QStringLiteral(R"(SELECT "speakers" FROM "TranscriptSearchIndex" WHERE "transcriptID" = ?)"),
        {uuidText(library.budget->id())});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(std::get<QString>(row.front().front()), QStringLiteral("Alex, Alex"));
}

TEST_F(SearchStoreTest, ADeletedTranscriptDisappearsFromAllThreeSearches)
{
    indexAll();
    ASSERT_FALSE(lexical(QStringLiteral("beta on friday")).empty());
    ASSERT_EQ(indexer->searchTranscripts(QStringLiteral("friday"), 10).size(), 1u);
    container->mainContext().deleteModel(library.budget);
    container->mainContext().save();

    EXPECT_TRUE(lexical(QStringLiteral("beta on friday")).empty());
    EXPECT_TRUE(indexer->searchTranscripts(QStringLiteral("friday"), 10).empty());
    for (const auto &hit : semantic(QStringLiteral("Ship the beta on Friday."), 50))
        EXPECT_NE(hit.transcriptID, library.budget->id());
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding" WHERE "transcriptID" = ?)"),
                     {uuidText(library.budget->id())}),
              0);
    EXPECT_EQ(indexer->indexedTranscriptCount(), 1);
}

// A translation is a transcript row of its own, read only through its
// source: no search lists its segments (which would show as an untitled
// transcript of their own), and deleting the source takes it along.
TEST_F(SearchStoreTest, ATranslationIsNeverFoundOnItsOwn)
{
    auto &context = container->mainContext();
    auto copy = addTranscript(context, QString(), {{12.0, QStringLiteral("La revue du budget passe en mars.")}});
    copy->setParentTranscriptID(library.budget->id());
    copy->setTargetLanguage(QStringLiteral("fr"));
    context.save();
    indexAll();

    EXPECT_EQ(textsOf(lexical(QStringLiteral("budget"))),
              QStringList{QStringLiteral("The budget review moves to March.")});
    EXPECT_TRUE(lexical(QStringLiteral("revue du budget")).empty());
    for (const auto &hit : semantic(QStringLiteral("La revue du budget passe en mars."), 50))
        EXPECT_NE(hit.transcriptID, copy->id());
    const auto holders = LexicalSearchService().transcriptsContaining(QStringLiteral("budget"), context);
    EXPECT_EQ(holders, std::vector<qint64>{library.budget->persistentModelID().rowId});

    context.deleteModel(library.budget);
    context.save();
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "Transcript" WHERE "id" = ?)"),
                     {uuidText(copy->id())}),
              0);
}

// A word nearly every transcript holds: the transcripts that say it only late
// are found too, not only those whose early segments fill a cap. The store
// (20 000 transcripts, 40 000 segments) is written in one save.
TEST(LexicalSearchScale, ACommonWordFindsEveryTranscriptThatHoldsIt)
{
    TempDir dir;
    auto container = openSearchStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
    SearchIndexer indexer(*container);
    auto &context = container->mainContext();
    constexpr int kTranscripts = 20000;
    std::set<qint64> expected;
    std::vector<std::shared_ptr<Transcript>> made;
    made.reserve(kTranscripts + 1);
    for (int i = 0; i < kTranscripts; ++i) {
        // Half say it three times at the start, half once, late.
        const bool early = i % 2 == 0;
        std::vector<SegmentSeed> seeds;
        if (early) {
            for (int s = 0; s < 3; ++s)
                seeds.push_back({double(s), QStringLiteral("the plan for today")});
        } else {
            seeds.push_back({600.0, QStringLiteral("that was the PLAN")});
        }
        made.push_back(addTranscript(context, QString(), seeds));
    }
    // A translation that says it too is read through its source.
    auto copy = addTranscript(context, QString(), {{0.0, QStringLiteral("le plan")}});
    copy->setParentTranscriptID(made.front()->id());
    context.save();
    for (const auto &transcript : made)
        expected.insert(transcript->persistentModelID().rowId);

    const auto found = LexicalSearchService().transcriptsContaining(QStringLiteral("plan"), context);
    EXPECT_EQ(std::set<qint64>(found.begin(), found.end()), expected);
    EXPECT_EQ(found.size(), expected.size()) << "each transcript once";

    // Through a read context on a worker, as the library reads it.
    auto reader = std::make_shared<std::unique_ptr<ModelContext>>(container->makeReadContext());
    const auto onWorker = [reader]() -> QCoro::Task<std::vector<qint64>> {
        auto work = runOnWorker([reader] {
            std::unique_ptr<ModelContext> context = std::move(*reader);
            return LexicalSearchService().transcriptsContaining(QStringLiteral("today"), *context);
        });
        co_return co_await std::move(work);
    };
    const auto early = runTask(onWorker(), 60s);
    EXPECT_EQ(early.size(), size_t(kTranscripts / 2));
}

TEST_F(SearchStoreTest, ADeletedSegmentTakesItsEmbeddingWithIt)
{
    indexAll();
    auto segment = library.interview->segments().front();
    const QUuid id = segment->id();
    container->mainContext().deleteModel(segment);
    container->mainContext().save();
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding" WHERE "segmentID" = ?)"),
                     {uuidText(id)}),
              0);
    EXPECT_EQ(embeddings->indexedCount(), 5);
}

TEST_F(SearchStoreTest, AnEmptiedIndexIsFilledAgainOnTheNextAttach)
{
    indexer.reset();
    container->database().execute(QStringLiteral(R"(DELETE FROM "TranscriptSearchIndex")"));
    container->database().execute(QStringLiteral(R"(DELETE FROM "SegmentFoldedText")"));
    // A save while no indexer is attached is queued, not lost.
    addTranscript(container->mainContext(), QStringLiteral("Late addition"),
                  {{0.0, QStringLiteral("Quarterly roadmap checkpoint")}});
    container->mainContext().save();
    EXPECT_TRUE(lexical(QStringLiteral("roadmap")).empty());

    indexer = std::make_unique<SearchIndexer>(*container);
    EXPECT_EQ(indexer->indexedTranscriptCount(), 3);
    EXPECT_EQ(lexical(QStringLiteral("roadmap")).size(), 1u);
    EXPECT_EQ(lexical(QStringLiteral("resume")).size(), 2u);
}

// The application catches up away from the GUI thread, a batch at a time:
// a library larger than a batch is indexed whole, and what is saved while it
// works (a rename, a deletion, a new transcript) is indexed as saved, never
// as an older batch read it.
TEST_F(SearchStoreTest, TheBackgroundCatchUpIndexesTheLibraryAsSavedMeanwhile)
{
    indexer.reset();
    container->database().execute(QStringLiteral(R"(DELETE FROM "TranscriptSearchIndex")"));
    container->database().execute(QStringLiteral(R"(DELETE FROM "SegmentFoldedText")"));
    auto &context = container->mainContext();
    std::vector<std::shared_ptr<Transcript>> added;
    for (int i = 0; i < 250; ++i)
        added.push_back(addTranscript(context, QStringLiteral("Talk %1").arg(i),
                                      {{0.0, QStringLiteral("Kickoff number %1.").arg(i)},
                                       {4.0, QStringLiteral("Wrap-up of talk %1.").arg(i)}}));
    context.save();

    indexer = std::make_unique<SearchIndexer>(*container, SearchIndexer::Attach::withoutCatchingUp);
    EXPECT_EQ(indexer->indexedTranscriptCount(), 0) << "attaching alone indexes nothing";
    auto catchingUp = indexer->catchUpInBackground();
    EXPECT_TRUE(indexer->isCatchingUpInBackground());
    // Saved while the batches run.
    added[249]->recording()->setTitle(QStringLiteral("Renamed retrospective"));
    context.deleteModel(added[0]);
    addTranscript(context, QStringLiteral("Latecomer"), {{0.0, QStringLiteral("Quarterly roadmap checkpoint")}});
    context.save();
    // A transcript indexed before the save changed it is written again.
    EXPECT_GE(runTask(std::move(catchingUp), 60s), 2 + 250 - 1 + 1);
    EXPECT_FALSE(indexer->isCatchingUpInBackground());

    EXPECT_EQ(indexer->indexedTranscriptCount(), 2 + 250 - 1 + 1);
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SearchIndexPendingTranscript")")), 0);
    EXPECT_EQ(scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SearchIndexPendingSegment")")), 0);
    EXPECT_EQ(indexer->searchTranscripts(QStringLiteral("retrospective"), 10).size(), 1u);
    EXPECT_TRUE(lexical(QStringLiteral("kickoff number 0.")).empty()) << "the deleted transcript";
    EXPECT_EQ(lexical(QStringLiteral("kickoff number 17.")).size(), 1u);
    EXPECT_EQ(lexical(QStringLiteral("roadmap")).size(), 1u);

    // Once caught up, a save is indexed with it again.
    added[17]->recording()->setTitle(QStringLiteral("Annual offsite"));
    context.save();
    EXPECT_EQ(indexer->searchTranscripts(QStringLiteral("offsite"), 10).size(), 1u);
}

// A search that waits for the catch-up (the links and automation searches at
// start-up) reads the index of the whole library, not the batches done so
// far; one that comes when nothing is catching up does not wait; and a
// waiter whose indexer goes is let go.
TEST_F(SearchStoreTest, ASearchThatWaitsForTheCatchUpFindsEveryTranscript)
{
    indexer.reset();
    container->database().execute(QStringLiteral(R"(DELETE FROM "TranscriptSearchIndex")"));
    auto &context = container->mainContext();
    for (int i = 0; i < 250; ++i)
        addTranscript(context, QStringLiteral("Planning %1").arg(i), {{0.0, QStringLiteral("Sprint planning")}});
    context.save();

    indexer = std::make_unique<SearchIndexer>(*container, SearchIndexer::Attach::withoutCatchingUp);
    auto catchingUp = indexer->catchUpInBackground();
    ASSERT_TRUE(indexer->isCatchingUpInBackground());
    const auto waitingSearch = [this]() -> QCoro::Task<size_t> {
        auto caughtUp = indexer->caughtUp();
        co_await std::move(caughtUp);
        co_return indexer->searchTranscripts(QStringLiteral("planning"), 1000).size();
    };
    EXPECT_EQ(runTask(waitingSearch(), 60s), 250u);
    runTask(std::move(catchingUp), 60s);
    EXPECT_EQ(runTask(waitingSearch(), 1s), 250u) << "caught up: no wait";

    indexer.reset();
    container->database().execute(QStringLiteral(R"(DELETE FROM "TranscriptSearchIndex")"));
    indexer = std::make_unique<SearchIndexer>(*container, SearchIndexer::Attach::withoutCatchingUp);
    auto again = indexer->catchUpInBackground();
    auto waiting = indexer->caughtUp();
    indexer.reset();
    runTask(std::move(waiting), 60s);
    workerPool()->waitForDone();
    QCoreApplication::processEvents();
}

// An indexer that goes while it catches up stops, leaving the rest queued
// for the next one; nothing it did is lost or half written.
TEST_F(SearchStoreTest, AnIndexerDestroyedWhileCatchingUpLeavesTheRestQueued)
{
    indexer.reset();
    container->database().execute(QStringLiteral(R"(DELETE FROM "TranscriptSearchIndex")"));
    auto &context = container->mainContext();
    for (int i = 0; i < 250; ++i)
        addTranscript(context, QStringLiteral("Talk %1").arg(i), {{0.0, QStringLiteral("Kickoff number %1").arg(i)}});
    context.save();

    indexer = std::make_unique<SearchIndexer>(*container, SearchIndexer::Attach::withoutCatchingUp);
    auto catchingUp = indexer->catchUpInBackground();
    indexer.reset();
    workerPool()->waitForDone();
    QCoreApplication::processEvents();
    const qint64 indexed = scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "TranscriptSearchIndex")"));
    const qint64 queued = scalar(*container, QStringLiteral(R"(SELECT count(*) FROM "SearchIndexPendingTranscript")"));
    EXPECT_LT(indexed, 252) << "it stopped";
    EXPECT_EQ(indexed + queued, 252);

    SearchIndexer next(*container);
    EXPECT_EQ(next.indexedTranscriptCount(), 252);
}

TEST(SearchStoreMigration, AVersionTwoStoreGainsTheSearchTablesAndLosesDuplicateEmbeddings)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    QUuid segmentID;
    {
        auto old = openSearchStore(path, CorvaneSchemaV2::schema());
        auto transcript = addTranscript(old->mainContext(), QStringLiteral("Old talk"),
                                        {{0.0, QStringLiteral("Café résumé from before")}});
        old->mainContext().save();
        segmentID = transcript->segments().front()->id();
        // An older version could store two rows for one segment and model.
        old->database().execute(
            QStringLiteral(R"(DROP INDEX IF EXISTS "SegmentEmbedding_unique_segmentID_modelVersion")"));
        for (int i = 0; i < 2; ++i)
            old->database().query(
                QStringLiteral(R"(INSERT INTO "SegmentEmbedding" ("id", "segmentID", "transcriptID", )"
                               R"("vector", "modelVersion", "createdAt") VALUES (?, ?, ?, ?, 'v', 0))"),
                {uuidText(QUuid::createUuid()), uuidText(segmentID), uuidText(transcript->id()), QByteArray(8, '\0')});
    }
    auto current = openSearchStore(path);
    EXPECT_EQ(scalar(*current, QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding")")), 1);
    SearchIndexer indexer(*current);
    EXPECT_EQ(indexer.indexedTranscriptCount(), 1);
    EXPECT_EQ(LexicalSearchService().search(QStringLiteral("cafe resume"), current->mainContext(), 50).size(), 1u);
}

} // namespace
} // namespace Corvane
