/*
 * Runs the search page's view model over a seeded SQLite store and checks when a search starts,
 * what it publishes and how it ends. Text goes in through setQueryText and scheduleSearch, and the
 * tests wait for searchFinished before they read the results. Semantic hits come through the
 * EmbeddingService the fixture owns, lexical ones from the index that a SearchIndexer fills. A
 * derived fixture holds the store's write lock from a second connection, so the word index stays
 * empty until a test lets go. The final test checks the tokenizer without a store.
 */
#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Corvane/Screens/Search/SearchViewModel.h"
#include "Platform/Embeddings/EmbeddingError.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Store/SqliteDatabase.h"
#include "SearchTestSupport.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <optional>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// Counts the queries that reach the provider.
class CountingEmbeddingProvider final : public EmbeddingProvider
{
public:
    explicit CountingEmbeddingProvider(bool fails = false)
        : m_fails(fails)
    {
    }
    // The fixture indexes the library with vectors of this length and version, so a query embedded
    // here is comparable with the stored rows.
    int dimensionCount() const override { return HashedNgramEmbeddingProvider::kDimensions; }
    QString modelVersion() const override { return HashedNgramEmbeddingProvider::version(); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<std::vector<float>> embed(QString text) override
    {
        // Counted and recorded before the failure is raised, so a query that fails still shows in
        // both.
        ++calls;
        queries.append(text);
        if (m_fails)
            throw EmbeddingError::failed(QStringLiteral("embedding broke"));
        co_return HashedNgramEmbeddingProvider::vectorOf(text);
    }
    int calls = 0;
    QStringList queries;

private:
    bool m_fails;
};

class SearchViewModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The indexer is attached before the library is seeded. Vectors are made by a separate
        // local service with its own provider, so a test's counting provider starts from zero
        // calls.
        container = openSearchStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
        indexer = std::make_unique<SearchIndexer>(*container);
        library = SeededLibrary::seed(container->mainContext());
        EmbeddingService indexing(std::make_shared<HashedNgramEmbeddingProvider>(), container->mainContext());
        runTask(indexing.indexSegments(indexing.allSegments()));
    }

    std::unique_ptr<SearchViewModel> makeViewModel(std::shared_ptr<CountingEmbeddingProvider> provider)
    {
        // The service stays in the fixture because the view model is built on it and must not
        // outlive it. Calling this again replaces the service.
        embeddings = std::make_unique<EmbeddingService>(provider, container->mainContext());
        return std::make_unique<SearchViewModel>(*embeddings, container->mainContext());
    }

    static void type(SearchViewModel &viewModel, const QString &text)
    {
        // An edit takes two steps: the text is set first, then the search is scheduled, which is
        // when the pause begins.
        viewModel.setQueryText(text);
        viewModel.scheduleSearch();
    }

    // Members are destroyed in reverse order: the services and the indexer go first, then the
    // container, and the directory last, once the store inside it is closed.
    TempDir dir;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<SearchIndexer> indexer;
    SeededLibrary library;
    std::unique_ptr<EmbeddingService> embeddings;
};

TEST_F(SearchViewModelTest, EditsInQuickSuccessionStartOneSearchAfterThePause)
{
    auto provider = std::make_shared<CountingEmbeddingProvider>();
    auto viewModel = makeViewModel(provider);
    QSignalSpy finished(viewModel.get(), &SearchViewModel::searchFinished);
    QElapsedTimer clock;
    for (const QString &text : {QStringLiteral("r"), QStringLiteral("re"), QStringLiteral("res"),
                                QStringLiteral("resu"), QStringLiteral("  resume ")}) {
        // Restarted at every edit, so the check below measures from the last one. The edits come
        // at about 0, 100, 200, 300 and 400 ms; a wait that ran from the first edit would end near
        // 300 ms, search for a prefix and raise the call count.
        clock.restart();
        type(*viewModel, text);
        runTask(pause(100));
    }
    ASSERT_TRUE(finished.wait(10000));
    // The 100 ms pause after the last edit is part of this time, so about 200 ms of it pass inside
    // the wait for the signal.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(provider->calls, 1);
    // The provider gets the text without the blanks around it, and none of the shorter prefixes.
    EXPECT_EQ(provider->queries, QStringList{QStringLiteral("resume")});
    EXPECT_TRUE(viewModel->hasSearched());
    EXPECT_FALSE(viewModel->isSearching());
    EXPECT_EQ(viewModel->lexicalResults().size(), 2u);
    EXPECT_FALSE(viewModel->semanticResults().empty());
    EXPECT_EQ(viewModel->queryTokens(), QStringList{QStringLiteral("resume")});
    // Segments both searches found are shown once, among the semantic hits.
    for (const auto &hit : viewModel->displayLexicalResults()) {
        for (const auto &semantic : viewModel->semanticResults()) {
            EXPECT_NE(hit.segmentID, semantic.segmentID);
        }
    }
}

