// The service container built for real: XDG folders in a temporary home, the
// SQLite store on disk, the Secret Service and sound server of the test run.
#include "Corvane/App/AppServices.h"

#include "FreshDataHome.h"

#include "Translation/TranslationProviderKind.h"
#include "Translation/TranslationProviderRouter.h"
#include "Corvane/App/MeetingTranscriptionService.h"
#include "Corvane/App/UpdateCheckScheduler.h"
#include "Corvane/Meetings/MeetingLifecycleBusBridge.h"
#include "Corvane/Meetings/MeetingLifecycleLauncherAdapter.h"
#include "Corvane/Meetings/MeetingNotificationsCoordinator.h"
#include "Corvane/Meetings/NoopMeetingCaptureLauncher.h"
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"
#include "Corvane/Pipeline/Hooks/EmbeddingHook.h"
#include "Corvane/Pipeline/Hooks/MarkdownAutoExportHook.h"
#include "Corvane/Pipeline/Hooks/NotionAutoExportHook.h"
#include "Corvane/Pipeline/Hooks/SummaryHook.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Diagnostics/RealDiagnosticsService.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LanguageModels/ConfigStore/FakeProviderConfigStore.h"
#include "Integrations/LanguageModels/ConfigStore/StoredProviderConfigStore.h"
#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Integrations/LanguageModels/Demo/FakeChatProvider.h"
#include "Integrations/LanguageModels/Demo/FakeLiveSummaryEngine.h"
#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"
#include "Integrations/LanguageModels/LiveSummary/RealLiveSummaryEngine.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerChatProvider.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryProvider.h"
#include "Integrations/LanguageModels/Routing/ChatProviderRouter.h"
#include "Integrations/LanguageModels/Routing/RoutedSummaryProvider.h"
#include "Integrations/LanguageModels/Routing/SummaryProviderRouter.h"
#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"
#include "Integrations/LocalAICommands/FakeLocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"
#include "Integrations/Notion/FakeNotionExporter.h"
#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Integrations/Notion/NotionExporter.h"
#include "Integrations/Notion/StoredNotionIntegrationConfigStore.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Integrations/Search/VaultChatService.h"
#include "Platform/Embeddings/FakeEmbeddingProvider.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Integrations/Hotkeys/FakeHotkeyService.h"
#include "Integrations/Hotkeys/RealHotkeyService.h"
#include "Integrations/MeetingHooks/FakeCalendarMeetingHook.h"
#include "Integrations/MeetingHooks/RealCalendarMeetingHook.h"
#include "Integrations/TextDelivery/FakePasteService.h"
#include "Integrations/TextDelivery/RealAccessibilityTextInserter.h"
#include "Integrations/TextDelivery/RealPasteService.h"
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Recording/Meetings/CallWindowActivityMonitor.h"
#include "Recording/Meetings/FakeMicActivityMonitor.h"
#include "Recording/Meetings/FakeProcessMeetingHook.h"
#include "Recording/Meetings/MeetingLifecycle.h"
#include "Recording/Meetings/MeetingsSettings.h"
#include "Recording/Meetings/RealProcessMeetingHook.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Hardware/Hardware.h"
#include "Platform/Store/StoreError.h"
#include "Recording/MicrophoneRecorder.h"
#include "Recording/MixedAudioRecorder.h"
#include "Recording/SystemAudioRecorder.h"
#include "Transcription/SpeechModels/LocalWhisperModelCatalog.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "Transcription/SpeechModels/StoredModelStore.h"

#include "Export/ExporterRegistry.h"
#include "Corvane/Pipeline/ChatDictationTextCorrector.h"
#include "Translation/TranslationCostEstimator.h"
#include "Translation/WhisperTranslationProvider.h"
#include "Diarization/FakeDiarizationEngine.h"
#include "Diarization/LocalSpeakerDiarizationEngine.h"
#include "Integrations/WatchFolders/BackgroundIngestScheduler.h"
#include "Integrations/WatchFolders/WatchFolderService.h"
#include "Models/InstalledModel.h"
#include "Models/ProviderConfig.h"
#include "Permissions/FakePermissionsService.h"
#include "Permissions/RealPermissionsService.h"
#include "Platform/AppPaths.h"
#include "support/LogCapture.h"
#include "support/WhisperTestModel.h"
#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Runs the asynchronous factory to its end, waiting at most 30 s, and lets what it throws reach
// the caller, which the StoreError test relies on. Paths are not passed in, so a FreshDataHome
// must already be standing when this is called. The container keeps a pointer to the given
// defaults, so they have to outlive it; the tests declare them before the services for that
// reason.
std::shared_ptr<AppServices> buildProduction(UserDefaults &defaults)
{
    return runTask(AppServices::production(defaults), 30s);
}

