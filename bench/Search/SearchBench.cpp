// The search services over a large library in a real store file.
//
//   build/bench/Search/bench_search [--benchmark_filter=Lexical]
//
// The library: 1 000 transcripts of 1 000 segments (1 000 000 segments) of
// ten words each, drawn from a fixed 2 000-word vocabulary with a fixed
// seed; the first 100 000 segments are embedded with the hashed n-gram
// embedding. Building it takes a few minutes and is not measured. With
// CORVANE_BENCH_SEARCH_LIBRARY naming a folder, the library is built there
// once and reused by later runs (the store benches below add to it).
//
// BM_LexicalSearch: "contains" search (50 hits) for a rare word, a common
//   word, a two-word phrase, a word of middling frequency and a fragment
//   that no segment holds, each through a kept reader whose connection the
//   query before opened, as the search page reads as it is typed; the median
//   is the figure.
// BM_LexicalSearchFirstQuery: the same for the page's first query, which
//   opens the kept connection (its page cache cold).
// BM_LexicalSearchNewConnection: the same through a read connection opened
//   for each query on the calling thread, for comparison.
// BM_FullTextSearch: the full-text index for the first three (10 hits).
// BM_SemanticSearch: a semantic query (25 hits) over the 100 000 vectors,
//   and the first query of a new service, which reads them into memory.
// BM_StoreAndIndexTranscript: saving one new 1 000-segment transcript with
//   its search entries (folded text, full-text row) in the same transaction.
// BM_EmbedSegments: indexSegments() over 1 000 new segments.
// BM_SearchPage/0..4: the search page's view model for each query of
//   BM_LexicalSearch: the time from its 300 ms wait running out (the last
//   keystroke plus the wait) to both hit lists published for the page, the
//   semantic and the lexical search together (target < 100 ms). Its vectors
//   are read once before timing, as a page does on its first query.
// Counters: segments_per_s for the two indexing runs.

#include "Corvane/Screens/Search/SearchViewModel.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Store/KeptReader.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "support/RunTask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

constexpr int kTranscripts = 1000;
constexpr int kSegmentsPerTranscript = 1000;
constexpr int kEmbedded = 100000;

QStringList vocabulary()
{
    static const QStringList words = [] {
        QStringList list;
        std::mt19937 random(7);
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzéè");
        while (list.size() < 2000) {
            QString word;
            const int length = 3 + int(random() % 7);
            for (int i = 0; i < length; ++i)
                word.append(letters[int(random() % letters.size())]);
            list.append(word);
        }
        list[0] = QStringLiteral("budget");
        list[1] = QStringLiteral("review");
        return list;
    }();
    return words;
}

QString sentence(std::mt19937 &random)
{
    const QStringList &words = vocabulary();
    QStringList picked;
    for (int i = 0; i < 10; ++i) {
        // Zipf-like: low indexes are common words, high ones rare.
        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        picked.append(words[int(std::pow(u, 3.0) * (words.size() - 1))]);
    }
    return picked.join(QLatin1Char(' '));
}

std::shared_ptr<Transcript> addTranscript(ModelContext &context, std::mt19937 &random, int segments)
{
    auto transcript = Transcript::make();
    context.insert(transcript);
    for (int i = 0; i < segments; ++i) {
        auto segment = Segment::make(QUuid::createUuid(), i * 4.0, i * 4.0 + 4.0, sentence(random));
        context.insert(segment);
        segment->setTranscript(transcript);
    }
    return transcript;
}

struct Library
{
    QTemporaryDir temporary;
    QString folder;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<SearchIndexer> indexer;
    std::unique_ptr<EmbeddingService> embeddings;
    std::mt19937 random{42};
};

Library &library()
{
    // Destroyed at exit, which removes the store file (over a gigabyte).
    static Library instance;
    static Library *built = [] {
        auto *lib = &instance;
        lib->folder = qEnvironmentVariable("CORVANE_BENCH_SEARCH_LIBRARY", lib->temporary.path());
        QDir().mkpath(lib->folder);
        const QString path = QDir(lib->folder).filePath(QStringLiteral("Corvane.sqlite"));
        const bool built = QFileInfo::exists(path);
        lib->container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                          ModelConfiguration::file(path));
        lib->indexer = std::make_unique<SearchIndexer>(*lib->container);
        lib->embeddings = std::make_unique<EmbeddingService>(std::make_shared<HashedNgramEmbeddingProvider>(),
                                                             lib->container->mainContext());
        for (int t = 0; t < kTranscripts && !built; ++t) {
            // A context per transcript keeps the working set small.
            auto context = lib->container->makeContext();
            auto transcript = addTranscript(*context, lib->random, kSegmentsPerTranscript);
            context->save();
            if (t * kSegmentsPerTranscript < kEmbedded) {
                EmbeddingService embedding(std::make_shared<HashedNgramEmbeddingProvider>(), *context);
                runTask(embedding.indexSegments(transcript->segments()), 600s);
            }
        }
        return lib;
    }();
    return *built;
}

