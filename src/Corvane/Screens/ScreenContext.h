#pragma once

// What a screen's view model may be given: the services of the running
// application (or of the demo, in previews and tests), built once from the
// service container and handed to each row's view-model maker. View models
// keep their narrow constructors; a maker picks from here what one needs.
// Everything referenced outlives every screen. Add a member when a screen
// needs a service that is not here yet (and fill it where the context is
// made, Corvane/App/ScreenEnvironment.cpp).

#include "Corvane/Dictation/DictationEngineChoice.h"
#include "Corvane/Dictation/DictationStreamingSelection.h"

#include <functional>
#include <memory>
#include <QString>
#include <QUrl>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AnalyticsClient;
class AudioRecorder;
class ScreenCaptureAppEnumerating;
class MeetingCaptureLauncher;
class MeetingLiveSession;
class PermissionsService;
class RecordingPipeline;
class RunningApplicationsProbing;
class AppCoordinator;
class AppEventBus;
class DiagnosticsService;
class DiskUsageInspector;
class ErrorAnalytics;
class HttpSession;
class KeychainCredentialStore;
class ProviderConfigStore;
class EmbeddingService;
class LexicalSearchService;
class LiveCaptionsServices;
class MeetingLifecycle;
class CalendarMeetingHook;
class ModelCatalog;
class ModelContainer;
class ModelDownloader;
class ModelStore;
class PulseContext;
class ScreenNavigator;
class SearchIndexer;
class UserDefaults;
class VaultChatService;
class ExporterRegistry;
class ExportFolderStore;
class NotionAPIClient;
class NotionIntegrationConfigStore;
class VoiceMemoFlow;
class SummaryProviderRouter;
class ChatProviderResolver;
class ContactsAttendeeMatcher;
class TranslationProviderRouter;
class TranslationCostEstimator;
class PasteService;
class QuickDictateLauncher;
class LiveDictationStatus;
class UpdateCheckScheduler;
class WatchFolderStore;
class WatchSpoolReader;
class CorvaneWatchHelperLifecycleService;
class MultiWatchFolderService;
class CommandHelperLifecycleService;
class LocalAICommandConfigStore;
class LocalAIIngestRunHistoryStore;
class TranscriptionEngine;
class HotkeyService;
class HotkeyServiceCoordinator;
class StreamingModelPrefetcher;
class SystemAudioConsentPrimer;
enum class CloudSTTProvider;

struct ScreenContext
{
    UserDefaults &defaults;
    // The library; screens read and write through its main context.
    ModelContainer &store;
    AppCoordinator &coordinator;
    ScreenNavigator &navigator;
    AppEventBus &events;

    EmbeddingService &embeddings;
    VaultChatService &vaultChat;

    // The installed on-device speech models.
    ModelStore &speechModels;
    // The saved diagnostic reports.
    DiagnosticsService &diagnostics;

    // On-device speech models: what can be installed and the downloads (the
    // installed index is speechModels above), and the folder they live in.
    ModelCatalog &modelCatalog;
    ModelDownloader &modelDownloader;
    QUrl modelsRoot;

    // Capture from the Home page (each may be missing; what needs it hides).
    PermissionsService *permissions = nullptr;
    std::shared_ptr<AudioRecorder> microphoneRecorder{};
    // A recorder for one app-audio capture: one application's playback (an
    // empty id: the whole output), mixed with the microphone or not.
    std::function<std::shared_ptr<AudioRecorder>(const QString &applicationId, bool withMicrophone)>
        makeAppAudioRecorder{};
    // The applications an app-audio capture can be scoped to.
    std::shared_ptr<ScreenCaptureAppEnumerating> appEnumerator{};
    std::function<std::unique_ptr<RecordingPipeline>()> makeCapturePipeline{};
    MeetingCaptureLauncher *meetingLauncher = nullptr;
    // What runs beside a meeting capture: its live transcript and summary.
    MeetingLiveSession *meetingLive = nullptr;
    RunningApplicationsProbing *runningApplications = nullptr;
    ActiveRecordingsCoordinator *activeRecordings = nullptr;
    AnalyticsClient *analytics = nullptr;
    // The audio server's connection; null where there is none (the demo).
    std::shared_ptr<PulseContext> pulse{};