// A dynamic_cast of a null pointer gives null, so an empty slot answers false. EXPECT_TRUE on this
// therefore proves both that the slot is filled and that the type fits, while EXPECT_FALSE also
// passes for an empty slot. A class derived from Concrete counts as a match.
template<typename Concrete, typename Interface>
bool is(const std::shared_ptr<Interface> &slot)
{
    return dynamic_cast<Concrete *>(slot.get()) != nullptr;
}

// Counts hooks by their runtime type, so callers can ask for exactly one: 0 means the hook was
// left out, 2 that it was added twice and would run twice after a save.
template<typename Hook>
int countOf(const PostTranscribeHookChain::Hooks &hooks)
{
    return int(std::count_if(hooks.begin(), hooks.end(),
                             [](const auto &hook) { return dynamic_cast<const Hook *>(hook.get()) != nullptr; }));
}

// Every hook after a save has the service it needs.
void expectEveryHook(const AppServices &services)
{
    // The two lists are checked separately, so a hook that lands in the wrong one fails even
    // though the chain still holds it. Both exports belong to the blocking list, summary and
    // embedding to the detached one.
    const auto chain = services.lifecycle.pipelines->makeChain({});
    EXPECT_EQ(countOf<MarkdownAutoExportHook>(chain->blockingHooks()), 1);
    EXPECT_EQ(countOf<NotionAutoExportHook>(chain->blockingHooks()), 1);
    EXPECT_EQ(countOf<SummaryHook>(chain->detachedHooks()), 1);
    EXPECT_EQ(countOf<EmbeddingHook>(chain->detachedHooks()), 1);
}

} // namespace

