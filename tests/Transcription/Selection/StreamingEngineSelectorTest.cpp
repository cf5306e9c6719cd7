// Streaming engine choice over a real installed-model index (SQLite) and real
// model folders, and the chosen engine captioning espeak-ng speech played
// into a PulseAudio microphone.
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Speech/PulseSpeechAudioSource.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"
#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"
#include "Transcription/Selection/StreamingEngineSelector.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/ModelStoreError.h"
#include "Transcription/SpeechModels/StoredModelStore.h"
#include "Transcription/SpeechModels/StreamingDefaultModelLookup.h"

#include "support/LogCapture.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/WhisperTestModel.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// An index whose listing always throws; the other operations finish without doing anything.
class FailingModelStore final : public ModelStore
{
public:
    QCoro::Task<Rows> installedModels() override
    {
        // The co_return after the throw is never reached, but it makes this function a coroutine.
        // The exception is then stored in the task and comes out where the task is awaited, not
        // from the call itself.
        throw ModelStoreError::persistenceFailed(QStringLiteral("disk I/O error"));
        co_return Rows{};
    }
    QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &, const QUrl &) override
    {
        co_return std::shared_ptr<InstalledModel>();
    }
    QCoro::Task<> remove(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> setDefault(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> reconcile() override { co_return; }
};

// Looks the variant up in the curated catalog, and for an id that is not there builds a minimal
// entry with the id used twice, so that registering still works.
ModelCatalogEntry entryFor(const QString &variant)
{
    for (const auto &entry : curatedCatalog()) {
        if (entry.variantID == variant)
            return entry;
    }
    return {variant, variant, 1, {}, false};
}

// A model folder as the downloader leaves it: "<variant>/ggml-<short name>.bin".
QString modelFolder(const QString &root, const QString &variant, bool broken = false)
{
    // An empty path means that the model could not be made. It is passed on, and install() checks
    // for it.
    const QString folder = makeWhisperTestModelFolder(root, variant);
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    // value(0) gives an empty string when no .bin file is there. The rename below then fails and
    // the function returns an empty path.
    const QString bin = dir.entryList({QStringLiteral("*.bin")}).value(0);
    // remove() changes the string it is called on, hence the copy of `variant`. For example,
    // "openai_whisper-small.en" becomes "small.en" and the expected name "ggml-small.en.bin".
    const QString expected =
        QStringLiteral("ggml-%1.bin").arg(QString(variant).remove(QStringLiteral("openai_whisper-")));
    if (bin != expected && !dir.rename(bin, expected))
        return {};
    // The emptying comes after the rename, since it opens the file by its final name.
    if (broken)
        QFile(dir.filePath(expected)).resize(0);
    return folder;
}

class StreamingEngineSelectorTest : public ::testing::Test
{
protected:
    // Declaration order matters here: the container, `root` and the store are all built from
    // members above them, and destruction runs the other way, so the store goes before its
    // container and the folder goes last.
    TempDir dir;
    std::unique_ptr<ModelContainer> container = std::make_unique<ModelContainer>(
        ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
        ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite"))));
    QString root = dir.filePath(QStringLiteral("Models"));
    StoredModelStore store{container->mainContext(), QUrl::fromLocalFile(root)};
    TestUserDefaults defaults;
    // Counts the calls of the default factory in select(). A factory passed in by a test is not
    // counted.
    int sourcesMade = 0;

    // Installs `variant` as the app does: a model folder under the root and a row.
    void install(const QString &variant, bool broken = false)
    {
        // ASSERT_FALSE needs a function returning void, which is why this helper returns nothing.
        // On failure it leaves before a row is registered.
        const QString folder = modelFolder(root, variant, broken);
        ASSERT_FALSE(folder.isEmpty());
        runTask(store.registerModel(entryFor(variant), QUrl::fromLocalFile(folder)));
    }

    // `from` need not be the fixture's store, but `root` and `defaults` are read from the fixture
    // at the time of the call. A test that brings its own store must point `root` at that store's
    // folder first.
    StreamingEngineSelection select(ModelStore &from, bool capable = true, ChipFamily chip = ChipFamily::capable,
                                    StreamingEngineSelector::AudioSourceFactory source = {})
    {
        if (!source) {
            // Counting inside the factory shows whether the selector asked for a microphone source
            // at all, and how often.
            source = [this]() -> std::shared_ptr<SpeechAudioSource> {
                ++sourcesMade;
                return std::make_shared<PulseSpeechAudioSource>(QString(), std::make_shared<PulseContext>());
            };
        }
        return runTask(StreamingEngineSelector::selectEngine(from, nullptr, {capable, chip, QUrl::fromLocalFile(root)},
                                                             *defaults, source),
                       10s);
    }
};

} // namespace

TEST_F(StreamingEngineSelectorTest, TheStreamingVariantDecidesBetweenARealEngineAndTheModelToInstall)
{
    using R = StreamingEngineSelection::Reason;
    const QString small = QStringLiteral("openai_whisper-small.en"),
                  medium = QStringLiteral("openai_whisper-medium.en");
    // A host, a setting and a set of models, with the selection they must give. `stored` without a
    // value means that the setting is absent, and `variant` is the id reported back, also when
    // that model is not installed.
    struct Case
    {
        const char *name;
        bool capable;
        ChipFamily chip;
        std::optional<QString> stored;
        QStringList installed;
        QStringList broken;
        R reason;
        QString variant;
    };
    // With no stored choice, `capable` resolves to small and `capableNewer` to medium. So a newer
    // host with only small installed gets missingModel for medium and does not fall back to small.
    // The absent, "auto" and empty settings all take this path, while a stored tiny.en is kept
    // even though small is there.
    const std::vector<Case> cases = {
        {"host cannot run the engine",
         false,
         ChipFamily::notCapable,
         std::nullopt,
         {small},
         {},
         R::unsupportedHost,
         {}},
        {"default variant installed", true, ChipFamily::capable, std::nullopt, {small}, {}, R::real, small},
        {"a newer host wants medium",
         true,
         ChipFamily::capableNewer,
         std::nullopt,
         {small},
         {},
         R::missingModel,
         medium},
        {"auto is absent", true, ChipFamily::capableNewer, QStringLiteral("auto"), {medium}, {}, R::real, medium},
        {"empty is absent", true, ChipFamily::capable, QString(), {small}, {}, R::real, small},
        {"a stored variant is used unchanged",
         true,
         ChipFamily::capable,
         QStringLiteral("openai_whisper-tiny.en"),
         {small},
         {},
         R::missingModel,
         QStringLiteral("openai_whisper-tiny.en")},
        {"an installed but broken model is offered again",
         true,
         ChipFamily::capable,
         std::nullopt,
         {},
         {small},
         R::missingModel,
         small},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, database and store, so models registered by one case
        // cannot satisfy the next. They are declared in the order they depend on each other and
        // are destroyed in reverse.
        TempDir fresh;
        auto freshContainer = std::make_unique<ModelContainer>(
            ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
            ModelConfiguration::file(fresh.filePath(QStringLiteral("Corvane.sqlite"))));
        // select() passes the fixture's `root` to the selector, so it has to follow the fresh
        // store.
        root = fresh.filePath(QStringLiteral("Models"));
        StoredModelStore freshStore(freshContainer->mainContext(), QUrl::fromLocalFile(root));
        for (const QString &variant : c.installed) {
            const QString folder = modelFolder(root, variant);
            runTask(freshStore.registerModel(entryFor(variant), QUrl::fromLocalFile(folder)));
        }
        for (const QString &variant : c.broken) {
            const QString folder = modelFolder(root, variant, true);
            runTask(freshStore.registerModel(entryFor(variant), QUrl::fromLocalFile(folder)));
        }
        // `defaults` is shared by all the cases. Without the reset, the stored "auto" or tiny.en
        // of one case would carry over into the next.
        if (c.stored)
            defaults->setValue(LiveCaptionsSettings::streamingModel, *c.stored);
        else
            defaults->reset(LiveCaptionsSettings::streamingModel);
        sourcesMade = 0;
        // Created inside the loop, so the count below covers this case alone.
        LogCapture logs;
        const StreamingEngineSelection selection = select(freshStore, c.capable, c.chip);
        EXPECT_EQ(selection.reason, c.reason);
        EXPECT_EQ(selection.variantID, c.variant);
        EXPECT_EQ(bool(selection.engine), c.reason == R::real) << "only a real selection carries an engine";
        EXPECT_EQ(sourcesMade, c.reason == R::real ? 1 : 0);
        // The variant is resolved once on any capable host, also when its model turns out to be
        // missing. A host that cannot run the engine is turned away before that step.
        EXPECT_EQ(logs.linesContaining(QStringLiteral("resolvedStreamingVariant")).size(), c.capable ? 1 : 0);
        // The cast gives null when the selection has no engine, so the missing and unsupported
        // cases skip these checks.
        if (auto *engine = dynamic_cast<LocalWhisperStreamingEngine *>(selection.engine.get())) {
            EXPECT_EQ(engine->variantID(), c.variant);
            EXPECT_FALSE(engine->isCapturing()) << "selection opens no microphone";
        }
    }
}

TEST_F(StreamingEngineSelectorTest, AFailingIndexFailsTheSelectionAndTheLookupAnswersNothing)
{
    FailingModelStore failing;
    EXPECT_THROW(select(failing), ModelStoreError);
    // The same failing store gives an exception from the selector but just an empty answer from
    // the lookup.
    StreamingDefaultModelLookup failingLookup(failing, ChipFamily::capable, *defaults, QUrl::fromLocalFile(root));
    EXPECT_EQ(runTask(failingLookup.defaultModelHandle()), std::nullopt);

    // Two models are installed so that the lookup has to pick. It must return small, the variant
    // that `capable` resolves to, and not simply any installed row.
    install(QStringLiteral("openai_whisper-large-v3"));
    install(QStringLiteral("openai_whisper-small.en"));
    // This folder is never created, so the handle below is built from the row and the root without
    // needing the model to be there.
    const QUrl otherRoot = QUrl::fromLocalFile(dir.filePath(QStringLiteral("elsewhere")));
    StreamingDefaultModelLookup lookup(store, ChipFamily::capable, *defaults, otherRoot);
    const auto handle = runTask(lookup.defaultModelHandle());
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->variantID, QStringLiteral("openai_whisper-small.en"));
    EXPECT_EQ(handle->folderURL, QUrl::fromLocalFile(dir.filePath(QStringLiteral("elsewhere/openai_whisper-small.en"))))
        << "the folder under the lookup's own root";
    // A newer host resolves to medium. Neither installed model is medium, so there is no handle.
    StreamingDefaultModelLookup newer(store, ChipFamily::capableNewer, *defaults, otherRoot);
    EXPECT_EQ(runTask(newer.defaultModelHandle()), std::nullopt);
}

TEST_F(StreamingEngineSelectorTest, TheSelectedEngineCaptionsSpeechFromTheMicrophone)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("desk-mic"));
    ASSERT_TRUE(microphone.has_value());
    const QString wav = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("Hello everyone, this is the live caption check for the meeting."), wav));
    install(QStringLiteral("openai_whisper-small.en"));

    const StreamingEngineSelection selection = select(store);
    ASSERT_TRUE(selection.isReal());
    // The pointer is borrowed: `selection` owns the engine and has to stay in scope until the end
    // of the test.
    auto *engine = dynamic_cast<LocalWhisperStreamingEngine *>(selection.engine.get());
    ASSERT_NE(engine, nullptr);

    TranscriptionEventStream stream = engine->startStreaming(std::nullopt);
    QList<TranscriptionEvent::Kind> kinds;
    // The coroutine reads `stream` and `kinds` through the lambda's captures, which live in the
    // lambda object and not in the coroutine. That is why the lambda is a named variable that
    // outlasts the task.
    auto collect = [&]() -> QCoro::Task<void> {
        while (auto event = co_await stream.next())
            kinds.append(event->kind());
    };
    // The task is kept, not waited for, so that events are collected while the steps below go on.
    auto collecting = collect();
    // Capture must be running before playback starts, or the opening words would be played to
    // nobody.
    ASSERT_TRUE(waitUntil([&] { return engine->isCapturing(); }, 60s));
    ASSERT_TRUE(pulse->playAndWait(wav, microphone->feedSinkName));
    EXPECT_TRUE(waitUntil([&] { return kinds.contains(TranscriptionEvent::Kind::Progress); }, 60s))
        << "the speech was heard";
    runTask(engine->stop(), 30s);
    // Waits for an event as well as for the end of the stream, because the next line calls back(),
    // which is not allowed on an empty list.
    ASSERT_TRUE(waitUntil([&] { return stream.isFinished() && !kinds.isEmpty(); }, 30s));
    // The stream can be finished before the collector has taken its last event, so this check
    // waits too.
    EXPECT_TRUE(waitUntil([&] { return kinds.back() == TranscriptionEvent::Kind::Completed; }, 10s));
    EXPECT_FALSE(engine->isCapturing());
}
