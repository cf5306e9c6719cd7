// The search pane over a real SQLite library file and the app's own
// embedding: the setting for indexing new transcripts, the model label, the
// counts, and the rebuild in chunks of 200 with its progress, Cancel, a
// library with nothing to index, embeddings and saves that fail (counted and
// shown, the progress never reaching the end over them), and the view model
// destroyed while a rebuild runs.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Screens/SearchIndex/SearchSettingsViewModel.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The app's own embedding (computed on a worker, as the app's is), failing
// for texts that name "unembeddable".
class SometimesFailingEmbedding final : public EmbeddingProvider
{
public:
    // The size and version come from the app's provider, so vectors have the length its model name
    // promises and the model label reads as it would in the app.
    int dimensionCount() const override { return HashedNgramEmbeddingProvider::kDimensions; }
    QString modelVersion() const override { return HashedNgramEmbeddingProvider::version(); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<std::vector<float>> embed(QString text) override { co_return vectorOf(text); }
    // Hands out a plain function that needs no provider object. It is the one embed() calls too,
    // so a refused text throws the same error by either route.
    Computation computation() const override { return &vectorOf; }

private:
    static std::vector<float> vectorOf(const QString &text)
    {
        // Looks for the word anywhere in the text, so a seeded text such as "an unembeddable
        // remark 7" is refused while its neighbours go through.
        if (text.contains(QLatin1String("unembeddable")))
            throw std::runtime_error("the model refused this text");
        return HashedNgramEmbeddingProvider::vectorOf(text);
    }
};

class SearchSettingsScreen : public ::testing::Test
{
protected:
    ModelContext &context() { return container.mainContext(); }

    // Adds one transcript with the given number of segments and saves it. The index is appended to
    // each text, so no two segments of a transcript are equal. Calls add up: seeding 150 and then
    // 60 leaves 210 segments in two transcripts.
    void seed(int segments, const QString &text = QStringLiteral("the budget review moves to Friday"))
    {
        QStringList texts;
        for (int i = 0; i < segments; ++i)
            texts << QStringLiteral("%1 %2").arg(text).arg(i);
        addTranscript(context(), QStringLiteral("Weekly"), texts);
        context().save();
    }

    // Each call builds a fresh pane over the same service and defaults, so a second one shows what
    // was really stored rather than what the first one remembers.
    std::unique_ptr<SearchSettingsViewModel> make()
    {
        return std::make_unique<SearchSettingsViewModel>(service, *defaults);
    }

    // Starts a rebuild and records the progress after every chunk.
    struct Run
    {
        std::vector<int> chunks;
        std::vector<double> progress;
    };
    // Runs one rebuild to its end, whether it finishes, is cancelled or fails, and returns what
    // was seen on the way. afterChunk gets the number of chunks so far, starting at 1, and runs
    // inside the signal, so what it does takes effect before the next chunk.
    Run rebuild(SearchSettingsViewModel &viewModel, std::function<void(int)> afterChunk = {})
    {
        Run run;
        // Only for this rebuild: the handler refers to this call's locals.
        const auto recording =
            QObject::connect(&viewModel, &SearchSettingsViewModel::chunkIndexed, &viewModel, [&](int size) {
                run.chunks.push_back(size);
                // Read while the signal is being handled, so each entry is the progress as it
                // stood right after that chunk and not the final value.
                run.progress.push_back(viewModel.reindexProgress());
                if (afterChunk)
                    afterChunk(int(run.chunks.size()));
            });
        viewModel.reindex();
        // The chunks need a running event loop, which the wait provides. A timeout is recorded as
        // a failure but still lets the handler be disconnected below.
        EXPECT_TRUE(waitUntil([&] { return !viewModel.isReindexing(); }, 60s));
        QObject::disconnect(recording);
        return run;
    }

    // The order of these members matters: the path needs the folder, the container needs the path,
    // and the service needs the provider and the container's context. Destruction runs the other
    // way, so the service goes before the store it reads.
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(path)};
    TestUserDefaults defaults;
    std::shared_ptr<EmbeddingProvider> provider = std::make_shared<SometimesFailingEmbedding>();
    EmbeddingService service{provider, context()};
};

} // namespace