TEST(AppServices, ProductionPutsTheRealServiceInEverySlotAndSharesTheRecorders)
{
    // Declared first so that the temporary folders are in place before anything asks for a path.
    // Locals die in reverse order, so the container goes first, then the settings, and the folders
    // last.
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto services = buildProduction(*defaults);
    ASSERT_TRUE(services);
    EXPECT_FALSE(services->isDemo);
    // Compares addresses: the container works on the caller's settings object and not on a copy,
    // so a value set through either is seen by both.
    EXPECT_EQ(services->defaults, defaults.get());
    // Nothing has been saved yet, so building the container is by itself enough to create the
    // database file.
    EXPECT_TRUE(QFile::exists(ModelContainerFactory::storePath()));

    EXPECT_TRUE(is<MicrophoneRecorder>(services->recording.recorder));
    EXPECT_TRUE(is<SystemAudioRecorder>(services->recording.systemAudioRecorder));
    // Cast by hand instead of through is(), because the concrete pointer is needed to reach the
    // two recorders inside. The assertion after it stops the test before a null pointer could be
    // used.
    auto *mixed = dynamic_cast<MixedAudioRecorder *>(services->recording.mixedAudioRecorder.get());
    ASSERT_NE(mixed, nullptr);
    // The meeting recorder drives the very objects the group hands out.
    EXPECT_EQ(mixed->microphone(), services->recording.recorder);
    EXPECT_EQ(mixed->systemAudio(), services->recording.systemAudioRecorder);

    EXPECT_TRUE(is<StoredModelStore>(services->transcription.modelStore));
    EXPECT_TRUE(is<LocalWhisperModelCatalog>(services->transcription.modelCatalog));
    EXPECT_TRUE(is<LocalWhisperModelDownloader>(services->transcription.modelDownloader));
    // The transcription group carries a demo flag of its own beside the container's, and the two
    // have to agree.
    EXPECT_FALSE(services->transcription.isDemo);
    EXPECT_TRUE(is<RealKeychainCredentialStore>(services->ai.credentialStore));
    EXPECT_TRUE(is<RealDiagnosticsService>(services->diagnostics.diagnosticsService));
    // No translation slot is filled by a stand-in.
    EXPECT_FALSE(services->ai.translationRouter->availableProviderKinds().contains(TranslationProviderKind::fake));
    // Null is the expected answer here: on a fresh library the router has no default translation
    // provider, and code that asks for one must be ready for that.
    EXPECT_EQ(services->ai.translationRouter->defaultProvider(), nullptr);

    // Every run gets a pipeline of its own.
    auto first = services->lifecycle.pipelineFactory();
    // The first pipeline is still alive when the second is made, so the two cannot share an
    // address by chance and different pointers do mean different objects.
    auto second = services->lifecycle.pipelineFactory();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());

    ASSERT_TRUE(services->recording.activeRecordings && services->recording.detectedCalls);
    EXPECT_TRUE(services->recording.activeRecordings->recordings().isEmpty());
    ASSERT_TRUE(services->lifecycle.appCoordinator);
    EXPECT_EQ(services->lifecycle.appCoordinator->selection(), SidebarDestination::of(SidebarDestination::Case::home));

    // The language models: the local model server answers where a Part would
    // take an on-device model; nothing canned or fake in any slot.
    const AIServices &ai = services->ai;
    EXPECT_TRUE(is<StoredProviderConfigStore>(ai.providerConfigStore));
    EXPECT_TRUE(is<LocalServerSummaryProvider>(ai.summaryProvider));
    // The router and the slot must hold one instance. Two equal-looking providers would pass a
    // type check, yet a change made to one would not show in the other.
    EXPECT_EQ(ai.summaryRouter->defaultProvider(), ai.summaryProvider);
    ASSERT_TRUE(is<RoutedSummaryProvider>(ai.routedSummaryProvider));
    // The static_cast is only valid because the assertion before it has proved the type. The
    // routed provider has to ask the same router that the group hands out.
    EXPECT_EQ(static_cast<RoutedSummaryProvider &>(*ai.routedSummaryProvider).router(), ai.summaryRouter);
    EXPECT_TRUE(is<LocalServerChatProvider>(ai.chatRouter->onDeviceProvider()));
    // Production has no last resort, so a chat that nothing can serve stays unanswered. The demo
    // differs here and falls back on its own provider.
    EXPECT_EQ(ai.chatRouter->lastResort(), nullptr);
    EXPECT_TRUE(is<HashedNgramEmbeddingProvider>(ai.embeddingProvider));
    // provider() returns a reference, so the addresses are compared to show that the service
    // embeds with the very provider in the slot.
    EXPECT_EQ(&ai.embeddingService->provider(), ai.embeddingProvider.get());
    // Vault chat gets a separate embedding service; merging the two slots into one instance would
    // break this.
    EXPECT_NE(ai.vaultChatEmbeddingService, ai.embeddingService);
    EXPECT_TRUE(is<RealLiveSummaryEngine>(ai.liveSummaryEngine));
    ASSERT_TRUE(ai.vaultChatService && ai.lexicalSearch);

    // The outside world: the real Notion exporter and stores over the library.
    const IntegrationsServices &integrations = services->integrations;
    EXPECT_TRUE(is<NotionExporter>(integrations.notionExporter));
    EXPECT_TRUE(is<StoredNotionIntegrationConfigStore>(integrations.notionConfigStore));
    EXPECT_TRUE(is<StoredLocalAICommandConfigStore>(integrations.localAICommandConfigStore));
    ASSERT_TRUE(integrations.vaultStore && integrations.exporterRegistry && integrations.runHistoryStore);
    EXPECT_TRUE(integrations.exporterRegistry->remoteExporter(ExportFormat::notion));
    EXPECT_FALSE(integrations.commandHelperSocket.isEmpty());
    ASSERT_TRUE(integrations.commandHelperLifecycle);
    ASSERT_TRUE(services->lifecycle.searchIndexer);
    expectEveryHook(*services);

    // Copies reach the same instances.
    const AppServices copy = *services;
    // Copying the container copies shared pointers, not the services behind them, so a copy may be
    // handed around without opening a second store or a second event bus.
    EXPECT_EQ(copy.lifecycle.appEventBus, services->lifecycle.appEventBus);
    EXPECT_EQ(copy.persistence.modelContainer, services->persistence.modelContainer);
}

// A missing or broken speech model never stops the launch: the container is
// built and the engine says why it cannot run.
TEST(AppServices, AMissingOrBrokenModelLeavesTheEngineUnavailable)
{
    // Checked before anything is built, since GTEST_SKIP returns from the test body at once. The
    // codes expected below are about the installed model, so they only make sense where the
    // processor itself is no obstacle.
    if (!Hardware::isCapableHost())
        GTEST_SKIP() << "this processor does not run the on-device engine";
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto services = buildProduction(*defaults);
    ASSERT_TRUE(services);

    // The same container is asked here and again after a model is registered, and the answer
    // changes. Availability is therefore worked out at the time of the call, not fixed when the
    // container is built.
    auto none = runTask(services->transcription.engineAvailability());
    ASSERT_FALSE(none.isAvailable());
    EXPECT_EQ(none.unavailableReason->code(), EngineSelectorErrorCode::noModelInstalled);

    // A default model whose folder holds no model file.
    const ModelCatalogEntry entry{QStringLiteral("tiny.en"), QStringLiteral("Tiny (English)"), 39, {}, false};
    // A copy, so extending the path leaves the group's own root alone. With a root of /data/Models
    // the folder becomes /data/Models/tiny.en. The test puts no file there, and that is the state
    // it needs.
    QUrl folder = services->transcription.modelsRoot;
    folder.setPath(folder.path() + QStringLiteral("/tiny.en"));
    runTask(services->transcription.modelStore->registerModel(entry, folder));
    auto broken = runTask(services->transcription.engineAvailability());
    ASSERT_FALSE(broken.isAvailable());
    // The code moves from noModelInstalled to modelBroken: a registered model without its files is
    // reported as something different from having no model at all.
    EXPECT_EQ(broken.unavailableReason->code(), EngineSelectorErrorCode::modelBroken);
    EXPECT_EQ(broken.unavailableReason->reason(), QStringLiteral("missing"));
}

