#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Corvane/Screens/Search/SearchViewModel.h"
#include "Platform/Embeddings/EmbeddingError.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "SearchTestSupport.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QElapsedTimer>
#include <QSignalSpy>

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
    int dimensionCount() const override { return HashedNgramEmbeddingProvider::kDimensions; }
    QString modelVersion() const override { return HashedNgramEmbeddingProvider::version(); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<std::vector<float>> embed(QString text) override
    {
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
        container = openSearchStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
        indexer = std::make_unique<SearchIndexer>(*container);
        library = SeededLibrary::seed(container->mainContext());
        EmbeddingService indexing(std::make_shared<HashedNgramEmbeddingProvider>(), container->mainContext());
        runTask(indexing.indexSegments(indexing.allSegments()));
    }

    std::unique_ptr<SearchViewModel> makeViewModel(std::shared_ptr<CountingEmbeddingProvider> provider)
    {
        embeddings = std::make_unique<EmbeddingService>(provider, container->mainContext());
        return std::make_unique<SearchViewModel>(*embeddings, container->mainContext());
    }

    static void type(SearchViewModel &viewModel, const QString &text)
    {
        viewModel.setQueryText(text);
        viewModel.scheduleSearch();
    }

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
        clock.restart();
        type(*viewModel, text);
        runTask(pause(100));
    }
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(provider->calls, 1);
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
    type(*viewModel, QStringLiteral("budget"));
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_TRUE(viewModel->hasSearched());

    type(*viewModel, QStringLiteral(" \n "));
    EXPECT_TRUE(viewModel->semanticResults().empty());
    EXPECT_TRUE(viewModel->lexicalResults().empty());
    EXPECT_FALSE(viewModel->hasSearched());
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
    EXPECT_EQ(viewModel->displayLexicalResults().size(), 1u);
    EXPECT_TRUE(logs.contains(QStringLiteral("semantic search failed")));
}

TEST_F(SearchViewModelTest, ADestroyedViewModelNeverSearches)
{
    auto provider = std::make_shared<CountingEmbeddingProvider>();
    {
        auto viewModel = makeViewModel(provider);
        type(*viewModel, QStringLiteral("budget"));
    }
    runTask(pause(450));
    EXPECT_EQ(provider->calls, 0);
}

TEST(SearchViewModelTokens, SplitAtSpacesAndPunctuation)
{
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
