// The background install of the streaming model against a loopback model hub,
// with a real installed-model index and the real downloader.
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Transcription/SpeechModels/LocalWhisperModelCatalog.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/StoredModelStore.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"

#include "ModelFiles.h"
#include "support/HttpTestServer.h"
#include "support/ModelHubAnswer.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include "Platform/Http/HttpSession.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using State = StreamingModelPrefetchState;

namespace {

// googletest builds a new fixture object for every test, so each one starts with its own temp
// folder, hub, model index and analytics recorder. The members depend on their order: dir comes
// first because the defaults file, the model root and the SQLite file take their paths from it,
// and it is destroyed last, after the objects that use those files.
class StreamingModelPrefetcherTest : public ::testing::Test
{
protected:
    TempDir dir;
    HttpTestServer hub;
    // The session comes from the downloader's own factory and is handed to the catalog as well, so
    // listing and downloading run over one configuration.
    std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    QUrl root = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Models")));
    // Must stay above store, which is built from this container's main context.
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite")))};
    StoredModelStore store{container.mainContext(), root};
    // Held by pointer because both are built in SetUp, once the hub is listening and its URL can
    // be passed on.
    std::unique_ptr<LocalWhisperModelCatalog> catalog;
    std::unique_ptr<LocalWhisperModelDownloader> downloader;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    // Filled by the callback that makePrefetcher installs. It stays empty unless a prefetcher asks
    // for a prewarm.
    QList<PrewarmModelHandle> prewarms;

    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs with a null
        // catalog or downloader.
        ASSERT_TRUE(hub.listen());
        // The brace levels matter: the innermost pair is a key and its value, the braces round it
        // make an object, and the next ones make the array that holds this one object.
        hub.route("GET", "/api/models/ggerganov/whisper.cpp",
                  HttpReply::json(nlohmann::ordered_json{{"siblings", {{{"rfilename", "ggml-small.en.bin"}}}}}));
        hub.route("GET", "/api/models/distil-whisper/distil-large-v3-ggml",
                  HttpReply::json(nlohmann::ordered_json{{"siblings", nlohmann::ordered_json::array()}}));
        catalog = std::make_unique<LocalWhisperModelCatalog>(network, hub.url());
        downloader = std::make_unique<LocalWhisperModelDownloader>(network, hub.url(), root);
    }

    // Sets the hub's answer for the model file itself. A test calls it again to change that answer
    // between two runs.
    void serveModel(HttpReply reply)
    {
        hub.route("GET", "/ggerganov/whisper.cpp/resolve/main/ggml-small.en.bin", hashedHubFile(reply));
    }

    // Each call gives a prefetcher with a state of its own over the shared store, downloader and
    // defaults, so a second one sees what the first has installed. The callback captures the
    // fixture, so the prefetcher must not outlive it; the tests keep it in a local variable.
    std::unique_ptr<StreamingModelPrefetcher> makePrefetcher(bool capable = true)
    {
        return std::make_unique<StreamingModelPrefetcher>(StreamingModelPrefetcher::Services{
            store, *downloader, *catalog, defaults, analytics, capable, ChipFamily::capable,
            [this](const PrewarmModelHandle &handle) { prewarms.append(handle); }});
    }

    // Runs start() and waits until the background work has ended.
    void startAndWait(StreamingModelPrefetcher &prefetcher)
    {
        prefetcher.start();
        // This relies on start() raising isRunning() before it returns; otherwise the wait would
        // end at once. A failed ASSERT leaves just this helper, and the calling test goes on to
        // its own checks.
        ASSERT_TRUE(waitUntil([&] { return !prefetcher.isRunning(); }, 30s));
    }

    // Reads the variants from the model index rather than from the folder, so it shows what was
    // registered and not merely what was downloaded.
    QStringList installedVariants()
    {
        QStringList out;
        for (const auto &row : runTask(store.installedModels()))
            out.append(row->variantID());
        return out;
    }
};

} // namespace