TEST_F(SearchViewModelTest, ABlankQueryClearsAtOnceAndAStaleSearchNeverPublishes)
{
    auto provider = std::make_shared<CountingEmbeddingProvider>();
    auto viewModel = makeViewModel(provider);
    QSignalSpy finished(viewModel.get(), &SearchViewModel::searchFinished);
    // A complete search comes first so that the blank edit has results to take away.
    type(*viewModel, QStringLiteral("budget"));
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_TRUE(viewModel->hasSearched());

    // Spaces and a line break count as blank. The checks follow with no event loop in between, so
    // the results must be cleared inside the call itself.
    type(*viewModel, QStringLiteral(" \n "));
    EXPECT_TRUE(viewModel->semanticResults().empty());
    EXPECT_TRUE(viewModel->lexicalResults().empty());
    EXPECT_FALSE(viewModel->hasSearched());
    // 450 ms is longer than the 300 ms pause, so a search scheduled by the blank edit would have
    // reached the provider by now. The one call counted is the search for "budget".
    runTask(pause(450));
    EXPECT_EQ(provider->calls, 1);
}

TEST_F(SearchViewModelTest, ASemanticFailureStillPublishesLexicalHits)
{
    LogCapture logs;
    auto viewModel = makeViewModel(std::make_shared<CountingEmbeddingProvider>(true));
    QSignalSpy finished(viewModel.get(), &SearchViewModel::searchFinished);
    type(*viewModel, QStringLiteral("budget"));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(viewModel->semanticResults().empty());
    EXPECT_EQ(viewModel->lexicalResults().size(), 1u);
    // With no semantic hits there is nothing to leave out, so the displayed list is as long as the
    // lexical one.
    EXPECT_EQ(viewModel->displayLexicalResults().size(), 1u);
    EXPECT_TRUE(logs.contains(QStringLiteral("semantic search failed")));
}

TEST_F(SearchViewModelTest, ADestroyedViewModelNeverSearches)
{
    // The test keeps its own share of the provider, so the count can still be read after the view
    // model is gone.
    auto provider = std::make_shared<CountingEmbeddingProvider>();
    {
        auto viewModel = makeViewModel(provider);
        type(*viewModel, QStringLiteral("budget"));
    }
    // The view model went well before its 300 ms pause was over; this waits past that point to
    // show that the pending search went with it.
    runTask(pause(450));
    EXPECT_EQ(provider->calls, 0);
}

TEST_F(SearchViewModelTest, EachSearchSeesWhatWasSavedBeforeItAndTheStoreClosesWithThePageOpen)
{
    auto viewModel = makeViewModel(std::make_shared<CountingEmbeddingProvider>());
    QSignalSpy finished(viewModel.get(), &SearchViewModel::searchFinished);
    type(*viewModel, QStringLiteral("heliotrope"));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(viewModel->lexicalResults().empty());

    // Saved between two searches the page reads through the same connection.
    addTranscript(container->mainContext(), QStringLiteral("Garden"),
                  {{0.0, QStringLiteral("The heliotrope flowers in June.")}});
    container->mainContext().save();
    // The trailing space makes this a different text with the same word in it, so the two searches
    // differ only in what the store holds.
    type(*viewModel, QStringLiteral("heliotrope "));
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(viewModel->lexicalResults().size(), 1u);
    EXPECT_EQ(viewModel->lexicalResults()[0].text, QStringLiteral("The heliotrope flowers in June."));

    // The page outlives the store (the window closing): closing must not
    // wait for the connection the page keeps.
    indexer.reset();
    // The indexer was built on the container and goes before it. The view model goes after it, and
    // the embedding service stays until the fixture is destroyed.
    container.reset();
    viewModel.reset();
}

