// Quick dictate's way round a missing prerequisite: the launcher's preflight
// over the microphone's answers and the preview selections (which window it
// asks for, what it keeps pending, what it reports), and the prerequisite
// window's view model built through the launcher, installing the streaming
// model from a loopback model hub into a real installed-model index and
// handing over to quick dictate. The panes render in both schemes.
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Dictation/QuickDictateLauncher.h"
#include "Corvane/Screens/QuickDictate/QuickDictatePrereqWindowViewModel.h"
#include "Permissions/FakePermissionsService.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/StoreError.h"
#include "Transcription/FakeStreamingTranscriptionEngine.h"
#include "Transcription/SpeechModels/LocalWhisperModelCatalog.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/StoredModelStore.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include "support/GgmlBytes.h"
#include "support/HttpTestServer.h"
#include "support/ModelHubAnswer.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"
#include "support/Screens/ScreenFixture.h"
#include "support/RecordingErrorAnalytics.h"

#include "Platform/Http/HttpSession.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using QuickDictateVM = QuickDictatePrereqWindowViewModel;
using Context = QuickDictatePrereqContext;
using InstallState = StreamingModelPrereqViewModel::InstallState;

namespace {

// The same variant under its three names: this id in events and the store, `ggml-small.en.bin` on
// the hub, and "small.en" on the pane.
const QString smallVariant = QStringLiteral("openai_whisper-small.en");
const QString deepgram = QStringLiteral("cloud-deepgramNova");

// What the launcher's selection service answers. It is read at each call, so a test can change it
// without building a new launcher.
enum class Pick { real, missing, unsupported, cloud, unreadable };

// The text of the thrown store error. The tests look for this same string in the log and in the
// pending context.
const QString unreadable = QStringLiteral("The library at /tmp/Corvane.sqlite is damaged.");
// The bus events these tests tell apart; `takePosted()` drops the others.
enum class Posted { quickDictate, prereq, dismissPrereq, localModels };

// Order matters among the members: the launcher works with the bus, permissions, store, downloader
// and catalog above it, and being declared last it is destroyed first. The store likewise follows
// the container whose context it uses.
class QuickDictatePrereqTest : public ::testing::Test
{
protected:
    TempDir dir;
    HttpTestServer hub;
    std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
    QUrl root = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Models")));
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite")))};
    StoredModelStore store{container.mainContext(), root};
    std::unique_ptr<LocalWhisperModelCatalog> catalog;
    std::unique_ptr<LocalWhisperModelDownloader> downloader;
    AppEventBus bus;
    // Subscribed while the fixture is built, before there is a launcher, so no event it posts can
    // be missed.
    AsyncChannel<AppEvent> posted = bus.subscribe();
    std::unique_ptr<FakePermissionsService> permissions;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    std::shared_ptr<RecordingErrorAnalytics> errors = std::make_shared<RecordingErrorAnalytics>();
    Pick pick = Pick::missing;
    // How often a preflight asked for the selection; a count of two reveals the second preflight
    // after the microphone prompt.
    int selections = 0;
    QList<PrewarmModelHandle> prewarms;
    std::unique_ptr<QuickDictateLauncher> launcher;

    void SetUp() override
    {
        useEnglishTexts(); // the engine names are read as the user sees them
        ASSERT_TRUE(hub.listen());
        // The first repository lists a single file and the second none, so `smallVariant` is the
        // one model this hub has to offer.
        hub.route("GET", "/api/models/ggerganov/whisper.cpp",
                  HttpReply::json(nlohmann::ordered_json{{"siblings", {{{"rfilename", "ggml-small.en.bin"}}}}}));
        hub.route("GET", "/api/models/distil-whisper/distil-large-v3-ggml",
                  HttpReply::json(nlohmann::ordered_json{{"siblings", nlohmann::ordered_json::array()}}));
        // Made here and not in the member list, because the hub has to be listening before its
        // address is handed out. Both share one network session.
        catalog = std::make_unique<LocalWhisperModelCatalog>(network, hub.url());
        downloader = std::make_unique<LocalWhisperModelDownloader>(network, hub.url(), root);
        makeLauncher(PermissionStatus::granted);
    }

    // `mic` is the state before the click, `answer` what the user replies if asked. An
    // undetermined microphone is expressed by leaving its entry out of the map.
    void makeLauncher(PermissionStatus mic, PermissionStatus answer = PermissionStatus::granted)
    {
        QHash<PermissionKind, PermissionStatus> states;
        if (mic != PermissionStatus::notDetermined)
            states.insert(PermissionKind::microphone, mic);
        // The old launcher holds on to the old permissions service, so it goes before that service
        // is replaced. Its pending prerequisite goes with it, which gives each table row a clean
        // start.
        launcher.reset();
        permissions = std::make_unique<FakePermissionsService>(states);
        permissions->answerPromptsWith(answer);
        launcher = std::make_unique<QuickDictateLauncher>(QuickDictateLauncher::Services{
            [this]() -> QCoro::Task<DictationStreamingSelection> {
                // Counted before the switch, so a selection that throws counts as well.
                ++selections;
                switch (pick) {
                case Pick::real:
                    co_return DictationStreamingSelection::from(
                        StreamingEngineSelection::real(std::make_shared<FakeStreamingTranscriptionEngine>(), smallVariant));
                case Pick::missing:
                    co_return DictationStreamingSelection::from(StreamingEngineSelection::missingModel(smallVariant));
                case Pick::cloud:
                    co_return DictationStreamingSelection::cloudPreviewUnavailable(deepgram);
                // Leaves the switch for the unsupported-host answer at the end, which also gives
                // the coroutine a result on every path that does not throw.
                case Pick::unsupported:
                    break;
                case Pick::unreadable:
                    // Thrown inside the coroutine, so it reaches the launcher when it awaits the
                    // task, not when it makes the call.
                    throw StoreError(StoreError::Code::damaged, unreadable);
                }
                co_return DictationStreamingSelection::from(StreamingEngineSelection::unsupportedHost());
            },
            bus,
            *permissions,
            store,
            *downloader,
            *catalog,
            analytics,
            errors,
            [this](const PrewarmModelHandle &handle) { prewarms.append(handle); },
            {},
            0});
    }

    // Sets the hub's answer for the model file itself. A later call replaces the earlier answer,
    // which is how the retry test turns a busy hub into a working one.
    void serveModel(HttpReply reply)
    {
        hub.route("GET", "/ggerganov/whisper.cpp/resolve/main/ggml-small.en.bin", hashedHubFile(reply));
    }

    // The window's view model as the "dictation-prereq" row makes it.
    std::unique_ptr<QuickDictateVM> makeViewModel(Context context)
    {
        // Set first, because the next line reads it back through `prereqContextToShow()`; with
        // nothing pending that falls back to the unsupported host.
        launcher->setPendingPrereq(context);
        return std::make_unique<QuickDictateVM>(launcher->prereqContextToShow(), launcher->prereqServices());
    }

    // Empties the channel without waiting and returns the known events in the order they were
    // posted. Tests also call it just to discard leftovers. An event that opens the local models
    // for some other variant is not listed, so a wrong variant shows up as a missing entry.
    QList<Posted> takePosted()
    {
        QList<Posted> out;
        while (auto event = posted.tryReceive()) {
            if (event->as<AppEvent::OpenQuickDictateWindow>())
                out.append(Posted::quickDictate);
            else if (event->as<AppEvent::OpenQuickDictatePrereqWindow>())
                out.append(Posted::prereq);
            else if (event->as<AppEvent::DismissQuickDictatePrereqWindow>())
                out.append(Posted::dismissPrereq);
            else if (const auto *models = event->as<AppEvent::OpenLocalModelsForVariant>();
                     models && models->variantID == smallVariant)
                out.append(Posted::localModels);
        }
        return out;
    }
};

// The expected properties of an analytics event. They are compared as a whole, so an extra
// property fails a test as much as a missing one.
AnalyticsProperties props(std::initializer_list<std::pair<const char *, QString>> values)
{
    AnalyticsProperties out;
    for (const auto &[key, value] : values)
        out.emplace(QString::fromLatin1(key), value);
    return out;
}

} // namespace

TEST_F(QuickDictatePrereqTest, PreflightOpensTheEditorOrThePrerequisiteWindowThatFits)
{
    using S = PermissionStatus;
    struct Case
    {
        const char *name;
        S mic;
        S answer;
        Pick pick;
        QList<Posted> posted;
        std::optional<Context> pending;
        int selections;
        std::optional<AnalyticsProperties> shown; // "quick_dictate_prereq_shown"
        int errorReports;
    };
    // The selection is resolved before the microphone is asked: a refused prompt leaves one
    // selection, a granted one adds a second preflight and makes two. A microphone that is not
    // granted outweighs whatever was selected, be it a cloud engine or an installed model, and
    // `trigger` tells a standing refusal from one just given. Refusals and the failed check are
    // reported as errors; a missing model, a cloud engine or an unsupported host is not.
    const std::vector<Case> cases = {
        {"granted, preview model installed", S::granted, S::granted, Pick::real, {Posted::quickDictate}, std::nullopt,
         1, std::nullopt, 0},
        {"granted, preview model missing", S::granted, S::granted, Pick::missing, {Posted::prereq},
         Context::missingModel(smallVariant), 1,
         props({{"reason", QStringLiteral("missing_model")}, {"variant_id", smallVariant}}), 0},
        {"granted, cloud dictation engine", S::granted, S::granted, Pick::cloud, {Posted::prereq},
         Context::cloudPreviewUnavailable(deepgram), 1,
         props({{"reason", QStringLiteral("cloud_preview_unavailable")}, {"engine_id", deepgram}}), 0},
        {"granted, host cannot stream", S::granted, S::granted, Pick::unsupported, {Posted::prereq},
         Context::unsupportedHost(), 1, props({{"reason", QStringLiteral("unsupported_host")}}), 0},
        {"denied with a cloud engine: the microphone first", S::denied, S::granted, Pick::cloud, {Posted::prereq},
         Context::micPermissionRequired(), 1,
         props({{"reason", QStringLiteral("mic_permission_required")}, {"trigger", QStringLiteral("denied")}}), 1},
        {"asked and granted: a second preflight", S::notDetermined, S::granted, Pick::missing, {Posted::prereq},
         Context::missingModel(smallVariant), 2,
         props({{"reason", QStringLiteral("missing_model")}, {"variant_id", smallVariant}}), 0},
        // The click has nobody waiting for its task: the failure is shown
        // and reported, never lost.
        {"granted, the speech models cannot be read", S::granted, S::granted, Pick::unreadable, {Posted::prereq},
         Context::failed(unreadable), 1, props({{"reason", QStringLiteral("preflight_failed")}}), 1},
        {"asked and refused", S::notDetermined, S::denied, Pick::real, {Posted::prereq},
         Context::micPermissionRequired(), 1,
         props({{"reason", QStringLiteral("mic_permission_required")},
                {"trigger", QStringLiteral("post_prompt_denied")}}),
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pick = c.pick;
        // The rows share one fixture, so counters and recorded events have to start again from
        // nothing.
        selections = 0;
        analytics->clear();
        errors->reports.clear();
        makeLauncher(c.mic, c.answer);
        // Begins before the click so that it catches what the preflight logs, and ends with the
        // row.
        LogCapture log;
        // Runs the preflight to its end, prompt included, so the events and the pending context
        // below are final.
        runTask(launcher->openQuickDictate());
        EXPECT_EQ(log.contains(unreadable), c.pick == Pick::unreadable) << "a failure reaches the log";
        // Reading the events also empties the channel for the next row.
        EXPECT_EQ(takePosted(), c.posted);
        EXPECT_EQ(launcher->pendingPrereq(), c.pending);
        EXPECT_EQ(selections, c.selections);
        EXPECT_EQ(errors->reports.size(), c.errorReports);
        const auto shown = analytics->single(QStringLiteral("quick_dictate_prereq_shown"));
        EXPECT_EQ(shown.has_value(), c.shown.has_value());
        if (shown && c.shown) {
            EXPECT_EQ(shown->properties, *c.shown);
        }
        // The counterpart of the "shown" event: counted once when the editor opens directly, and
        // not at all when the prerequisite window is asked for.
        EXPECT_EQ(analytics->named(QStringLiteral("quick_dictate_prereq_skipped")).size(),
                  c.posted == QList<Posted>{Posted::quickDictate} ? 1 : 0);
    }
}

TEST_F(QuickDictatePrereqTest, EachPaneOffersOnlyItsOwnActions)
{
    struct Case
    {
        const char *name;
        Context context;
        QuickDictateVM::ContextKind kind;
        QString variantName;
        QString providerName;
        int settingsOpened;
        QList<Posted> posted; // after every action has been tried and the window closed
    };
    // The pane shows names, not ids. A known engine has its own name; for an unknown one the
    // "cloud-" prefix is dropped and the first letter raised, so "cloud-acmeVoice" reads
    // "AcmeVoice". With nothing after the prefix the name stays empty. The expected events show
    // that the cloud panes alone lead on to quick dictate, closing this window first.
    const std::vector<Case> cases = {
        {"missing model", Context::missingModel(smallVariant), QuickDictateVM::ContextKind::MissingModel, QStringLiteral("small.en"), {},
         0, {}},
        {"cloud engine", Context::cloudPreviewUnavailable(deepgram), QuickDictateVM::ContextKind::CloudPreviewUnavailable, {},
         QStringLiteral("Deepgram Nova"), 0, {Posted::dismissPrereq, Posted::quickDictate}},
        {"a service this build does not know", Context::cloudPreviewUnavailable(QStringLiteral("cloud-acmeVoice")),
         QuickDictateVM::ContextKind::CloudPreviewUnavailable, {}, QStringLiteral("AcmeVoice"), 0,
         {Posted::dismissPrereq, Posted::quickDictate}},
        {"cloud engine without a name", Context::cloudPreviewUnavailable(QStringLiteral("cloud-")),
         QuickDictateVM::ContextKind::CloudPreviewUnavailable, {}, {}, 0, {Posted::dismissPrereq, Posted::quickDictate}},
        {"host cannot stream", Context::unsupportedHost(), QuickDictateVM::ContextKind::UnsupportedHost, {}, {}, 0, {}},
        {"microphone refused", Context::micPermissionRequired(), QuickDictateVM::ContextKind::MicPermissionRequired, {}, {}, 1,
         {}},
        {"the check failed", Context::failed(unreadable), QuickDictateVM::ContextKind::Failed, {}, {}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        takePosted();
        analytics->clear();
        // Brings a new permissions service too, so `settingsOpenCount()` starts at zero for each
        // pane.
        makeLauncher(PermissionStatus::granted);
        auto vm = makeViewModel(c.context);
        EXPECT_EQ(vm->contextKind(), c.kind);
        EXPECT_EQ(vm->variantDisplayName(), c.variantName);
        EXPECT_EQ(vm->cloudProviderDisplayName(), c.providerName);
        // Even the missing model has no size yet, since no catalog entry has been loaded.
        EXPECT_EQ(vm->sizeLabel(), QString());

        // Everything a pane could ask for; only the pane's own action does something.
        vm->proceedToFeature();
        vm->retry();
        vm->cancel();
        vm->openSystemSettingsForMicrophone();
        vm->continueWithoutPreview();
        // Neither `retry()` nor `proceedToFeature()` may start or skip an install: there was no
        // failure to repeat and no model ready.
        EXPECT_EQ(vm->installState(), InstallState::Idle);
        EXPECT_EQ(permissions->settingsOpenCount(), c.settingsOpened);
        EXPECT_TRUE(analytics->named(QStringLiteral("quick_dictate_streaming_model_install_cancelled")).isEmpty())
            << "nothing was downloading";
        const bool continued = c.kind == QuickDictateVM::ContextKind::CloudPreviewUnavailable;
        EXPECT_EQ(analytics->named(QStringLiteral("quick_dictate_continued_without_preview")).size(),
                  continued ? 1 : 0);

        vm.reset(); // the window closes
        // Taken after the window has closed, so the list also proves that closing posts nothing of
        // its own, and nothing twice after continuing without a preview.
        EXPECT_EQ(takePosted(), c.posted);
        EXPECT_EQ(launcher->pendingPrereq(), std::nullopt) << "closing forgets the prerequisite";
    }
}

TEST_F(QuickDictatePrereqTest, AnInstalledModelOpensQuickDictateOnlyFromStart)
{
    // 256 KiB in pieces of 64 KiB make four, with pauses between them, so the download is still
    // under way when `install()` is called a second time.
    serveModel(HttpReply::trickle(ggmlBytes(256 * 1024), 64 * 1024, 30ms));
    auto vm = makeViewModel(Context::missingModel(smallVariant));
    // The lookup has to finish before the install: without a catalog entry `install()` fails at
    // once, as the failure test shows.
    vm->loadCatalogEntry();
    ASSERT_TRUE(settle(*vm));
    ASSERT_TRUE(vm->catalogEntry());
    // The label takes its size from the catalog entry, not from the few bytes this hub serves.
    EXPECT_EQ(vm->sizeLabel(), QStringLiteral("~%1 MB").arg(vm->catalogEntry()->sizeMB));
    EXPECT_TRUE(vm->canInstall());

    vm->install();
    EXPECT_EQ(vm->installState(), InstallState::Downloading);
    vm->install(); // ignored while running
    // The download moves on while the test waits. Ready is the state in which Start may lead to
    // quick dictate.
    ASSERT_TRUE(waitUntil([&] { return vm->installState() == InstallState::Ready; }, 20s));
    EXPECT_EQ(vm->readyVariantID(), smallVariant);
    EXPECT_EQ(runTask(store.installedModels()).size(), 1u);
    // One prewarm for two calls of `install()`: the second started no download of its own.
    ASSERT_EQ(prewarms.size(), 1);
    EXPECT_EQ(prewarms.front().variantID, smallVariant);
    const auto started = analytics->single(QStringLiteral("quick_dictate_streaming_model_install_started"));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->properties.at(QStringLiteral("variant_id")), AnalyticsValue(smallVariant));
    EXPECT_TRUE(takePosted().isEmpty()) << "installed, but quick dictate waits for Start";
    EXPECT_TRUE(launcher->pendingPrereq()) << "the ready state keeps the prerequisite";

    // Called twice like a double click; the second call must not post the two events again.
    vm->proceedToFeature();
    vm->proceedToFeature();
    EXPECT_EQ(takePosted(), QList<Posted>({Posted::dismissPrereq, Posted::quickDictate})) << "asked for once";
    EXPECT_EQ(launcher->pendingPrereq(), std::nullopt);
    const auto completed = analytics->single(QStringLiteral("quick_dictate_streaming_model_install_completed"));
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->properties, props({{"variant_id", smallVariant}}));

    // Done or the close button after installing goes to the launcher's
    // dismissal, never to the editor.
    vm.reset();
    // Quick dictate was already asked for above, so closing the window now must add nothing.
    EXPECT_TRUE(takePosted().isEmpty());
    // The variant is in the index and its file on disk from the first round, yet a new window must
    // still be able to reach Ready.
    auto again = makeViewModel(Context::missingModel(smallVariant));
    again->loadCatalogEntry();
    ASSERT_TRUE(settle(*again));
    again->install();
    ASSERT_TRUE(waitUntil([&] { return again->installState() == InstallState::Ready; }, 20s))
        << "an installed variant counts as installed";
    // Closed at Ready without Start: the model stays installed, but no editor opens and the
    // prerequisite is forgotten.
    again.reset();
    EXPECT_TRUE(takePosted().isEmpty());
    EXPECT_EQ(launcher->pendingPrereq(), std::nullopt);
}

TEST_F(QuickDictatePrereqTest, FailuresShowTheirReasonAndRetryStartsAgain)
{
    struct Case
    {
        const char *name;
        std::optional<HttpReply> reply;
        bool loadCatalog;
        QString reason; // empty: the downloader's own text
    };
    // The first row never loads the catalog, so its install fails before any request for the file,
    // with a fixed text and no analytics. In the other two the catalog answers and the download
    // itself fails, so the reason is the downloader's.
    const std::vector<Case> cases = {
        {"before the catalog answered", std::nullopt, false, qtTrId("quickDictate.prereq.error.catalogUnreadable")},
        {"the hub answers 500", HttpReply::text(500, "boom"), true, {}},
        {"the hub drops the connection", HttpReply::drop(), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        analytics->clear();
        if (c.reply)
            serveModel(*c.reply);
        auto vm = makeViewModel(Context::missingModel(smallVariant));
        if (c.loadCatalog) {
            vm->loadCatalogEntry();
            ASSERT_TRUE(settle(*vm));
        }
        vm->install();
        ASSERT_TRUE(waitUntil([&] { return vm->installState() == InstallState::Failed; }, 10s));
        EXPECT_FALSE(vm->failureReason().isEmpty());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(vm->failureReason(), c.reason);
            // Not even the "started" event: an install counts as started once there is an entry to
            // download.
            EXPECT_TRUE(analytics->events().isEmpty()) << "no install started";
        } else {
            const auto failed = analytics->single(QStringLiteral("quick_dictate_streaming_model_install_failed"));
            ASSERT_TRUE(failed);
            // Analytics gets the kind of error derived from the reason, while the pane shows the
            // full text.
            EXPECT_EQ(failed->properties.at(QStringLiteral("reason")),
                      AnalyticsValue(StreamingModelPrefetcher::errorKind(vm->failureReason())));
        }
        // A failed download must leave no entry behind, or the next preflight would take the model
        // for installed.
        EXPECT_TRUE(runTask(store.installedModels()).empty());
        vm->manageInSettings();
        // Exactly one event per row, which also shows that the previous row's view model posted
        // nothing when it was destroyed.
        EXPECT_EQ(takePosted(), QList<Posted>{Posted::localModels});
    }

    // Retry after a failure downloads again, and this time the hub answers.
    serveModel(HttpReply::text(503, "busy"));
    auto vm = makeViewModel(Context::missingModel(smallVariant));
    vm->loadCatalogEntry();
    ASSERT_TRUE(settle(*vm));
    vm->install();
    ASSERT_TRUE(waitUntil([&] { return vm->installState() == InstallState::Failed; }, 10s));
    // The answer changes before the retry, while the view model stays the same and still stands at
    // Failed.
    serveModel(HttpReply::raw(200, ggmlBytes(64 * 1024)));
    vm->retry();
    ASSERT_TRUE(waitUntil([&] { return vm->installState() == InstallState::Ready; }, 20s))
        << vm->failureReason().toStdString();
    // One entry after a failed and a successful attempt: the failure left nothing that would count
    // beside it.
    EXPECT_EQ(runTask(store.installedModels()).size(), 1u);
}

TEST_F(QuickDictatePrereqTest, CancellingOrClosingDuringTheDownloadKeepsNothing)
{
    // 1 MiB in pieces of 16 KiB makes 64 pieces, which at 100 ms each take over six seconds. That
    // leaves ample time to stop the download halfway.
    serveModel(HttpReply::trickle(ggmlBytes(1024 * 1024), 16 * 1024, 100ms));
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "the window closes" : "Cancel under the progress bar");
        analytics->clear();
        takePosted();
        auto vm = makeViewModel(Context::missingModel(smallVariant));
        vm->loadCatalogEntry();
        ASSERT_TRUE(settle(*vm));
        vm->install();
        // Waits until bytes have arrived, so that the cancel meets a running download and not one
        // still being set up.
        ASSERT_TRUE(waitUntil([&] { return vm->progress() > 0; }, 10s));
        if (closeWindow) {
            vm.reset(); // the view model goes with its window while the download runs
            // Checked with no event loop in between: the prerequisite is forgotten during the
            // destruction itself.
            EXPECT_EQ(launcher->pendingPrereq(), std::nullopt);
        } else {
            vm->cancel();
            // Cancelling takes effect as the download winds down, so the state is awaited and not
            // read at once.
            ASSERT_TRUE(waitUntil([&] { return vm->installState() == InstallState::Idle; }, 10s))
                << "the pane returns to its install button";
            EXPECT_TRUE(launcher->pendingPrereq()) << "the window stays open";
        }
        // Both ways of stopping count as one cancellation; closing the window must neither hide it
        // nor report it twice.
        EXPECT_EQ(analytics->named(QStringLiteral("quick_dictate_streaming_model_install_cancelled")).size(), 1);
        // Lets work that was already queued run first, so a late completion would show in the
        // checks below.
        drainEvents();
        EXPECT_TRUE(runTask(store.installedModels()).empty());
        EXPECT_TRUE(prewarms.isEmpty());
        EXPECT_TRUE(takePosted().isEmpty()) << "quick dictate does not open";
    }
}

TEST_F(QuickDictatePrereqTest, DestroyedWhileLookingUpTheCatalogNothingCrashes)
{
    // Declared before the catalog that asks it, so the server is still there when the catalog is
    // destroyed.
    HttpTestServer slow;
    ASSERT_TRUE(slow.listen());
    // The lookup gets no answer, so it is certain to be unfinished when the view model goes.
    slow.route("GET", "/api/models/ggerganov/whisper.cpp", HttpReply::hang());
    LocalWhisperModelCatalog hanging(network, slow.url());
    StreamingModelPrereqServices services = launcher->prereqServices();
    // Takes the launcher's own services and callbacks, with the hanging catalog put in place of
    // the real one.
    auto vm = std::make_unique<QuickDictateVM>(
        Context::missingModel(smallVariant),
        StreamingModelPrereqServices{store, *downloader, hanging, analytics, services.onInstallCompleted,
                                     services.onCancel, services.onOpenSystemSettings, services.onPrewarmAfterInstall});
    // The helper takes over the view model, starts the lookup and destroys it meanwhile. The
    // suspended lookup must then not touch the object that is gone.
    destroyDuringWork<QuickDictateVM>(
        std::move(vm), [](QuickDictateVM &m) { m.loadCatalogEntry(); }, [] {});
}