const std::vector<QString> &queries()
{
    static const std::vector<QString> list{vocabulary()[1990], QStringLiteral("budget"),
                                           QStringLiteral("budget review"), vocabulary()[40], QStringLiteral("qqxqq")};
    return list;
}

void BM_LexicalSearch(benchmark::State &state)
{
    auto &lib = library();
    const QString query = queries()[size_t(state.range(0))];
    ModelContext &context = lib.container->mainContext();
    // As the search page reads: through its kept reader, after the page's
    // first query opened the connection.
    KeptReader reader(*lib.container);
    const auto search = [&] {
        auto reading = reader.read(context, [query](ModelContext &kept) {
            return LexicalSearchService().search(query, kept, 50).size();
        });
        return runTask(std::move(reading));
    };
    size_t hits = search();
    for (auto _ : state)
        hits = search();
    state.SetLabel(query.toStdString());
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_LexicalSearch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_LexicalSearchFirstQuery(benchmark::State &state)
{
    auto &lib = library();
    const QString query = queries()[size_t(state.range(0))];
    ModelContext &context = lib.container->mainContext();
    KeptReader reader(*lib.container);
    size_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reader.release();
        state.ResumeTiming();
        auto reading = reader.read(context, [query](ModelContext &kept) {
            return LexicalSearchService().search(query, kept, 50).size();
        });
        hits = runTask(std::move(reading));
    }
    state.SetLabel(query.toStdString());
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_LexicalSearchFirstQuery)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_LexicalSearchNewConnection(benchmark::State &state)
{
    auto &lib = library();
    const QString query = queries()[size_t(state.range(0))];
    size_t hits = 0;
    for (auto _ : state) {
        const auto reader = lib.container->makeReadContext();
        hits = LexicalSearchService().search(query, *reader, 50).size();
    }
    state.SetLabel(query.toStdString());
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_LexicalSearchNewConnection)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_FullTextSearch(benchmark::State &state)
{
    auto &lib = library();
    const QString query = queries()[size_t(state.range(0))];
    size_t hits = 0;
    for (auto _ : state)
        hits = lib.indexer->searchTranscripts(query, 10).size();
    state.SetLabel(query.toStdString());
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_FullTextSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_SemanticSearch(benchmark::State &state)
{
    auto &lib = library();
    size_t hits = 0;
    for (auto _ : state)
        hits = runTask(lib.embeddings->query(QStringLiteral("budget review next quarter"), 25)).size();
    state.counters["hits"] = double(hits);
    state.counters["vectors"] = double(lib.embeddings->indexedCount());
}
BENCHMARK(BM_SemanticSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_SemanticSearchFirstQuery(benchmark::State &state)
{
    auto &lib = library();
    size_t hits = 0;
    for (auto _ : state) {
        EmbeddingService service(std::make_shared<HashedNgramEmbeddingProvider>(), lib.container->mainContext());
        hits = runTask(service.query(QStringLiteral("budget review next quarter"), 25)).size();
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_SemanticSearchFirstQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StoreAndIndexTranscript(benchmark::State &state)
{
    auto &lib = library();
    for (auto _ : state) {
        auto context = lib.container->makeContext();
        addTranscript(*context, lib.random, kSegmentsPerTranscript);
        context->save();
    }
    state.counters["segments_per_s"] = benchmark::Counter(double(state.iterations()) * kSegmentsPerTranscript,
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreAndIndexTranscript)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EmbedSegments(benchmark::State &state)
{
    auto &lib = library();
    for (auto _ : state) {
        state.PauseTiming();
        auto context = lib.container->makeContext();
        auto transcript = addTranscript(*context, lib.random, kSegmentsPerTranscript);
        context->save();
        EmbeddingService embedding(std::make_shared<HashedNgramEmbeddingProvider>(), *context);
        const auto segments = transcript->segments();
        state.ResumeTiming();
        runTask(embedding.indexSegments(segments), 600s);
    }
    state.counters["segments_per_s"] = benchmark::Counter(double(state.iterations()) * kSegmentsPerTranscript,
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmbedSegments)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchPage(benchmark::State &state)
{
    auto &lib = library();
    const QString query = queries()[size_t(state.range(0))];
    SearchViewModel page(*lib.embeddings, lib.container->mainContext());
    runTask(lib.embeddings->query(QStringLiteral("warm up"), 1));
    size_t hits = 0;
    for (auto _ : state) {
        page.setQueryText({});
        page.scheduleSearch();
        QEventLoop loop;
        QObject::connect(&page, &SearchViewModel::searchFinished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        page.setQueryText(query);
        page.scheduleSearch();
        loop.exec();
        const double afterWait = double(clock.nsecsElapsed()) / 1e9 - SearchViewModel::kDebounceMilliseconds / 1000.0;
        state.SetIterationTime(std::max(afterWait, 0.0));
        hits = page.semanticResults().size() + page.displayLexicalResults().size();
    }
    state.SetLabel(query.toStdString());
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_SearchPage)
    ->DenseRange(0, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace
