/*
 * Drives the prewarm coordinator through skipping, loading, sharing, releasing and failing, with
 * real pipeline loads from random-weight model folders. A launch prewarm asks a clock for the age
 * of the last transcript and a lookup for the default model; a post-install prewarm is handed its
 * model directly. A loaded pipeline is held by the coordinator and given out by folder URL until
 * it is released. Results are checked three ways: by the returned outcome, by the captured log
 * lines and by the count of pipeline loads.
 */
#include "Platform/Speech/FileSpeechAudioSource.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/Contracts/EventStreamReader.h"
#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/OnDevice/OnDeviceTestSupport.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"

#include <QDir>
#include <QFile>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Counts how often the coordinator asks.
class CountingClock final : public RecencyClock
{
public:
    // The fixed answer lets a test choose the age; the call count shows whether the coordinator
    // got as far as asking.
    explicit CountingClock(int days)
        : days(days)
    {
    }
    QCoro::Task<int> daysSinceLastTranscribe() override
    {
        ++calls;
        co_return days;
    }
    int days;
    int calls = 0;
};

class CountingLookup final : public DefaultModelLookup
{
public:
    // An empty optional plays a host with no default model installed.
    explicit CountingLookup(std::optional<PrewarmModelHandle> handle)
        : handle(std::move(handle))
    {
    }
    QCoro::Task<std::optional<PrewarmModelHandle>> defaultModelHandle() override
    {
        ++calls;
        // Returns a copy of the member, so the same lookup can answer again.
        co_return handle;
    }
    // Public because the failure test also passes this handle straight to the post-install call.
    std::optional<PrewarmModelHandle> handle;
    int calls = 0;
};

// Passes the processor, memory and switch gates, so a test that uses these two values is decided
// by something else.
const HardwareSnapshot kCapable{32, true};
const PrewarmSettings kOn{true};

class WhisperPrewarmCoordinatorTest : public OnDeviceEngineTest
{
protected:
    // The default variant matches the model folder that the base fixture's SetUp creates.
    PrewarmModelHandle handleFor(const QString &modelFolder, const QString &variant = QStringLiteral("tiny.en")) const
    {
        return {QUrl::fromLocalFile(modelFolder), variant};
    }
    // One decoding thread, as in the other engine tests.
    static WhisperPrewarmCoordinator::PipelineLoader singleThreadLoader()
    {
        // The configuration arrives by value, so lowering the thread count changes this load's
        // copy alone before it is moved on.
        return [](SpeechPipelineConfig config) {
            config.threadCount = 1;
            return SpeechPipeline::load(std::move(config));
        };
    }
};

} // namespace

TEST_F(WhisperPrewarmCoordinatorTest, SkipsAreLoggedWithTheirReason)
{
    struct Case
    {
        const char *name;
        HardwareSnapshot hardware;
        PrewarmSettings settings;
        int days;
        bool modelInstalled;
        PrewarmSkipReason reason;
        QString line;
    };
    // Each row breaks a single condition and leaves the others passing, so the reason found can
    // come from that condition alone. The 8 GB row, for example, has a capable processor, the
    // switch on, a one-day age and an installed model.
    const std::vector<Case> cases = {
        {"switched off",
         kCapable,
         {false},
         1,
         true,
         PrewarmSkipReason::userDisabled,
         QStringLiteral("Prewarm skipped: userDisabled")},
        {"8 GB", {8, true}, kOn, 1, true, PrewarmSkipReason::lowMemory, QStringLiteral("Prewarm skipped: lowMemory")},
        {"not used for 31 days", kCapable, kOn, 31, true, PrewarmSkipReason::staleness,
         QStringLiteral("Prewarm skipped: staleness")},
        {"no default model", kCapable, kOn, 1, false, PrewarmSkipReason::noDefaultModel,
         QStringLiteral("Prewarm skipped: no default model installed")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each row: the comparison below takes the whole list of skip lines,
        // and one left from an earlier row would break it.
        LogCapture logs;
        WhisperPrewarmCoordinator coordinator(singleThreadLoader());
        CountingClock clock(c.days);
        // Where a model counts as installed, its folder is a loadable one, so a gate that let the
        // row through would lead to a real load and not to a skip.
        CountingLookup lookup(c.modelInstalled ? std::optional(handleFor(folder)) : std::nullopt);
        const auto outcome = runTask(coordinator.prewarmIfEligible(lookup, clock, c.hardware, c.settings));
        EXPECT_EQ(outcome, PrewarmOutcome{PrewarmOutcome::SkippedDueTo{c.reason}});
        // Comparing the full list checks the exact wording and also that the skip was logged once.
        EXPECT_EQ(logs.linesContaining(QStringLiteral("Prewarm skipped")), QStringList{c.line});
        EXPECT_FALSE(coordinator.isPrewarmed());
    }
}

TEST_F(WhisperPrewarmCoordinatorTest, APrewarmedPipelineIsSharedWithTheEnginesWithoutASecondLoad)
{
    LogCapture logs;
    WhisperPrewarmCoordinator coordinator(singleThreadLoader());
    // A host without any transcript is eligible, so this launch prewarm goes on to load.
    CountingClock clock(RecencyClock::noTranscript);
    CountingLookup lookup(handleFor(folder));
    // Taken before the first load, because the counter belongs to the class and not to this
    // coordinator. Later checks look at the difference: one load for the prewarm and none after
    // it.
    const int loads = SpeechPipeline::loadCount();
    const auto outcome = runTask(coordinator.prewarmIfEligible(lookup, clock, kCapable, kOn), 30s);
    // Stops the test here, since everything below needs the held pipeline.
    ASSERT_NE(outcome.as<PrewarmOutcome::Success>(), nullptr) << outcome.text().toStdString();
    EXPECT_EQ(SpeechPipeline::loadCount(), loads + 1);
    EXPECT_EQ(logs.linesContaining(QStringLiteral("Speech pipeline prewarm: success in ")).size(), 1);
    EXPECT_EQ(logs.linesContaining(QStringLiteral("variant=tiny.en")).size(), 1);

    // Handed out for the same folder only, as often as asked.
    const QUrl folderURL = QUrl::fromLocalFile(folder);
    const auto first = coordinator.prewarmedKit(folderURL);
    const auto second = coordinator.prewarmedKit(folderURL);
    ASSERT_TRUE(first && second);
    // The same kit both times shows that asking neither uses up the held pipeline nor makes
    // another.
    EXPECT_EQ(first->kit, second->kit);
    EXPECT_TRUE(coordinator.isPrewarmed());
    EXPECT_EQ(coordinator.prewarmedKit(QUrl::fromLocalFile(dir.filePath(QStringLiteral("small.en")))), std::nullopt);

    // Both engines adopt it: transcribing and streaming load nothing more.
    const QString wav = spoken(QStringLiteral("hello world"));
    LocalWhisperTranscriptionEngine batch(folderURL, QStringLiteral("tiny.en"), first);
    // The weights are random, so the text means nothing; the test asks only that the run ends with
    // a completed event.
    EXPECT_EQ(readAll(batch.transcribe(QUrl::fromLocalFile(wav), std::nullopt), 60s).back().kind(),
              TranscriptionEvent::Kind::Completed);
    LocalWhisperStreamingEngine live(folderURL, QStringLiteral("tiny.en"),
                                     std::make_shared<FileSpeechAudioSource>(wav, 0), second);
    auto liveRun = live.startStreaming(std::nullopt);
    // The predicate accepts the first event, so reading ends there and the list holds just the
    // started event.
    EXPECT_EQ(readUntil(liveRun, [](const TranscriptionEvent &) { return true; }),
              QList<TranscriptionEvent>{TranscriptionEvent::started()});
    runTask(live.stop(), 30s);
    // Still one load in total, after the prewarm, a full batch run and a live start.
    EXPECT_EQ(SpeechPipeline::loadCount(), loads + 1);

    // While warm, nothing is asked or loaded again.
    clock.calls = lookup.calls = 0;
    // The held pipeline is noticed before the gates are consulted. With both counters set to zero
    // above, a sum of zero means neither the clock nor the lookup was asked.
    EXPECT_EQ(runTask(coordinator.prewarmIfEligible(lookup, clock, kCapable, kOn)),
              PrewarmOutcome{PrewarmOutcome::AlreadyWarm{}});
    EXPECT_EQ(clock.calls + lookup.calls, 0);

    // Released: nothing handed out, the engines keep theirs, a second release is silent.
    coordinator.releasePrewarmedModel();
    coordinator.releasePrewarmedModel();
    EXPECT_FALSE(coordinator.isPrewarmed());
    EXPECT_EQ(coordinator.prewarmedKit(folderURL), std::nullopt);
    // The engine shares ownership of the kit, so a release drops the coordinator's hold and leaves
    // the engine's pipeline in place.
    EXPECT_EQ(batch.pipeline(), first->kit);
    EXPECT_EQ(logs.linesContaining(QStringLiteral("Prewarmed model released")).size(), 1);
}

TEST_F(WhisperPrewarmCoordinatorTest, AfterAnInstallTheNewModelLoadsUnlessOneIsHeld)
{
    LogCapture logs;
    WhisperPrewarmCoordinator coordinator(singleThreadLoader());
    // No recency test: a host whose last transcript is a year old still loads.
    const auto outcome = runTask(coordinator.prewarmAfterInstall(handleFor(folder), kCapable, kOn), 30s);
    ASSERT_NE(outcome.as<PrewarmOutcome::Success>(), nullptr) << outcome.text().toStdString();
    EXPECT_EQ(
        logs.linesContaining(QStringLiteral("Speech pipeline post-install prewarm: success for tiny.en in ")).size(),
        1);

    // Model B installed while A is held: A stays, B is not loaded.
    const QString other = makeWhisperTestModelFolder(dir.path(), QStringLiteral("small.en"));
    // The second folder holds a loadable model too, so the outcome comes from the model already
    // held and not from a failed load.
    EXPECT_EQ(runTask(coordinator.prewarmAfterInstall(handleFor(other, QStringLiteral("small.en")), kCapable, kOn)),
              PrewarmOutcome{PrewarmOutcome::AlreadyWarm{}});
    EXPECT_EQ(coordinator.prewarmedKit(QUrl::fromLocalFile(other)), std::nullopt);
    EXPECT_TRUE(coordinator.prewarmedKit(QUrl::fromLocalFile(folder)));

    // Switched off after a release: skipped with its own line.
    coordinator.releasePrewarmedModel();
    // The release above comes first so that a held model cannot decide the outcome; with the
    // switch off, the call must end as a skip.
    EXPECT_EQ(runTask(coordinator.prewarmAfterInstall(handleFor(folder), kCapable, {false})),
              PrewarmOutcome{PrewarmOutcome::SkippedDueTo{PrewarmSkipReason::userDisabled}});
    EXPECT_EQ(logs.linesContaining(QStringLiteral("Post-install prewarm skipped: userDisabled")).size(), 1);
}

TEST_F(WhisperPrewarmCoordinatorTest, AFailedLoadHoldsNothingAndRechecksTheFolder)
{
    // The variant folder is there, its weights file is not a model.
    const QString broken = dir.filePath(QStringLiteral("medium.en"));
    QDir().mkpath(broken);
    QFile weights(QDir(broken).filePath(QStringLiteral("ggml-medium.en.bin")));
    ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
    weights.write("not a model at all");
    // Closing writes the buffered bytes to disk; until then the loader could find an empty file.
    weights.close();

    struct Case
    {
        const char *name;
        bool launch;
        QString failedLine;
        QString context;
    };
    // Both ways of starting a prewarm must fail alike and differ only in their log wording, which
    // tells a maintainer which one ran.
    const std::vector<Case> cases = {
        {"launch", true, QStringLiteral("Prewarm: speech pipeline load failed — "), QStringLiteral("prewarm")},
        {"after an install", false, QStringLiteral("Post-install prewarm: speech pipeline load failed — "),
         QStringLiteral("post-install prewarm")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        WhisperPrewarmCoordinator coordinator(singleThreadLoader());
        CountingClock clock(1);
        CountingLookup lookup(handleFor(broken, QStringLiteral("medium.en")));
        // The launch path obtains the broken model's handle by asking the lookup, the install path
        // receives the same handle as an argument.
        const auto outcome = c.launch ? runTask(coordinator.prewarmIfEligible(lookup, clock, kCapable, kOn), 30s)
                                      : runTask(coordinator.prewarmAfterInstall(*lookup.handle, kCapable, kOn), 30s);
        const auto *failed = outcome.as<PrewarmOutcome::Failed>();
        ASSERT_NE(failed, nullptr) << outcome.text().toStdString();
        EXPECT_EQ(failed->error.code, PrewarmError::Code::engineLoadFailed);
        EXPECT_FALSE(failed->error.message.isEmpty());
        EXPECT_FALSE(coordinator.isPrewarmed());
        EXPECT_EQ(logs.linesContaining(c.failedLine).size(), 1);
        // After a failure the folder is checked again and the result logged under the name of the
        // path that failed, here "prewarm" or "post-install prewarm".
        EXPECT_EQ(
            logs.linesContaining(QStringLiteral("[DIAG-models] %1 post-failure revalidate").arg(c.context)).size(), 1);
        // The recheck must find fault with the folder, whose weights file holds only a short line
        // of text.
        EXPECT_FALSE(logs.linesContaining(QStringLiteral("Integrity check failed")).isEmpty());
    }
}

TEST(WhisperPrewarmCoordinatorFormatTest, ElapsedTimeHasOneDecimal)
{
    // The value is rounded, not cut: 12.34 becomes 12.3, while 0.05 becomes 0.1 and not 0.0.
    EXPECT_EQ(WhisperPrewarmCoordinator::formatElapsed(12.34), QStringLiteral("12.3s"));
    EXPECT_EQ(WhisperPrewarmCoordinator::formatElapsed(0.05), QStringLiteral("0.1s"));
}