// The window's row over the demo: with nothing pending the unsupported-host
// pane; each pane in both schemes.
TEST(QuickDictatePrereqScreen, TheRowShowsThePendingPaneInBothSchemes)
{
    ScreenFixture fixture;
    // Belongs to the fixture's environment, and is the same launcher the screen's row reads its
    // pending context from.
    QuickDictateLauncher *launcher = fixture.environment().context().quickDictate;
    ASSERT_NE(launcher, nullptr);
    EXPECT_FALSE(fixture.environment().navigator().canOpen(QStringLiteral("dictation-prereq")))
        << "only the launcher opens it";
    // Makes the view model straight from the row, past the navigator that refuses to open it.
    auto *nothingPending = fixture.makeViewModel<QuickDictateVM>(QStringLiteral("dictation-prereq"));
    ASSERT_NE(nothingPending, nullptr);
    EXPECT_EQ(nothingPending->contextKind(), QuickDictateVM::ContextKind::UnsupportedHost);

    struct Row
    {
        const char *name;
        Context context;
        QuickDictateVM::ContextKind kind;
    };
    const std::vector<Row> rows{
        {"missing-model", Context::missingModel(smallVariant), QuickDictateVM::ContextKind::MissingModel},
        {"cloud", Context::cloudPreviewUnavailable(deepgram), QuickDictateVM::ContextKind::CloudPreviewUnavailable},
        {"microphone", Context::micPermissionRequired(), QuickDictateVM::ContextKind::MicPermissionRequired},
        {"unsupported-host", Context::unsupportedHost(), QuickDictateVM::ContextKind::UnsupportedHost},
        {"failed", Context::failed(unreadable), QuickDictateVM::ContextKind::Failed},
    };
    for (const Row &row : rows) {
        for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
            const QString name = QStringLiteral("dictation-prereq-%1-%2")
                                     .arg(QLatin1String(row.name))
                                     .arg(scheme == ScreenFixture::Scheme::dark ? "dark" : "light");
            SCOPED_TRACE(name.toStdString());
            // Closing the window shown before dismisses what was pending.
            fixture.close();
            // Has to follow `close()`: set before it, the context would be dismissed with the old
            // window, and each pane would come out as the unsupported host.
            launcher->setPendingPrereq(row.context);
            QQuickItem *view = fixture.show(QStringLiteral("dictation-prereq"), {480, 360}, scheme);
            ASSERT_NE(view, nullptr);
            auto *shown = qobject_cast<QuickDictateVM *>(fixture.viewModel());
            ASSERT_NE(shown, nullptr);
            // Confirms the pane before the picture is taken, so that an image cannot carry the
            // name of one pane and show another.
            EXPECT_EQ(shown->contextKind(), row.kind);
            // Lets outstanding events run, so that the grab shows the pane after its queued
            // updates.
            drainEvents();
            EXPECT_FALSE(fixture.grab(name).isNull());
        }
    }
}