// Each case plants a file that keeps the store from opening, records its bytes, expects the build
// to throw, and compares the bytes again. The point is that a failed launch must not replace or
// repair what the user had.
TEST(AppServices, AStoreThatCannotBeMadeIsATypedErrorAndTheFileIsKept)
{
    struct Case
    {
        const char *name;
        // A function and not a ready path, because the temporary home of the case does not exist
        // until the loop body creates it.
        std::function<QString(const FreshDataHome &)> prepare; // returns the file to keep, if any
    };
    const std::vector<Case> cases{
        {"a file in place of the data folder",
         [](const FreshDataHome &home) {
             // An ordinary file takes the name the data folder needs, so the folder cannot be
             // created and the store has nowhere to go.
             QFile blocker(home.dataHome() + QStringLiteral("/Corvane"));
             EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
             blocker.write("in the way");
             // The name is copied out before the QFile is destroyed. Its destructor then closes
             // and flushes the file, so the bytes are on disk when the loop reads them back.
             return blocker.fileName();
         }},
        {"a store file that is not a database",
         [](const FreshDataHome &) {
             // QFile::open does not create missing parent folders, so in an untouched home the
             // store's folder has to be made first.
             QDir().mkpath(QFileInfo(ModelContainerFactory::storePath()).path());
             QFile store(ModelContainerFactory::storePath());
             EXPECT_TRUE(store.open(QIODevice::WriteOnly));
             // SQLite recognises its files by a fixed header at the start, which a run of the
             // letter g does not have. The file must not be empty, because SQLite takes an empty
             // file for a new database and would open it.
             store.write(QByteArray(10'000, 'g'));
             return store.fileName();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for every case; otherwise the file that blocks the data folder in the first
        // case would still be in the way in the second.
        FreshDataHome home;
        TestUserDefaults defaults;
        const QString kept = c.prepare(home);
        QFile before(kept);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        // Closed before the build, so the test holds no handle on the file while the container
        // tries to use it.
        before.close();

        // The type matters: any other exception, or none, fails the case, since callers tell this
        // failure apart by catching StoreError.
        EXPECT_THROW(buildProduction(*defaults), StoreError);

        QFile after(kept);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // Comparing the whole content catches a file that was truncated, rewritten or recreated
        // under the same name, which a mere check that it exists would miss.
        EXPECT_EQ(after.readAll(), bytes);
    }
}

// The real app writes the command helper's login item at every start; the
// demo must neither read it as its own nor write beside it.
TEST(AppServices, TheDemosLoginItemsStayInItsSandbox)
{
    FreshDataHome home;
    // Asked for after the temporary home is set up, so the "user" of this test is a made-up one
    // and the real autostart folder is left alone.
    const QString userAutostart = AppPaths::configHome() + QStringLiteral("/autostart");
    ASSERT_TRUE(QDir().mkpath(userAutostart));
    QFile userEntry(userAutostart + QStringLiteral("/corvane-command-helper.desktop"));
    ASSERT_TRUE(userEntry.open(QIODevice::WriteOnly));
    // The entry is complete on purpose. If the demo looked in the user's folder it would find a
    // login item there, so the notRegistered expected below shows that it looks somewhere else.
    userEntry.write("[Desktop Entry]\nType=Application\nName=Corvane command helper\nExec=/bin/true\n");
    userEntry.close();

    const auto demo = AppServices::demo();
    // The conditions are joined with && so that an empty demo stops the check before its groups
    // are read.
    ASSERT_TRUE(demo && demo->integrations.commandHelperLifecycle && demo->integrations.watchHelperLifecycle);
    EXPECT_EQ(demo->integrations.commandHelperLifecycle->status(), LoginItem::Status::notRegistered);

    // Its own entry is written and read where it keeps it.
    demo->integrations.watchHelperLifecycle->install();
    // Any status other than notRegistered will do: the check is that the entry just written is
    // found again, not which state it is in.
    EXPECT_NE(demo->integrations.watchHelperLifecycle->status(), LoginItem::Status::notRegistered);
    // Listed after the install and compared as a whole, so both an extra file and the loss of the
    // user's own entry would show.
    const QStringList userEntries = QDir(userAutostart).entryList(QDir::Files);
    EXPECT_EQ(userEntries, QStringList{QStringLiteral("corvane-command-helper.desktop")})
        << "the demo wrote into the user's autostart folder";
    demo->integrations.watchHelperLifecycle->uninstall();
}

TEST(AppServices, TheDemoIsAPrivateSandbox)
{
    // Needed although the demo has folders of its own: the later check that no store file exists
    // would mean nothing in a home that already had a library.
    FreshDataHome home;
    const auto first = AppServices::demo();
    // Built while the first demo is still alive, so the different containers show that two demos
    // running side by side share no library.
    const auto second = AppServices::demo();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isDemo);
    EXPECT_NE(first->persistence.modelContainer, second->persistence.modelContainer);
    // Its settings file and watched-folder list live in its own folder.
    ASSERT_TRUE(first->demoSandbox && first->demoDefaults);
    // The path must lie inside the sandbox folder, and the next check rules out the user's default
    // settings file by name as well.
    EXPECT_TRUE(first->defaults->filePath().startsWith(first->demoSandbox->path()));
    EXPECT_NE(first->defaults->filePath(), UserDefaults::defaultFilePath());
    EXPECT_FALSE(is<RealKeychainCredentialStore>(first->ai.credentialStore));
    // Nothing was written under the user's data folder.
    EXPECT_FALSE(QFile::exists(ModelContainerFactory::storePath()));
    // No model was registered and no processor check guards this test: the demo's engine reports
    // itself ready where a production container without a model would not.
    EXPECT_TRUE(runTask(first->transcription.engineAvailability()).isAvailable());

    // Its language models, Notion and commands are the demo's own.
    const AIServices &ai = first->ai;
    EXPECT_TRUE(is<FakeKeychainCredentialStore>(ai.credentialStore));
    EXPECT_TRUE(is<FakeProviderConfigStore>(ai.providerConfigStore));
    EXPECT_TRUE(is<FakeSummaryProvider>(ai.summaryProvider));
    EXPECT_TRUE(is<FakeChatProvider>(ai.chatRouter->onDeviceProvider()));
    // The last resort is the on-device provider itself, the same instance, so the demo's router
    // has something to fall back on.
    EXPECT_EQ(ai.chatRouter->lastResort(), ai.chatRouter->onDeviceProvider());
    EXPECT_TRUE(is<FakeEmbeddingProvider>(ai.embeddingProvider));
    EXPECT_TRUE(is<FakeLiveSummaryEngine>(ai.liveSummaryEngine));
    EXPECT_TRUE(is<FakeNotionExporter>(first->integrations.notionExporter));
    EXPECT_TRUE(is<FakeNotionIntegrationConfigStore>(first->integrations.notionConfigStore));
    EXPECT_TRUE(is<FakeLocalAICommandConfigStore>(first->integrations.localAICommandConfigStore));
    ASSERT_TRUE(first->integrations.sandbox);
    // A socket path under the sandbox keeps the demo's command helper apart from the one a real
    // installation listens on.
    EXPECT_TRUE(first->integrations.commandHelperSocket.startsWith(first->integrations.sandbox->path()));
    // The demo's services are fakes, but its chain after a save must have the same shape as
    // production's, hook for hook.
    expectEveryHook(*first);
}

// Nothing can serve on this machine (no local model server, no configuration):
// each language-model service says why instead of answering with canned text.
TEST(AppServices, WithoutAModelServerTheLanguageModelsAreUnavailableWithAReason)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    // Nothing listens here.
    defaults->setValue(LanguageModelsSettings::localServerBaseURL, QStringLiteral("http://127.0.0.1:9"));
    // Naming a model leaves the unreachable server as the obstacle under test. Both settings are
    // written before the container is built, so they count whether they are read during the build
    // or later.
    defaults->setValue(LanguageModelsSettings::localServerModel, QStringLiteral("llama3.2"));
    const auto services = buildProduction(*defaults);
    ASSERT_TRUE(services);
    const AIServices &ai = services->ai;

    // Being unable to serve is reported as a plain false. Only asking for a summary regardless, as
    // done further down, ends in an exception.
    EXPECT_FALSE(runTask(ai.routedSummaryProvider->isAvailable(), 20s));
    // The router still hands out a provider when nothing can serve. A non-null result is thus no
    // promise of an answer, and the provider has to be asked for its availability separately.
    const auto chat = runTask(ai.chatRouter->resolveProvider(std::nullopt), 20s);
    ASSERT_TRUE(chat);
    EXPECT_FALSE(runTask(chat->isAvailable(), 20s));
    SummaryInput input;
    input.transcriptID = QUuid::createUuid();
    // One real segment, so that a refusal cannot be put down to an empty transcript.
    input.segments = {SegmentInput{0, 1, QStringLiteral("We ship on Friday."), std::nullopt}};
    try {
        runTask(ai.routedSummaryProvider->summarize(input, std::nullopt), 20s);
        // Reached only if summarize returned, which would mean that text came from somewhere
        // without a model. A try block is used instead of EXPECT_THROW because the message of the
        // error is examined too.
        ADD_FAILURE() << "a summary without a server";
    } catch (const SummaryError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
}

// The meeting and dictation services: real ones over the container's own
// recorder and store in production, fakes (and a launcher that records
// nothing) in the demo.
TEST(AppServices, MeetingAndDictationSlotsHoldRealServicesAndTheDemoFakes)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto production = buildProduction(*defaults);
    ASSERT_TRUE(production);
    const LifecycleServices &real = production->lifecycle;
    EXPECT_TRUE(is<RealCalendarMeetingHook>(real.calendarMeetingHook));
    EXPECT_TRUE(is<RealProcessMeetingHook>(real.processMeetingHook));
    EXPECT_TRUE(is<CallWindowActivityMonitor>(real.micActivityMonitor));
    EXPECT_TRUE(is<DBusNotificationCenter>(real.notificationCenter));
    EXPECT_TRUE(is<MeetingLifecycleLauncherAdapter>(real.meetingCaptureLauncher));
    EXPECT_TRUE(is<RealHotkeyService>(real.hotkeyService));
    EXPECT_TRUE(is<RealPasteService>(real.pasteService));
    EXPECT_TRUE(is<RealAccessibilityTextInserter>(real.accessibilityInserter));
    ASSERT_TRUE(real.meetingLifecycle && real.meetingNotificationsCoordinator && real.meetingLifecycleBusBridge
                && real.meetingTranscription && real.hotkeyServiceCoordinator && real.updateCheckScheduler);
    // No delay is stored in this fresh home, so 30 is the default.
    EXPECT_EQ(real.meetingLifecycle->autoStopDelaySeconds(), 30);
    // Everything is built idle; the boot starts it.
    EXPECT_FALSE(real.meetingNotificationsCoordinator->isStarted());
    EXPECT_FALSE(real.meetingTranscription->isStarted());

    // The demo is built while the production container is alive, so both must be able to exist in
    // one process.
    const auto demo = AppServices::demo();
    const LifecycleServices &fake = demo->lifecycle;
    EXPECT_TRUE(is<FakeCalendarMeetingHook>(fake.calendarMeetingHook));
    EXPECT_TRUE(is<FakeProcessMeetingHook>(fake.processMeetingHook));
    EXPECT_TRUE(is<FakeMicActivityMonitor>(fake.micActivityMonitor));
    EXPECT_TRUE(is<FakeNotificationCenter>(fake.notificationCenter));
    EXPECT_TRUE(is<NoopMeetingCaptureLauncher>(fake.meetingCaptureLauncher));
    EXPECT_TRUE(is<FakeHotkeyService>(fake.hotkeyService));
    EXPECT_TRUE(is<FakePasteService>(fake.pasteService));
    // These two slots are empty in the demo rather than filled with fakes. Code that works with
    // either build has to test them for null before use.
    EXPECT_FALSE(fake.accessibilityInserter);
    EXPECT_FALSE(fake.updateCheckScheduler);
}

// The stored auto-stop delay as the container's meeting lifecycle reads it:
// clamped, and anything but a whole number counts as absent.
TEST(AppServices, TheMeetingLifecycleTakesItsAutoStopDelayFromTheSettings)
{
    struct Case
    {
        // Raw JSON text instead of a number, so a value of the wrong type can be stored as well.
        const char *stored; // JSON text; null: absent
        qint64 expected;
    };
    // 500 is above the range and comes back as 180, while 45 passes unchanged. 0 is kept as a real
    // choice and not taken for "unset". The JSON string "soon" is no number, so it gives the same
    // 30 as an absent key.
    for (const Case &c : {Case{nullptr, 30}, Case{"500", 180}, Case{"0", 0}, Case{"45", 45}, Case{"\"soon\"", 30}}) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        FreshDataHome home;
        const auto defaults = c.stored ? TestUserDefaults::withStored(MeetingsSettings::autoStopDelaySeconds, c.stored)
                                       : std::make_unique<TestUserDefaults>();
        // The first star opens the unique_ptr, the second goes through TestUserDefaults to the
        // settings object that the factory takes.
        const auto services = buildProduction(**defaults);
        ASSERT_TRUE(services);
        EXPECT_EQ(services->lifecycle.meetingLifecycle->autoStopDelaySeconds(), c.expected);
    }
}

// Speakers are separated wherever the recipe asks for it: the import recipe
// (dropped, watched and scripted files) and the capture recipe get the AI
// group's own diarizer; dictation and the intent recipe separate none, and
// the demo's pipelines never do.
TEST(AppServices, TheDiarizerReachesTheRecipesThatSeparateSpeakers)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto services = buildProduction(*defaults);
    ASSERT_TRUE(services);
    const auto &engine = services->ai.diarizationEngine;
    // This has to be an assertion: with an empty slot the comparisons below would match null
    // against null, and the recipes that should separate speakers would pass without a diarizer.
    ASSERT_TRUE(is<LocalSpeakerDiarizationEngine>(engine));
    const auto &recipes = *services->lifecycle.pipelines;
    struct Case
    {
        const char *recipe;
        std::unique_ptr<RecordingPipeline> pipeline;
        bool separatesSpeakers;
    };
    // A plain array because Case holds a unique_ptr and cannot be copied; filling a std::vector
    // from a braced list would need copies.
    Case cases[] = {
        {"import", services->lifecycle.pipelineFactory(), true},
        {"capture", recipes.makeCapturePipeline(), true},
        {"full dictation", recipes.makeFullPipeline(), false},
        {"quick dictate", recipes.makeQuickDictatePipeline(), false},
        {"intent", recipes.makeIntentPipeline(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recipe);
        // Compares instances, so a recipe that made a second engine of the right type would fail.
        // The recipes without speaker separation must hold null.
        EXPECT_EQ(c.pipeline->services().diarizationEngine, c.separatesSpeakers ? engine : nullptr);
    }

    const auto demo = AppServices::demo();
    EXPECT_TRUE(is<FakeDiarizationEngine>(demo->ai.diarizationEngine));
    // The demo does have a diarizer in its slot, yet its pipelines are not given it, so both facts
    // are checked.
    EXPECT_EQ(demo->lifecycle.pipelineFactory()->services().diarizationEngine, nullptr);
}

// Hotkey dictation runs the dictation recipe (text delivered through the
// paste service or, when allowed, the accessibility inserter) and fixes the
// grammar through the provider record the dictation settings name.
TEST(AppServices, HotkeyDictationGetsTheDictationRecipeAndTheGrammarFix)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto services = buildProduction(*defaults);
    ASSERT_TRUE(services);
    const LifecycleServices &lifecycle = services->lifecycle;
    // The bundle of functions and services the coordinator was built with. Calling them directly
    // goes the way a hotkey would, without a key press.
    const HotkeyServiceCoordinator::Services &given = lifecycle.hotkeyServiceCoordinator->services();

    const std::unique_ptr<DictationTranscriptionRunner> runner = given.makePipeline();
    // Borrowed from the runner, which stays the owner, so this pointer is good only as long as
    // runner lives.
    const auto *pipeline = dynamic_cast<const RecordingPipeline *>(runner.get());
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->services().pasteService, lifecycle.pasteService);
    // Without this the next comparison would also hold for two null pointers and prove nothing
    // about the inserter being passed on.
    ASSERT_TRUE(lifecycle.accessibilityInserter);
    EXPECT_EQ(pipeline->services().accessibilityInserter, lifecycle.accessibilityInserter);
    EXPECT_EQ(pipeline->services().diarizationEngine, nullptr);

    ASSERT_TRUE(given.grammarFix) << "the coordinator has a grammar fix to look up";
    // Builds records that differ only in their id and the enabled flag, so the different outcomes
    // below can come from nothing else.
    const auto config = [](bool enabled) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return ProviderConfig::make(QUuid::createUuid(), ProviderKind::ollama, QStringLiteral("Desk GPU"), QString(),
                                    QStringLiteral("llama3.2"), QStringLiteral("http://127.0.0.1:9"), std::nullopt,
                                    enabled, 0, std::nullopt, now, now, std::nullopt);
    };
    const auto enabled = config(true);
    const auto disabled = config(false);
    // Saved after the container was built, so the grammar fix must look the record up in the store
    // when it is called, not from a list made at start.
    runTask(services->ai.providerConfigStore->save(enabled));
    runTask(services->ai.providerConfigStore->save(disabled));
    // A corrector comes back although nothing listens at the record's address: finding the
    // provider does not depend on reaching it.
    EXPECT_TRUE(is<ChatDictationTextCorrector>(runTask(given.grammarFix(enabled->id()))));
    // A disabled record and an unknown id both give null, not an exception, which means dictation
    // goes on without a grammar fix.
    EXPECT_EQ(runTask(given.grammarFix(disabled->id())), nullptr);
    EXPECT_EQ(runTask(given.grammarFix(QUuid::createUuid())), nullptr);
}