TEST(SearchSettingsModelLabel, NamesKnownModelsAndShowsOthersAsTheyAre)
{
    // Both nl-embedding versions get one label, whatever follows the prefix. A version without a
    // label of its own is shown unchanged, and an empty one stays empty.
    const struct
    {
        const char *version;
        const char *label;
    } cases[] = {
        {"nl-embedding-en", "Apple NaturalLanguage · 512-dim"},
        {"nl-embedding-de-2", "Apple NaturalLanguage · 512-dim"},
        {"fake-hash-v1", "Demo (Fake) · 16-dim"},
        {"corvane-hashed-ngram-512-v1", "corvane-hashed-ngram-512-v1"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchSettingsViewModel::modelLabel(QString::fromUtf8(c.version)), QString::fromUtf8(c.label))
            << c.version;
}

TEST_F(SearchSettingsScreen, AutomaticIndexingIsOnUntilSwitchedOff)
{
    auto viewModel = make();
    // Nothing is stored yet, so the "on" read next is the default and not a saved choice.
    EXPECT_FALSE(defaults->contains(PipelineSettings::embeddingAutoIndex));
    EXPECT_TRUE(viewModel->autoIndexEnabled());
    QSignalSpy changed(viewModel.get(), &SearchSettingsViewModel::autoIndexChanged);
    viewModel->setAutoIndexEnabled(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(defaults->contains(PipelineSettings::embeddingAutoIndex));
    EXPECT_FALSE(defaults->value(PipelineSettings::embeddingAutoIndex));
    // A new view model over the same defaults reads "off", so the choice lives in the settings and
    // not in the first view model.
    EXPECT_FALSE(make()->autoIndexEnabled());
}

TEST_F(SearchSettingsScreen, AnEmptyLibraryShowsNoneAndSkipsTheRebuild)
{
    auto viewModel = make();
    EXPECT_EQ(viewModel->indexStatusText(), QStringLiteral("0 of 0"));
    EXPECT_EQ(viewModel->modelLabel(), HashedNgramEmbeddingProvider::version());
    LogCapture logs;
    QSignalSpy reindexing(viewModel.get(), &SearchSettingsViewModel::reindexingChanged);
    viewModel->reindex();
    EXPECT_FALSE(viewModel->isReindexing()) << "over at once";
    // The flag goes on and off again within the call, once for each signal, so a view bound to it
    // is told of both changes even though no chunk ran.
    EXPECT_EQ(reindexing.count(), 2);
    EXPECT_TRUE(logs.contains(QStringLiteral("Reindex skipped: vault has no segments.")));
}

TEST_F(SearchSettingsScreen, ARebuildGoesInChunksOfTwoHundred)
{
    const struct
    {
        // 450 leaves a short last chunk of 50, 200 must not be followed by an empty chunk, and 201
        // puts a single segment in a chunk of its own.
        int segments;
        std::vector<int> chunks;
    } cases[] = {
        {450, {200, 200, 50}},
        {200, {200}},
        {201, {200, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.segments);
        // The store and the service are shared by all the cases, so the transcripts of the case
        // before are removed first. Otherwise the "0 of n" below would count them too.
        for (const auto &transcript : context().fetch<Transcript>())
            context().deleteModel(transcript);
        context().save();
        seed(c.segments);
        auto viewModel = make();
        EXPECT_EQ(viewModel->indexStatusText(), QStringLiteral("0 of %1").arg(c.segments));
        const Run run = rebuild(*viewModel);
        EXPECT_EQ(run.chunks, c.chunks);
        // Stops here on a wrong number of chunks, since the loop below indexes the progress by the
        // expected chunks.
        ASSERT_EQ(run.progress.size(), c.chunks.size());
        int handed = 0;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            // The progress is the share of segments handed over so far: for 450 segments it reads
            // 200/450, then 400/450, then 1.
            handed += c.chunks[i];
            EXPECT_DOUBLE_EQ(run.progress[i], double(handed) / c.segments);
        }
        EXPECT_EQ(viewModel->indexStatusText(), QStringLiteral("%1 of %1").arg(c.segments));
        EXPECT_EQ(viewModel->failedSegmentCount(), 0);

        // A second rebuild adds nothing and deletes nothing.
        rebuild(*viewModel);
        EXPECT_EQ(viewModel->indexedSegmentCount(), c.segments);
    }
}

// The rebuild lists the library when it starts and reads each chunk when its
// turn comes: segments deleted in between are passed over, not failed.
TEST_F(SearchSettingsScreen, SegmentsDeletedDuringARebuildArePassedOver)
{
    // 250 and 150 segments make 400, exactly two full chunks. The list is fixed at the start, so
    // the second chunk still counts 200 and the progress still ends at 1, while the library
    // shrinks to 250.
    seed(250);
    QStringList texts;
    for (int i = 0; i < 150; ++i)
        texts << QStringLiteral("an aside %1").arg(i);
    const auto aside = addTranscript(context(), QStringLiteral("Aside"), texts);
    context().save();
    auto viewModel = make();
    EXPECT_EQ(viewModel->indexStatusText(), QStringLiteral("0 of 400"));
    const Run run = rebuild(*viewModel, [&](int chunk) {
        // Deletes from inside the first chunk's signal, which puts the change between the first
        // chunk and the reading of the second.
        if (chunk == 1) {
            context().deleteModel(aside);
            context().save();
        }
    });
    EXPECT_EQ(run.chunks, (std::vector<int>{200, 200}));
    EXPECT_DOUBLE_EQ(run.progress.back(), 1.0);
    EXPECT_EQ(viewModel->failedSegmentCount(), 0);
    EXPECT_EQ(viewModel->indexStatusText(), QStringLiteral("250 of 250"));
}

TEST_F(SearchSettingsScreen, CancelStopsBeforeTheNextChunkAndKeepsWhatWasSaved)
{
    seed(450);
    auto viewModel = make();
    const Run run = rebuild(*viewModel, [&](int chunk) {
        // Cancelled while the first chunk is being reported: its 200 embeddings are already saved
        // and stay, and the other 250 segments are never handed over.
        if (chunk == 1)
            viewModel->cancelReindex();
    });
    EXPECT_EQ(run.chunks, std::vector<int>{200});
    EXPECT_FALSE(viewModel->isReindexing());
    EXPECT_EQ(viewModel->indexStatusText(), QStringLiteral("200 of 450"));
}

TEST_F(SearchSettingsScreen, SegmentsThatCannotBeIndexedAreCountedAndNeverPassedOver)
{
    // 210 segments make chunks of 200 and 10, and 60 of the texts are refused. A refused text must
    // not take the rest of its chunk down with it: all 150 others have to end up indexed.
    seed(150);
    seed(60, QStringLiteral("an unembeddable remark"));
    auto viewModel = make();
    LogCapture logs;
    const Run run = rebuild(*viewModel);
    EXPECT_EQ(run.chunks, (std::vector<int>{200, 10}));
    EXPECT_EQ(viewModel->failedSegmentCount(), 60);
    EXPECT_DOUBLE_EQ(viewModel->reindexProgress(), 150.0 / 210.0) << "the failures are not counted as done";
    EXPECT_EQ(viewModel->indexStatusText(), QStringLiteral("150 of 210"));
    EXPECT_TRUE(logs.contains(QStringLiteral("Reindex left 60 segment(s) unindexed")));
}

TEST_F(SearchSettingsScreen, AChunkThatCannotBeSavedCountsAsFailed)
{
    seed(250);
    auto viewModel = make();
    {
        // Saving fails for as long as this object lives. Both chunks, 200 and 50, are still tried,
        // so the failures add up to 250. The block ends before the second rebuild, which must be
        // able to write.
        StoreWriteBlock fullDisk(path);
        rebuild(*viewModel);
        EXPECT_EQ(viewModel->failedSegmentCount(), 250);
        EXPECT_DOUBLE_EQ(viewModel->reindexProgress(), 0.0);
        EXPECT_EQ(viewModel->indexedSegmentCount(), 0);
    }
    // The embeddings the failed saves left pending are not counted as stored,
    // and the next rebuild stores them.
    rebuild(*viewModel);
    EXPECT_EQ(viewModel->indexStatusText(), QStringLiteral("250 of 250"));
    // The failures are counted per rebuild: the 250 of the run before are gone.
    EXPECT_EQ(viewModel->failedSegmentCount(), 0);
}

TEST_F(SearchSettingsScreen, DestroyedWhileARebuildRunsStopsIt)
{
    seed(450);
    auto viewModel = make();
    // Gone right after the first chunk, as when the settings window closes.
    QObject::connect(viewModel.get(), &SearchSettingsViewModel::chunkIndexed, viewModel.get(),
                     [&] { viewModel.reset(); });
    viewModel->reindex();
    EXPECT_TRUE(viewModel->isReindexing()) << "the chunks run from the event loop";
    // The handler resets this very variable, so null means the first chunk was reported and the
    // view model destroyed inside its own signal.
    ASSERT_TRUE(waitUntil([&] { return viewModel == nullptr; }, 30s));
    // Gives a chunk that was still queued the chance to run, so that the count below would show
    // it.
    drainEvents();
    // Asked of the service, since the view model that otherwise gives the count no longer exists.
    EXPECT_EQ(service.indexedCount(), 200) << "no chunk is handed over after the pane went";
}

TEST(SearchSettingsPane, InTheSettingsWindow)
{
    ScreenFixture fixture;
    // The settings window opens on the category stored here, so no click is needed to reach the
    // search pane.
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("search"));
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const QString name = scheme == ScreenFixture::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, scheme), nullptr);
        // The picture is taken only once the status line exists, so the pane has been built by
        // then.
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("searchIndexStatus")) != nullptr; }));
        fixture.grab(QStringLiteral("settings-search-900x600-") + name);
    }
}
