// The meeting, dictation and update parts of the lifecycle group.

#include "Corvane/App/AIServices.h"
#include "Corvane/App/DiagnosticsServices.h"
#include "Corvane/App/UpdateCheckScheduler.h"
#include "Corvane/App/LifecycleServices.h"
#include "Corvane/App/MeetingTranscriptionService.h"
#include "Corvane/App/PendingRecordingTranscriber.h"
#include "Corvane/App/PersistenceServices.h"
#include "Corvane/App/RecordingServices.h"
#include "Corvane/App/TranscriptionServices.h"
#include "Corvane/Dictation/Engines/DictationEngineSelector.h"
#include "Corvane/Dictation/FrontmostTarget.h"
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Meetings/DetectedCallsCoordinatorList.h"
#include "Corvane/Meetings/MeetingLifecycleBusBridge.h"
#include "Corvane/Meetings/MeetingLifecycleLauncherAdapter.h"
#include "Corvane/Meetings/MeetingNotificationsCoordinator.h"
#include "Corvane/Meetings/NoopMeetingCaptureLauncher.h"
#include "Corvane/Pipeline/ChatDictationTextCorrector.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/FakeEscapeKeyMonitor.h"
#include "Integrations/Hotkeys/FakeHotkeyService.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Integrations/Hotkeys/RealEscapeKeyMonitor.h"
#include "Integrations/Hotkeys/RealHotkeyService.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/LanguageModels/Routing/ChatProviderRouter.h"
#include "Integrations/MeetingHooks/FakeCalendarMeetingHook.h"
#include "Integrations/MeetingHooks/RealCalendarMeetingHook.h"
#include "Integrations/TextDelivery/FakePasteService.h"
#include "Integrations/TextDelivery/RealAccessibilityTextInserter.h"
#include "Integrations/TextDelivery/RealPasteService.h"
#include "Permissions/FakePermissionsService.h"
#include "Permissions/PermissionsSettings.h"
#include "Permissions/RealPermissionsService.h"
#include "Platform/AppPaths.h"
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Updates/UpdateAbortReporter.h"
#include "Platform/UserDefaults.h"
#include "Recording/Meetings/CallWindowActivityMonitor.h"
#include "Recording/Meetings/FakeMicActivityMonitor.h"
#include "Recording/Meetings/FakeProcessMeetingHook.h"
#include "Recording/Meetings/FakeRunningApplicationsProbe.h"
#include "Recording/Meetings/LiveRunningApplicationsProbe.h"
#include "Recording/Meetings/MeetingApplicationWatcher.h"
#include "Recording/Meetings/MeetingLifecycle.h"
#include "Recording/Meetings/MeetingProcessDetector.h"
#include "Recording/Meetings/MeetingsSettings.h"
#include "Recording/Meetings/RealMeetingWindowTitleReader.h"
#include "Recording/Meetings/RealProcessMeetingHook.h"
#include "Transcription/FakeTranscriptionEngine.h"

#include <QCoreApplication>
#include <QVersionNumber>