// The speech translation slot holds a provider over the default speech model
// when one is installed; without one it stays empty and says exactly that.
TEST(AppServices, TheSpeechTranslationSlotFollowsTheDefaultModel)
{
    if (!Hardware::isCapableHost())
        GTEST_SKIP() << "this processor does not run the on-device engine";
    {
        // Each half has its own block, so the first home and container are gone before the second
        // home is set up.
        FreshDataHome home;
        TestUserDefaults defaults;
        const auto services = buildProduction(*defaults);
        ASSERT_TRUE(services);
        const auto &router = *services->ai.translationRouter;
        EXPECT_EQ(router.provider(TranslationProviderKind::whisperLocal), nullptr);
        EXPECT_EQ(router.unavailableReason(TranslationProviderKind::whisperLocal),
                  QStringLiteral("No on-device speech model is installed as the default model."));
    }
    {
        FreshDataHome home;
        {
            // Opened only to prepare the library. The enclosing block closes it again, so the
            // production container starts from what is on disk.
            auto container = ModelContainerFactory::makePersistentContainer();
            const QString models = AppPaths::appDataDir() + QStringLiteral("/Models");
            // A multilingual model, because Whisper's English-only models cannot translate speech.
            // The folder bears the same name, tiny, as the row inserted below.
            ASSERT_FALSE(makeMultilingualWhisperTestModelFolder(models, QStringLiteral("tiny")).isEmpty());
            const QDateTime now = QDateTime::currentDateTimeUtc();
            container->mainContext().insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny"),
                                                                 QStringLiteral("Tiny"), 75, now,
                                                                 QStringLiteral("tiny"), std::nullopt, true));
            // An inserted row reaches the file only through a save, and the container is about to
            // go out of scope.
            container->mainContext().save();
        }
        TestUserDefaults defaults;
        const auto services = buildProduction(*defaults);
        ASSERT_TRUE(services);
        const auto &router = *services->ai.translationRouter;
        ASSERT_TRUE(is<WhisperTranslationProvider>(router.provider(TranslationProviderKind::whisperLocal)));
        EXPECT_TRUE(router.unavailableReason(TranslationProviderKind::whisperLocal).isEmpty());
        EXPECT_TRUE(router.availableProviderKinds().contains(TranslationProviderKind::whisperLocal));
    }
}