TEST_F(StreamingModelPrefetcherTest, DownloadsRegistersAndPrewarmsTheStreamingModel)
{
    // 256 KiB in pieces of 64 KiB makes four pieces with pauses between them, which gives the
    // downloading state time to show up in the recorded states.
    serveModel(HttpReply::trickle(fakeGgmlBytes(256 * 1024), 64 * 1024, 40ms));
    auto prefetcher = makePrefetcher();
    QList<State::Kind> seen;
    // Connected before the start, because the first state expected in the list is preparing.
    QObject::connect(prefetcher.get(), &StreamingModelPrefetcher::stateChanged,
                     [&] { seen.append(prefetcher->state().kind); });
    startAndWait(*prefetcher);

    const QString small = QStringLiteral("openai_whisper-small.en");
    EXPECT_EQ(prefetcher->state(), State::completed(small));
    EXPECT_EQ(seen.front(), State::Kind::preparing);
    EXPECT_TRUE(seen.contains(State::Kind::downloading));
    EXPECT_EQ(installedVariants(), QStringList{small});
    // Fatal on a wrong count, since the next lines read the first element.
    ASSERT_EQ(prewarms.size(), 1);
    EXPECT_EQ(prewarms.front().variantID, small);
    // The folder passed to the prewarm must already hold a complete model, so the prewarm may not
    // come before the files are in place.
    EXPECT_TRUE(ModelIntegrity::validate(prewarms.front().folderURL).valid);
    const auto started = analytics->single(QStringLiteral("live_captions_streaming_model_prefetch_started"));
    ASSERT_TRUE(started);
    // The expected size is looked up in the catalog and not taken from the 256 KiB the hub served,
    // so the event has to report the catalog's figure.
    const auto entry = std::find_if(curatedCatalog().begin(), curatedCatalog().end(),
                                    [&](const auto &e) { return e.variantID == small; });
    EXPECT_EQ(started->properties.at(QStringLiteral("size_mb")), AnalyticsValue(qint64(entry->sizeMB)))
        << "the size is the catalog entry's";
    EXPECT_EQ(analytics->names().last(), QStringLiteral("live_captions_streaming_model_prefetch_completed"));

    // Final: a second start does nothing.
    LogCapture logs;
    // The capture is opened after the first run, so the one expected line can come from this call
    // alone.
    prefetcher->start();
    EXPECT_FALSE(prefetcher->isRunning());
    EXPECT_EQ(logs.linesContaining(QStringLiteral("start() ignored")).size(), 1);

    // Run again in a fresh prefetcher: the model is there now.
    auto again = makePrefetcher();
    // The fresh prefetcher has not reached a final state, so its start is accepted. The skip then
    // comes from the model index, which the first run filled.
    startAndWait(*again);
    EXPECT_EQ(again->state(), State::skipped(State::SkipReason::alreadyInstalled));
}

