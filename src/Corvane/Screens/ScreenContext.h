#pragma once

// What a screen's view model may be given: the services of the running
// application (or of the demo, in previews and tests), built once from the
// service container and handed to each row's view-model maker. View models
// keep their narrow constructors; a maker picks from here what one needs.
// Everything referenced outlives every screen. Add a member when a screen
// needs a service that is not here yet (and fill it where the context is
// made, Corvane/App/ScreenEnvironment.cpp).

#include <functional>
#include <memory>
#include <QString>
#include <QUrl>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AnalyticsClient;
class AudioRecorder;
class MeetingCaptureLauncher;
class PermissionsService;
class RecordingPipeline;
class RunningApplicationsProbing;
class AppCoordinator;
class AppEventBus;
class DiagnosticsService;
class ErrorAnalytics;
class HttpSession;
class KeychainCredentialStore;
class ProviderConfigStore;
class EmbeddingService;
class LexicalSearchService;
class LiveCaptionsServices;
class ModelCatalog;
class ModelContainer;
class ModelDownloader;
class ModelStore;
class PulseContext;
class ScreenNavigator;
class UserDefaults;
class VaultChatService;
class ExporterRegistry;
class ExportFolderStore;
class NotionIntegrationConfigStore;
class VoiceMemoFlow;
class UpdateCheckScheduler;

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
    std::function<std::unique_ptr<RecordingPipeline>()> makeCapturePipeline{};
    MeetingCaptureLauncher *meetingLauncher = nullptr;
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
    // A new voice-memo flow over the microphone recorder, named after
    // `initialTitle` when it is not empty; empty where recording cannot run.
    std::function<std::shared_ptr<VoiceMemoFlow>(const QString &initialTitle)> makeVoiceMemoFlow{};
    // The update checker of "check for updates"; null where there is none.
    UpdateCheckScheduler *updates = nullptr;
};

} // namespace Corvane