// The members the screens and the start-up work take from the groups.
TEST(AppServices, EstimatorsSchedulerPermissionsAndTheMarkdownExporterAreInBothBuilds)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto production = buildProduction(*defaults);
    ASSERT_TRUE(production);
    const auto demo = AppServices::demo();
    // The list holds shared pointers, so the loop goes over the same two containers and does not
    // build new ones.
    for (const auto &services : {production, demo}) {
        SCOPED_TRACE(services->isDemo ? "demo" : "production");
        EXPECT_TRUE(services->ai.translationCostEstimator);
        ASSERT_TRUE(services->integrations.markdownExporter);
        // The group's member and the registry's entry must be one exporter, so that both ways of
        // reaching it behave alike.
        EXPECT_EQ(services->integrations.markdownExporter,
                  services->integrations.exporterRegistry->exporter(ExportFormat::markdown));
        EXPECT_TRUE(services->integrations.watchFolderService);
        // Building the container must not start watching folders by itself; that is left to a
        // later, explicit step.
        EXPECT_FALSE(services->integrations.watchFolderService->isWatching());
        ASSERT_TRUE(services->diagnostics.backgroundIngestScheduler);
    }
    EXPECT_TRUE(is<RealPermissionsService>(production->lifecycle.permissionsService));
    EXPECT_TRUE(is<FakePermissionsService>(demo->lifecycle.permissionsService));
}