    // Language-model providers: the keychain holding their keys, their
    // records, the HTTP session of the connection checks and the error
    // reporter (null while analytics are off).
    KeychainCredentialStore *credentials = nullptr;
    ProviderConfigStore *providerConfigs = nullptr;
    std::shared_ptr<HttpSession> httpSession{};
    std::shared_ptr<ErrorAnalytics> errorAnalytics{};
    // Live captions: the launcher, the engine selection, the session saves.
    LiveCaptionsServices *liveCaptions = nullptr;
    // Transcript exports: the exporters, the vault and the Notion settings
    // (each may be missing; the export menu then offers less or hides).
    std::shared_ptr<ExporterRegistry> exporterRegistry{};
    std::shared_ptr<ExportFolderStore> vaultStore{};
    std::shared_ptr<NotionIntegrationConfigStore> notionConfigStore{};
    std::shared_ptr<NotionAPIClient> notionAPIClient{};
    // A new voice-memo flow over the microphone recorder, named after
    // `initialTitle` when it is not empty; empty where recording cannot run.
    std::function<std::shared_ptr<VoiceMemoFlow>(const QString &initialTitle)> makeVoiceMemoFlow{};
    // The running meeting lifecycle (the auto-stop delay reaches it live);
    // empty without meeting services.
    std::weak_ptr<MeetingLifecycle> meetingLifecycle{};
    // The calendar meeting hook (the per-calendar rules list its calendars
    // and tell it which to watch); null without meeting services.
    std::shared_ptr<CalendarMeetingHook> calendarMeetingHook{};
    // The transcript page's AI tabs: who summarises a transcript (its own
    // configuration first) and who answers its chat; null where there are none.
    std::shared_ptr<SummaryProviderRouter> summaryRouter{};
    std::shared_ptr<ChatProviderResolver> chatRouter{};
    // Translation: the providers by kind (with the default) and what a DeepL
    // translation would cost; missing where nothing translates.
    std::shared_ptr<TranslationProviderRouter> translationRouter{};
    std::shared_ptr<TranslationCostEstimator> translationCostEstimator{};
    // Quick dictate: its launcher (which holds the captured target), the
    // live preview's engine, the engine of the final pass, the paste service
    // (each may be missing where dictation cannot run).
    QuickDictateLauncher *quickDictate = nullptr;
    std::function<QCoro::Task<DictationStreamingSelection>()> selectDictationPreview{};
    std::function<QCoro::Task<DictationEngineChoice>()> selectDictationEngine{};
    std::shared_ptr<PasteService> pasteService{};
    // The update checker of "check for updates"; null where there is none.
    UpdateCheckScheduler *updates = nullptr;
    // The contacts search of the speaker name suggestions; null where there is none.
    std::shared_ptr<ContactsAttendeeMatcher> contactsMatcher{};
    // Watched folders: the list, the spool the watch helper fills and the
    // helper's login item (each null where there is none).
    WatchFolderStore *watchFolderStore = nullptr;
    WatchSpoolReader *watchSpoolReader = nullptr;
    CorvaneWatchHelperLifecycleService *watchHelperLifecycle = nullptr;
    MultiWatchFolderService *watchFolders = nullptr;
    // Local AI commands: their stored configurations, the run history kept in
    // the vault and the command helper's login item (each null where there
    // is none).
    LocalAICommandConfigStore *localAICommandStore = nullptr;
    LocalAIIngestRunHistoryStore *runHistoryStore = nullptr;
    CommandHelperLifecycleService *commandHelper = nullptr;
    // The cloud speech engine real transcriptions would use for a provider,
    // built from the keychain as it is now (none when something it needs is
    // not stored); empty where there is no keychain.
    std::function<QCoro::Task<std::unique_ptr<TranscriptionEngine>>(CloudSTTProvider)> selectCloudSpeechEngine{};
    // What the recordings, models and caches take on disk, and their
    // clean-up; null where there is none.
    DiskUsageInspector *diskUsageInspector = nullptr;
    // Where hotkey dictation stands (the live overlay follows it); null where
    // dictation cannot run.
    LiveDictationStatus *liveDictationStatus = nullptr;
    // The application's hotkey dictation (paused while the setup wizard
    // listens to keys) and a fresh key watcher of the same kind for the
    // wizard's practice; missing where dictation cannot run.
    HotkeyServiceCoordinator *hotkeyCoordinator = nullptr;
    std::function<std::shared_ptr<HotkeyService>()> makeHotkeyService{};
    // Onboarding: the background install of the streaming model it starts
    // and shows, and the throwaway system-audio capture after system audio
    // is granted (each null where there is none).
    StreamingModelPrefetcher *streamingPrefetcher = nullptr;
    SystemAudioConsentPrimer *consentPrimer = nullptr;
    // The library's search index, which may still be catching up at launch
    // (searches by words then see part of the library); null where there is
    // none.
    SearchIndexer *searchIndexer = nullptr;
};

} // namespace Corvane