namespace Corvane {

namespace {

QCoro::Task<bool> inputMonitoringGranted()
{
    co_return RealPermissionsService::inputMonitoringStatus(false) == PermissionStatus::granted;
}

// Window titles can be read only on an X display (the screen-recording
// stand-in); asked at every poll start, never cached.
QCoro::Task<bool> windowTitlesReadable()
{
    co_return !qEnvironmentVariableIsEmpty("DISPLAY");
}

bool accessibilityTrusted()
{
    return RealPermissionsService::accessibilityStatus(false) == PermissionStatus::granted;
}

QCoro::Task<DictationEngineChoice> demoDictationEngine(QString)
{
    co_return DictationEngineChoice{std::make_shared<FakeTranscriptionEngine>(), QStringLiteral("fake")};
}

// The grammar fix of the provider record the dictation settings name: its
// chat provider, asked for a plain-text correction. None when the record is
// gone, switched off or cannot make a chat request; the store's error
// propagates (the coordinator then delivers the verbatim text).
QCoro::Task<std::shared_ptr<DictationTextCorrector>> grammarFixOf(std::shared_ptr<ProviderConfigStore> store,
                                                                  std::shared_ptr<ChatProviderRouter> router,
                                                                  QUuid recordID)
{
    auto fetching = store->fetch(recordID);
    const std::shared_ptr<ProviderConfig> config = co_await std::move(fetching);
    if (!config || !config->isEnabled())
        co_return std::shared_ptr<DictationTextCorrector>();
    auto making = router->makeCloudProvider(config);
    std::shared_ptr<ChatProvider> provider = co_await std::move(making);
    if (!provider)
        co_return std::shared_ptr<DictationTextCorrector>();
    co_return std::make_shared<ChatDictationTextCorrector>(std::move(provider));
}

} // namespace

void LifecycleServices::addTextDelivery(UserDefaults &defaults, bool demo)
{
    if (demo) {
        pasteService = std::make_shared<FakePasteService>();
        return;
    }
    // A stored delay of 0 (or none) means the usual 10 ms a character.
    pasteService = std::make_shared<RealPasteService>([&defaults] {
        const qint64 stored = defaults.value(DictationSettings::characterDelayMs);
        return stored == 0 ? qint64(10) : stored;
    });
    accessibilityInserter = std::make_shared<RealAccessibilityTextInserter>(&accessibilityTrusted);
}

void LifecycleServices::addMeetingsAndDictation(UserDefaults &defaults, const PersistenceServices &persistence,
                                                const RecordingServices &recording,
                                                const TranscriptionServices &transcription, const AIServices &ai)
{
    const bool demo = transcription.isDemo;
    ModelContext &context = persistence.modelContainer->mainContext();
    if (demo)
        permissionsService = std::make_shared<FakePermissionsService>();
    else
        permissionsService = std::make_shared<RealPermissionsService>(defaults,
                                                                      RealPermissionsService::Desktop::system());

    // ---- meetings ----------------------------------------------------------
    if (demo) {
        runningApplications = std::make_shared<FakeRunningApplicationsProbe>();
        calendarMeetingHook = std::make_shared<FakeCalendarMeetingHook>(FakeCalendarMeetingHook::demoCalendars());
        processMeetingHook = std::make_shared<FakeProcessMeetingHook>();
        micActivityMonitor = std::make_shared<FakeMicActivityMonitor>();
        notificationCenter = std::make_shared<FakeNotificationCenter>();
    } else {
        runningApplications = std::make_shared<LiveRunningApplicationsProbe>();
        calendarMeetingHook = std::make_shared<RealCalendarMeetingHook>(
            [&defaults] { return defaults.value(PermissionsSettings::calendarFolder); });
        meetingApplicationWatcher = std::make_shared<MeetingApplicationWatcher>(MeetingApplicationWatcher::liveScan());
        processMeetingHook = std::make_shared<RealProcessMeetingHook>(
            &windowTitlesReadable, std::make_shared<RealMeetingWindowTitleReader>(true),
            meetingApplicationWatcher.get());
        // The call window going away is what ends a call here; the microphone
        // device staying open in a meeting client says nothing about it.
        micActivityMonitor = std::make_shared<CallWindowActivityMonitor>(
            std::make_shared<RealMeetingWindowTitleReader>(false));
        auto center = std::make_shared<DBusNotificationCenter>(QStringLiteral("Corvane"));
        center->setDesktopEntry(QStringLiteral("com.norrik.Corvane"));
        notificationCenter = std::move(center);
    }
    // The demo never reads the setting: its captures stop 30 s after their end.
    const qint64 autoStopDelay = demo ? MeetingsSettings::autoStopDelaySeconds.defaultValue()
                                      : MeetingLifecycle::configuredAutoStopDelay(defaults);
    meetingLifecycle = std::make_shared<MeetingLifecycle>(
        recording.mixedAudioRecorder, context, autoStopDelay, &MeetingProcessDetector::platform,
        [probe = runningApplications](QString bundleID) { return probe->isRunning(bundleID); });
    if (demo)
        meetingCaptureLauncher = std::make_shared<NoopMeetingCaptureLauncher>();
    else
        meetingCaptureLauncher = std::make_shared<MeetingLifecycleLauncherAdapter>(*meetingLifecycle);
    detectedCallsList = std::make_shared<DetectedCallsCoordinatorList>(*recording.detectedCalls);
    meetingNotificationsCoordinator = std::make_shared<MeetingNotificationsCoordinator>(
        MeetingNotificationsCoordinator::Dependencies{
            *calendarMeetingHook,
            *processMeetingHook,
            *micActivityMonitor,
            *meetingCaptureLauncher,
            *meetingLifecycle,
            context,
            *appEventBus,
            nullptr,
            detectedCallsList.get(),
            notificationCenter.get(),
            &MeetingProcessDetector::platform,
            {},
        });
    meetingLifecycleBusBridge = std::make_shared<MeetingLifecycleBusBridge>(*meetingLifecycle, *appEventBus);
    // Finished captures go through the capture recipe.
    meetingTranscription = std::make_shared<MeetingTranscriptionService>(MeetingTranscriptionService::Dependencies{
        context, [factory = pipelines] { return factory->makeCapturePipeline(); }, *appEventBus,
        recording.activeRecordings.get(), AppPaths::recordingsDir()});

    // ---- dictation -----------------------------------------------------------
    liveDictationStatus = std::make_shared<LiveDictationStatus>();
    std::shared_ptr<EscapeKeyMonitor> escapeKeyMonitor;
    std::function<bool()> accessibilityGranted;
    HotkeyServiceCoordinator::EngineSelection selectEngine;
    if (demo) {
        hotkeyService = std::make_shared<FakeHotkeyService>();
        escapeKeyMonitor = std::make_shared<FakeEscapeKeyMonitor>();
        accessibilityGranted = [] { return false; };
        selectEngine = &demoDictationEngine;
    } else {
        hotkeyService = std::make_shared<RealHotkeyService>(&inputMonitoringGranted);
        escapeKeyMonitor = std::make_shared<RealEscapeKeyMonitor>(&inputMonitoringGranted);
        accessibilityGranted = &accessibilityTrusted;
        selectEngine = [modelStore = transcription.modelStore, credentials = ai.credentialStore,
                        status = liveDictationStatus, capable = transcription.isCapableHost,
                        root = transcription.modelsRoot](QString engineID) {
            return DictationEngineSelector::selectEngine(
                std::move(engineID),
                DictationEngineSelector::Services{*modelStore, credentials, *status, capable, root});
        };
    }
    // Every take gets its own pipeline of the dictation recipe, which
    // delivers the text through the group's paste service and inserter (see
    // addTextDelivery) and separates no speakers.
    const auto makeDictationPipeline = [factory = pipelines]() {
        return std::unique_ptr<DictationTranscriptionRunner>(factory->makeFullPipeline());
    };
    // The grammar fix goes through the provider record the settings name,
    // looked up afresh for every take.
    HotkeyServiceCoordinator::GrammarFixLookup grammarFix = [store = ai.providerConfigStore,
                                                             router = ai.chatRouter](QUuid recordID) {
        return grammarFixOf(store, router, recordID);
    };
    pendingRecordingTranscriber = std::make_shared<PendingRecordingTranscriber>(PendingRecordingTranscriber::Dependencies{
        context,
        defaults,
        makeDictationPipeline,
        selectEngine,
        [factory = pipelines] { return std::unique_ptr<SystemAudioTranscriptionRunner>(factory->makeCapturePipeline()); },
        QUrl::fromLocalFile(AppPaths::recordingsDir()),
    });
    hotkeyServiceCoordinator = std::make_shared<HotkeyServiceCoordinator>(HotkeyServiceCoordinator::Services{
        hotkeyService,
        escapeKeyMonitor,
        recording.recorder,
        *liveDictationStatus,
        defaults,
        makeDictationPipeline,
        std::move(selectEngine),
        std::move(grammarFix),
        std::move(accessibilityGranted),
        &FrontmostTarget::capture,
        std::chrono::milliseconds{250},
        &context,
    });
}

void LifecycleServices::addUpdates(UserDefaults &defaults, const AIServices &ai, const DiagnosticsServices &diagnostics)
{
    updateAbortReporter = std::make_shared<UpdateAbortReporter>(diagnostics.errorAnalytics);
    updateChecker = std::make_shared<AppcastUpdateChecker>(
        *ai.httpSession, QVersionNumber::fromString(QCoreApplication::applicationVersion()));
    // Declared after the checker and reporter, so it goes before them; the AI
    // group's session outlives this group in the container.
    updateCheckScheduler = std::make_shared<UpdateCheckScheduler>(
        UpdateCheckScheduler::Dependencies{defaults, *updateChecker, *updateAbortReporter, notificationCenter.get()});
}

} // namespace Corvane