// A background pass drains the integrations group's watcher: in production,
// with no folder given to it, the pass ends with the watcher's error; the
// demo's pass handles nothing and ends at once.
TEST(AppServices, ABackgroundIngestPassDrainsTheIntegrationsWatcher)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto production = buildProduction(*defaults);
    ASSERT_TRUE(production);
    const auto demo = AppServices::demo();
    struct Case
    {
        std::shared_ptr<AppServices> services;
        const char *logged;
    };
    for (const Case &c :
         {Case{production, "Background ingest task failed"}, Case{demo, "Background ingest task completed: 0 files"}}) {
        SCOPED_TRACE(c.logged);
        // A new capture for each pass, begun before the pass is submitted, so a line logged by the
        // other container cannot satisfy this case.
        LogCapture log;
        auto &scheduler = *c.services->diagnostics.backgroundIngestScheduler;
        bool ended = false;
        // Serves as the connection's context. It is declared after ended and so destroyed before
        // it, which cuts the connection first: a signal that comes late cannot write to a variable
        // that is gone.
        QObject listening;
        QObject::connect(&scheduler, &BackgroundIngestScheduler::passEnded, &listening, [&] { ended = true; });
        // Submitted only once the signal is connected, since the demo's pass may finish at once
        // and its signal would otherwise be missed.
        scheduler.submit();
        // passEnded is awaited in both cases, so it has to be sent after a failed pass as well as
        // after a completed one. The log line then tells the two apart.
        ASSERT_TRUE(waitUntil([&] { return ended; }, 10s));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.lines().join(u'\n').toStdString();
    }
}