TEST_F(SearchViewModelTest, APageGoingWhileItsWordsAreReadLetsTheStoreClose)
{
    auto viewModel = makeViewModel(std::make_shared<CountingEmbeddingProvider>());
    QSignalSpy finished(viewModel.get(), &SearchViewModel::searchFinished);
    type(*viewModel, QStringLiteral("budget"));
    ASSERT_TRUE(finished.wait(10000));
    // A second search starts after its wait and is cancelled by the page
    // going, wherever it is by then.
    type(*viewModel, QStringLiteral("resume"));
    // Just past the 300 ms pause: the search is due to have begun but need not have finished.
    runTask(pause(320));
    viewModel.reset();
    indexer.reset();
    container.reset();
    // Lets the event loop run on, so that anything left of the cancelled search would run now,
    // with page and store gone.
    runTask(pause(50));
}

// A library whose search index was emptied (a new or migrated store) catches
// it up in the background at launch; here another connection holds the
// store's write lock, so the catch-up cannot write a batch until the test
// lets it.
class SearchDuringCatchUp : public SearchViewModelTest
{
protected:
    void SetUp() override
    {
        SearchViewModelTest::SetUp();
        // The base fixture has already indexed the words. Its indexer is dropped before both index
        // tables are emptied, and the embeddings are left in place, so only the lexical side has
        // to catch up.
        indexer.reset();
        container->database().execute(QStringLiteral(R"(DELETE FROM "TranscriptSearchIndex")"));
        container->database().execute(QStringLiteral(R"(DELETE FROM "SegmentFoldedText")"));
        ASSERT_EQ(sqlite3_open(container->configuration().storePath.toUtf8().constData(), &m_lock),
                  SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
        // first write. Other connections can still read, so searches go on while the catch-up is
        // held back.
        ASSERT_EQ(sqlite3_exec(m_lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        indexer = std::make_unique<SearchIndexer>(*container, SearchIndexer::Attach::withoutCatchingUp);
        // The indexer is attached without catching up, so the work starts here and its task is
        // kept for someone to wait on.
        catchingUp.emplace(indexer->catchUpInBackground());
        ASSERT_TRUE(indexer->isCatchingUpInBackground());
    }
    void TearDown() override
    {
        // The order matters: the catch-up cannot finish while the lock is held, so the lock goes
        // first. The task is then waited for while the indexer and container it works on still
        // exist.
        letTheCatchUpWrite();
        sqlite3_close(m_lock);
        if (catchingUp)
            runTask(std::move(*catchingUp), 60s);
    }
    void letTheCatchUpWrite()
    {
        // May run twice, once from the test and once from TearDown. The second COMMIT finds no
        // open transaction and fails, and its result is ignored on purpose.
        if (m_lock)
            sqlite3_exec(m_lock, "COMMIT", nullptr, nullptr, nullptr);
    }
    std::unique_ptr<SearchViewModel> makeViewModel()
    {
        // Unlike the base version, which this one hides, the view model is also given the indexer,
        // the object that knows whether a catch-up is running.
        embeddings = std::make_unique<EmbeddingService>(std::make_shared<CountingEmbeddingProvider>(),
                                                        container->mainContext());
        return std::make_unique<SearchViewModel>(*embeddings, container->mainContext(), nullptr, nullptr,
                                                 indexer.get());
    }

    // The task can be waited for once. Moving it out leaves the optional engaged, so a test that
    // waits for it must also reset it, or TearDown would wait on a moved-from task.
    std::optional<QCoro::Task<int>> catchingUp;

private:
    sqlite3 *m_lock = nullptr;
};

// What the words find in the part indexed so far is shown as that (never as
// "no results"), and the complete answer replaces it by itself.
TEST_F(SearchDuringCatchUp, TheWordsSayTheyArePartialUntilTheIndexCatchesUp)
{
    auto viewModel = makeViewModel();
    QSignalSpy finished(viewModel.get(), &SearchViewModel::searchFinished);
    type(*viewModel, QStringLiteral("resume"));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(viewModel->isIndexPartial());
    EXPECT_TRUE(viewModel->lexicalResults().empty()) << "nothing is indexed yet";
    EXPECT_EQ(viewModel->content(), SearchViewModel::Content::Results);
    const QString partialNotice = viewModel->notice();
    EXPECT_FALSE(partialNotice.isEmpty());

    letTheCatchUpWrite();
    // No text was typed since the first signal, so this second one comes from a search the view
    // model started by itself.
    ASSERT_TRUE(finished.wait(60000)) << "searched again without an edit";
    EXPECT_FALSE(viewModel->isIndexPartial());
    EXPECT_EQ(viewModel->lexicalResults().size(), 2u);
    EXPECT_NE(viewModel->notice(), partialNotice);
    EXPECT_EQ(viewModel->queryText(), QStringLiteral("resume"));
}

// An edit while the index catches up searches its own text once; the text
// searched before is not searched again, and a view model that goes while it
// waits is never touched.
TEST_F(SearchDuringCatchUp, AnEditOrTheViewModelGoingEndsTheWait)
{
    auto viewModel = makeViewModel();
    QSignalSpy finished(viewModel.get(), &SearchViewModel::searchFinished);
    type(*viewModel, QStringLiteral("resume"));
    ASSERT_TRUE(finished.wait(10000));
    type(*viewModel, QStringLiteral(" "));
    EXPECT_FALSE(viewModel->isIndexPartial()) << "a blank query shows the empty card";
    EXPECT_EQ(viewModel->content(), SearchViewModel::Content::EmptyQuery);

    auto leaving = makeViewModel();
    QSignalSpy leavingFinished(leaving.get(), &SearchViewModel::searchFinished);
    type(*leaving, QStringLiteral("budget"));
    ASSERT_TRUE(leavingFinished.wait(10000));
    leaving.reset();

    letTheCatchUpWrite();
    // Waits for the whole catch-up, so that both view models' waits would have ended by now if
    // they were still pending.
    runTask(std::move(*catchingUp), 60s);
    catchingUp.reset();
    runTask(pause(200));
    // The one signal is from the first search for "resume".
    EXPECT_EQ(finished.count(), 1) << "the blank field searches nothing";
    EXPECT_TRUE(viewModel->lexicalResults().empty());
}

TEST(SearchViewModelTokens, SplitAtSpacesAndPunctuation)
{
    // Words of one character are dropped, so "don't" gives "don" without the "t" and "a b c" gives
    // nothing, while "q3" is long enough. Words are lowercased and repeats are kept: "Road-Map
    // ROAD" gives "road" twice. The plus signs stay in "x++", but the "#" before "tags" splits
    // off.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("Q3 road-map: don't wait!"),
         {QStringLiteral("q3"), QStringLiteral("road"), QStringLiteral("map"), QStringLiteral("don"),
          QStringLiteral("wait")}},
        {QStringLiteral("a b c"), {}},
        {QStringLiteral("Road-Map ROAD"), {QStringLiteral("road"), QStringLiteral("map"), QStringLiteral("road")}},
        {QStringLiteral("x++ and #tags"), {QStringLiteral("x++"), QStringLiteral("and"), QStringLiteral("tags")}},
        {QStringLiteral("É é"), {}},
    };
    for (const auto &[query, tokens] : cases)
        EXPECT_EQ(SearchViewModel::tokenize(query), tokens) << query.toStdString();
}

} // namespace
} // namespace Corvane