// Every row ends without an installed model, which is why the rows can share one store and still
// expect an empty index each time.
TEST_F(StreamingModelPrefetcherTest, EveryOtherOutcomeIsRecordedAndStops)
{
    // An unset reply leaves the hub's model route alone. For the failed row the state serves for
    // its kind only, because the failure text is not fixed here.
    struct Case
    {
        const char *name;
        bool capable;
        QString stored;
        std::optional<HttpReply> reply;
        State state;
        QString event;
        AnalyticsProperties properties;
    };
    const QString small = QStringLiteral("openai_whisper-small.en");
    const std::vector<Case> cases = {
        {"host cannot run the engine",
         false,
         {},
         std::nullopt,
         State::skipped(State::SkipReason::unsupportedHost),
         QStringLiteral("live_captions_streaming_model_prefetch_skipped"),
         {{QStringLiteral("reason"), QStringLiteral("unsupportedHost")}}},
        {"the catalog lacks the variant",
         true,
         QStringLiteral("openai_whisper-nonesuch"),
         std::nullopt,
         State::skipped(State::SkipReason::catalogMissingVariant),
         QStringLiteral("live_captions_streaming_model_prefetch_skipped"),
         {{QStringLiteral("reason"), QStringLiteral("catalogMissingVariant")},
          {QStringLiteral("variant_id"), QStringLiteral("openai_whisper-nonesuch")}}},
        {"the hub answers 500",
         true,
         {},
         HttpReply::text(500, "boom"),
         State::failed({}),
         QStringLiteral("live_captions_streaming_model_prefetch_failed"),
         {{QStringLiteral("variant_id"), small}, {QStringLiteral("error_kind"), QStringLiteral("unknown")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        analytics->clear();
        prewarms.clear();
        // The reset matters after the second row: without it the third row would still ask for the
        // nonesuch variant and be skipped before it reached the hub.
        if (c.stored.isEmpty())
            defaults.reset(LiveCaptionsSettings::streamingModel);
        else
            defaults.setValue(LiveCaptionsSettings::streamingModel, c.stored);
        if (c.reply)
            serveModel(*c.reply);
        auto prefetcher = makePrefetcher(c.capable);
        QList<State::Kind> seen;
        QObject::connect(prefetcher.get(), &StreamingModelPrefetcher::stateChanged,
                         [&] { seen.append(prefetcher->state().kind); });
        startAndWait(*prefetcher);
        EXPECT_EQ(prefetcher->state().kind, c.state.kind);
        if (c.state.kind == State::Kind::skipped) {
            // The whole state is compared, so the skip reason has to match as well as the kind.
            EXPECT_EQ(prefetcher->state(), c.state);
        } else {
            EXPECT_FALSE(prefetcher->state().failure.isEmpty());
        }
        // Shows the order of the checks. An incapable host is turned away before preparing is
        // announced, while a variant missing from the catalog is noticed after it.
        EXPECT_EQ(seen.contains(State::Kind::preparing), c.capable);
        const auto event = analytics->single(c.event);
        ASSERT_TRUE(event) << analytics->names().join(u',').toStdString();
        // The expected error kind is computed from the failure text in the state, so the event and
        // the state have to describe the same failure.
        if (c.state.kind == State::Kind::failed) {
            EXPECT_EQ(event->properties.at(QStringLiteral("variant_id")),
                      c.properties.at(QStringLiteral("variant_id")));
            EXPECT_EQ(event->properties.at(QStringLiteral("error_kind")),
                      AnalyticsValue(StreamingModelPrefetcher::errorKind(prefetcher->state().failure)));
        } else {
            EXPECT_EQ(event->properties, c.properties);
        }
        EXPECT_TRUE(prewarms.isEmpty());
        EXPECT_TRUE(installedVariants().isEmpty());
        // Skipped and failed are both final, unlike a cancelled download, which goes back to idle.
        prefetcher->start();
        EXPECT_FALSE(prefetcher->isRunning()) << "final states refuse a new start";
    }
}

TEST_F(StreamingModelPrefetcherTest, ACancelledDownloadReturnsToIdleAndCanStartAgain)
{
    // 1 MiB in pieces of 16 KiB is 64 pieces, about six seconds at 100 ms each, so the cancel
    // arrives while the transfer is still going.
    serveModel(HttpReply::trickle(fakeGgmlBytes(1024 * 1024), 16 * 1024, 100ms));
    auto prefetcher = makePrefetcher();
    prefetcher->start();
    // The cancel goes to the downloader by variant, so the test first waits until a download is
    // under way.
    ASSERT_TRUE(waitUntil([&] { return prefetcher->state().kind == State::Kind::downloading; }, 10s));
    downloader->cancel(QStringLiteral("openai_whisper-small.en"));
    ASSERT_TRUE(waitUntil([&] { return !prefetcher->isRunning(); }, 10s));
    // Idle rather than failed is what lets the same prefetcher start again below.
    EXPECT_EQ(prefetcher->state(), State::idle());
    EXPECT_TRUE(analytics->named(QStringLiteral("live_captions_streaming_model_prefetch_failed")).isEmpty());

    // A smaller and quicker answer, two pieces of 64 KiB, lets the second run finish soon.
    serveModel(HttpReply::trickle(fakeGgmlBytes(128 * 1024), 64 * 1024, 10ms));
    startAndWait(*prefetcher);
    EXPECT_EQ(prefetcher->state(), State::completed(QStringLiteral("openai_whisper-small.en")));
}

TEST(StreamingModelPrefetcherErrorKind, BucketsFailureTexts)
{
    // Letter case does not matter: both spellings of over-cap land in one bucket. Where a text
    // fits two buckets the order decides, so "cancelled after network loss" counts as cancelled
    // and not as network. A text that fits no bucket, such as "HTTP 500", is unknown.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"over-cap", "over_cap"},
        {"OVER-CAP", "over_cap"},
        {"The download was cancelled", "cancelled"},
        {"cancelled after network loss", "cancelled"},
        {"The network connection was lost.", "network"},
        {"No Internet", "network"},
        {"No space left on device", "disk"},
        {"Disk full", "disk"},
        {"no such file or directory", "disk"},
        {"HTTP 500", "unknown"},
        {"", "unknown"},
    };
    for (const auto &[text, kind] : cases) {
        EXPECT_EQ(StreamingModelPrefetcher::errorKind(QString::fromUtf8(text)), QString::fromUtf8(kind)) << text;
    }
}
