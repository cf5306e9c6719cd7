/*
 * Assembles what the screens work with: a context of borrowed references, shared services and
 * factories, and a navigator that decides where a route may open. The constructor fills the
 * required references first, then runs one step per feature, and a step whose services are absent
 * leaves its part of the context unset. Most factories choose real or fake parts once, here, but
 * read settings and pick engines each time they are called. Captions, the meeting session and
 * quick dictation are objects owned here, to which the context only points. The window opener
 * arrives later, through setWindowOpener.
 */
#include "Corvane/App/ScreenEnvironment.h"

#include "Corvane/App/AppServices.h"
#include "Integrations/LanguageModels/Routing/ChatProviderRouter.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/Dictation/Engines/DictationEngineSelector.h"
#include "Corvane/Dictation/FrontmostTarget.h"
#include "Corvane/Dictation/QuickDictateLauncher.h"
#include "Corvane/LiveCaptions/LiveCaptionsServices.h"
#include "Corvane/Meetings/MeetingLiveSession.h"
#include "Corvane/Screens/LiveCaptions/CaptionLines.h"
#include "Integrations/Hotkeys/FakeHotkeyService.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Integrations/Hotkeys/RealHotkeyService.h"
#include "Permissions/RealPermissionsService.h"
#include "Integrations/MeetingHooks/RealContactsAttendeeMatcher.h"
#include "Permissions/PermissionsSettings.h"
#include "Transcription/FakeStreamingTranscriptionEngine.h"
#include "Transcription/FakeTranscriptionEngine.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/AppPaths.h"
#include "Platform/Hardware/Hardware.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Platform/Speech/PulseSpeechAudioSource.h"
#include "Recording/AudioDeviceCatalog.h"
#include "Recording/FakeAudioRecorder.h"
#include "Recording/RecordingSettings.h"
#include "Recording/FakeScreenCaptureAppEnumerator.h"
#include "Recording/ScreenCaptureAppEnumerator.h"
#include "Recording/MixedAudioRecorder.h"
#include "Recording/SystemAudioRecorder.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Recording/Playback/PlaybackController.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"
#include "Transcription/Selection/CloudSTTEngineSelector.h"
#include "Transcription/Selection/StreamingEngineSelector.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Credentials/KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace Corvane {

namespace {

const QString liveCaptionsRoute = QStringLiteral("live-captions");
const QString dictationSetupRoute = QStringLiteral("dictation-setup");
const QString modelPickerRoute = QStringLiteral("model-picker");

// `canOpenWindow` says whether a window a screen may open can be made now.
ScreenNavigator::Resolver resolverOver(const ScreenRoutes &routes, std::function<bool(const QString &)> canOpenWindow)
{
    // The routes are held by reference and looked up at each call, so the table must live as long
    // as the resolver does.
    return [&routes, canOpenWindow = std::move(canOpenWindow)](const QString &route) {
        const ScreenRoute *row = routes.find(route);
        // An unknown route and a known one without a screen get the same answer, so a caller
        // cannot tell them apart.
        if (!row || !row->hasScreen())
            return ScreenNavigator::Placement::unavailable;
        switch (row->kind) {
        // The kind of the row decides: a page whose route begins with "settings." becomes a
        // settings pane, while any other page goes to the detail column.
        case ScreenRoute::Kind::destination:
            return ScreenNavigator::Placement::destination;
        case ScreenRoute::Kind::page:
            // Settings panes live in the settings window, not the detail column.
            return row->route.startsWith(QLatin1String("settings.")) ? ScreenNavigator::Placement::settingsPane
                                                                     : ScreenNavigator::Placement::page;
        case ScreenRoute::Kind::window:
            // Screens open captions only through its launcher, which checks
            // what captions need first; the dictation setup wizard opens
            // from the Dictations page, and the model picker from the main
            // window's first-launch check.
            if ((row->route == liveCaptionsRoute || row->route == dictationSetupRoute
                 || row->route == modelPickerRoute)
                && canOpenWindow(row->route))
                return ScreenNavigator::Placement::window;
            // Reached by a window route outside the three named ones, and by one of those three
            // while it cannot be opened; both end as unavailable below.
            break;
        }
        return ScreenNavigator::Placement::unavailable;
    };
}

// Wraps an engine that is already at hand in a task, so that the demo can stand where a real
// selection, which has to be awaited, is expected.
QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> readyStreamingEngine(
    std::shared_ptr<StreamingTranscriptionEngine> engine)
{
    co_return engine;
}

// The engine of a selection that can run, else none.
QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> realStreamingEngine(
    std::function<QCoro::Task<StreamingEngineSelection>()> select)
{
    // The selector was taken by value, so its captures live in this coroutine's frame until the
    // awaited selection is done. Taking it by reference could leave them dangling at the first
    // suspension.
    auto selecting = select();
    const StreamingEngineSelection selection = co_await std::move(selecting);
    // A selection that is not real gives a null engine, so callers have to treat null as no live
    // recognition.
    co_return selection.isReal() ? selection.engine : nullptr;
}

// The source the microphone recorder records: the one chosen for memos
// while it is connected, else the server's default (empty).
std::function<QString()> memoMicrophone(AppServices &app)
{
    // Nothing is resolved here: the setting and the list of connected devices are read whenever
    // the returned function is called. It keeps the sound server context alive but only refers to
    // the defaults, which must outlive it.
    return [&defaults = *app.defaults, pulse = app.recording.pulseContext] {
        const QString chosen = defaults.value(RecordingSettings::inputDevice);
        // Three cases fall back to the default: no choice stored, no audio server, or a chosen
        // device that is not connected. A stored choice of "mic-a" gives "mic-a" while it is
        // plugged in and an empty name once it is pulled out; the setting itself is left alone, so
        // the choice returns with the device.
        if (chosen.isEmpty() || !pulse || !AudioDeviceCatalog::deviceID(chosen, *pulse))
            return QString();
        return chosen;
    };
}

} // namespace

// The initializers read m_services because the parameter has been moved from by then. The services
// dereferenced for m_context are required and must not be null; the optional ones are added in the
// body.
ScreenEnvironment::ScreenEnvironment(std::shared_ptr<AppServices> services)
    : m_services(std::move(services))
    , m_routes(ScreenTable::routes())
    , m_navigator(*m_services->lifecycle.appCoordinator,
                  resolverOver(m_routes,
                               [this](const QString &route) {
                                   // Asked at each lookup, because neither member is set yet at
                                   // this point. Captions need their service to exist, while the
                                   // other two windows need an opener to have been given; until
                                   // then their routes resolve to unavailable.
                                   return route == liveCaptionsRoute ? m_liveCaptions != nullptr
                                                                     : bool(m_openWindow);
                               }),
                  m_services->lifecycle.appEventBus.get())
    , m_context{
          *m_services->defaults,
          *m_services->persistence.modelContainer,
          *m_services->lifecycle.appCoordinator,
          m_navigator,
          *m_services->lifecycle.appEventBus,
          *m_services->ai.embeddingService,
          *m_services->ai.vaultChatService,
          *m_services->transcription.modelStore,
          *m_services->diagnostics.diagnosticsService,
          *m_services->transcription.modelCatalog,
          *m_services->transcription.modelDownloader,
          m_services->transcription.modelsRoot,
      }
{
    // The steps write into m_context and so need it built. Three of them, for memos, captions and
    // quick dictation, return early when a service they depend on is missing.
    addCaptureServices();
    addLanguageModelServices();
    addVoiceMemoFlow();
    addLiveCaptions();
    addMeetingLiveSession();
    addQuickDictate();
    // Captions go to their launcher and never to the outside opener. The other routes go to the
    // function stored by setWindowOpener, and a request that finds nothing to serve it is dropped
    // silently.
    m_navigator.setWindowOpener([this](const QString &route) {
        if (route == liveCaptionsRoute) {
            if (m_liveCaptions) {
                // The launch is not awaited: a QCoro task starts at once and keeps running when
                // the task object is destroyed.
                [[maybe_unused]] auto task = m_liveCaptions->launcher().openLiveCaptions();
            }
        } else if (m_openWindow) {
            m_openWindow(route);
        }
    });
    // These are plain pointers into objects that m_services keeps alive. An absent service arrives
    // as null, so a screen has to test before use.
    m_context.updates = m_services->lifecycle.updateCheckScheduler.get();
    m_context.searchIndexer = m_services->lifecycle.searchIndexer.get();
    // The folder is read at every search, so a change in settings applies at once.
    m_context.contactsMatcher = std::make_shared<RealContactsAttendeeMatcher>(
        [&defaults = *m_services->defaults] { return defaults.value(PermissionsSettings::contactsFolder); });
    m_context.watchFolderStore = m_services->integrations.watchFolderStore.get();
    m_context.watchSpoolReader = m_services->integrations.watchSpoolReader.get();
    m_context.watchHelperLifecycle = m_services->integrations.watchHelperLifecycle.get();
    m_context.watchFolders = m_services->integrations.multiWatchFolderService.get();
    m_context.localAICommandStore = m_services->integrations.localAICommandConfigStore.get();
    m_context.runHistoryStore = m_services->integrations.runHistoryStore.get();
    m_context.commandHelper = m_services->integrations.commandHelperLifecycle.get();
}

ScreenEnvironment::~ScreenEnvironment() = default;

// May be called at any time after construction, since both the resolver and the navigator's opener
// read m_openWindow when they are used. An empty function makes the dictation setup and the model
// picker unavailable again.
void ScreenEnvironment::setWindowOpener(std::function<void(const QString &)> openWindow)
{
    m_openWindow = std::move(openWindow);
}

// Builds the captions service and its launcher, then starts the recovery of sessions left
// unfinished.
void ScreenEnvironment::addLiveCaptions()
{
    TranscriptionServices &transcription = m_services->transcription;
    LifecycleServices &lifecycle = m_services->lifecycle;
    // Returning here leaves m_liveCaptions null, which is what makes the resolver report the
    // captions route as unavailable.
    if (!lifecycle.permissionsService || !transcription.modelStore)
        return;
    LiveCaptionsLauncher::Selector selector = streamingSelector();
    // A demo with a sandbox keeps its recovery files there, apart from those of the user's real
    // sessions.
    const QString dataFolder = m_services->isDemo && m_services->demoSandbox ? m_services->demoSandbox->path()
                                                                             : AppPaths::appDataDir();
    // The inner braces hold what the launcher needs, the rest serves the sessions. Without a
    // pipeline factory the chain is null, and the recovery folder is a subfolder of the data
    // folder chosen above.
    m_liveCaptions = std::make_unique<LiveCaptionsServices>(LiveCaptionsServices::Dependencies{
        {
            std::move(selector),
            *lifecycle.appEventBus,
            *lifecycle.permissionsService,
            *transcription.modelStore,
            *transcription.modelDownloader,
            *transcription.modelCatalog,
            m_services->diagnostics.analytics,
            m_services->diagnostics.errorAnalytics,
            lifecycle.postInstallPrewarm,
        },
        m_services->persistence.modelContainer->mainContext(),
        lifecycle.pipelines ? lifecycle.pipelines->makeChain({}) : nullptr,
        QDir(dataFolder).filePath(QStringLiteral("live-captions-recovery")),
    });
    m_context.liveCaptions = m_liveCaptions.get();
    // Captions a killed or crashed session left behind go into the library
    // before any new session can start.
    [[maybe_unused]] auto recovery =
        m_liveCaptions->recoverUnfinishedSessions(SpeakerDisplay::you().name, SpeakerDisplay::you().colorHex);

}

// Creates the session for every kind of run, with no early return; what may be missing shows up
// only when a source is called and gives null.
void ScreenEnvironment::addMeetingLiveSession()
{
    // Recognition listens to the default microphone with the streaming
    // model live captions use; the demo has canned words instead.
    MeetingLiveSession::TranscriberSource transcriber;
    // Both branches make a source, not an engine: each call creates a new fake, or selects a real
    // engine again, so a model installed meanwhile can be picked up.
    if (m_services->isDemo)
        transcriber = [] { return readyStreamingEngine(std::make_shared<FakeStreamingTranscriptionEngine>()); };
    else
        transcriber = [select = streamingSelector()] { return realStreamingEngine(select); };
    // The summary engine is chosen while the app boots: read at every start.
    MeetingLiveSession::SummarySource summary = [&ai = m_services->ai] { return ai.liveSummaryEngine; };
    // The summary source refers to the AI services inside m_services instead of copying the
    // engine, which may not be chosen yet at this point.
    m_meetingLive = std::make_unique<MeetingLiveSession>(MeetingLiveSession::Dependencies{
        m_services->persistence.modelContainer->mainContext(), std::move(summary), std::move(transcriber),
        m_services->defaults});
    // From here on the session is driven by events from the bus, so it is subscribed only once it
    // is fully built.
    m_meetingLive->follow(*m_services->lifecycle.appEventBus);
    m_context.meetingLive = m_meetingLive.get();
}

// An empty source name stands for the server's default microphone, so this form suits callers that
// follow no chosen device.
std::function<QCoro::Task<StreamingEngineSelection>()> ScreenEnvironment::streamingSelector() const
{
    return streamingSelector([] { return QString(); });
}

// Returns a function that selects a streaming engine whenever it is called. The host facts are
// fixed when this method runs, while the defaults and the source name are consulted later.
std::function<QCoro::Task<StreamingEngineSelection>()> ScreenEnvironment::streamingSelector(
    std::function<QString()> sourceName) const
{
    TranscriptionServices &transcription = m_services->transcription;
    StreamingEngineSelector::Host host{transcription.isCapableHost, Hardware::chipFamily(), transcription.modelsRoot};
    // Without an audio server there is nothing to hear: the host cannot stream.
    if (!m_services->recording.pulseContext)
        host.isCapableHost = false;
    // The model store, the prewarm coordinator and the sound server context are shared, so the
    // function keeps them alive. The selection gets bare references and pointers to the first two,
    // so the function itself has to outlive the task it returns.
    return [modelStore = transcription.modelStore, prewarm = m_services->recording.whisperPrewarmCoordinator, host,
            &defaults = *m_services->defaults, pulse = m_services->recording.pulseContext, sourceName] {
        // The last argument makes an audio source on demand. The name is asked for when a source
        // is made, so a microphone changed between two sources takes effect with the second one.
        return StreamingEngineSelector::selectEngine(*modelStore, prewarm.get(), host, defaults, [pulse, sourceName] {
            return std::make_shared<PulseSpeechAudioSource>(sourceName(), pulse);
        });
    };
}

// Sets up the launcher, the preview selection and the engine choice for dictation started from a
// screen.
void ScreenEnvironment::addQuickDictate()
{
    AppServices &app = *m_services;
    LifecycleServices &lifecycle = app.lifecycle;
    TranscriptionServices &transcription = app.transcription;
    // All of these are dereferenced below. When one is missing, the context gets no launcher, no
    // paste service and no engine selection.
    if (!lifecycle.permissionsService || !lifecycle.pasteService || !transcription.modelStore ||
        !transcription.modelDownloader || !transcription.modelCatalog)
        return;
    // The stored engine id is read at each call, so a change in settings counts from the next
    // dictation. The streaming selector is made once and reused.
    m_context.selectDictationPreview = [&defaults = *app.defaults, streaming = streamingSelector()] {
        return DictationStreamingSelection::select(DictationEngineSelector::storedEngineID(defaults), streaming);
    };
    // The launcher gets a copy of the same preview selector that the context offers, so both
    // choose by the same rule.
    m_quickDictate = std::make_unique<QuickDictateLauncher>(QuickDictateLauncher::Services{
        m_context.selectDictationPreview,
        *lifecycle.appEventBus,
        *lifecycle.permissionsService,
        *transcription.modelStore,
        *transcription.modelDownloader,
        *transcription.modelCatalog,
        app.diagnostics.analytics,
        app.diagnostics.errorAnalytics,
        lifecycle.postInstallPrewarm,
        &FrontmostTarget::capture,
        qint32(QCoreApplication::applicationPid()),
    });
    m_context.quickDictate = m_quickDictate.get();
    m_context.pasteService = lifecycle.pasteService;
    // There are three outcomes: the demo always answers with a fake engine, a run with a live
    // dictation status selects a real one, and a run with neither leaves the selection unset.
    if (app.isDemo) {
        m_context.selectDictationEngine = []() -> QCoro::Task<DictationEngineChoice> {
            co_return DictationEngineChoice{std::make_shared<FakeTranscriptionEngine>(), QStringLiteral("fake")};
        };
    } else if (lifecycle.liveDictationStatus) {
        // The shared pointers are copied into the function, which keeps the store, the credentials
        // and the status alive. The capable flag and the models folder are snapshots of their
        // values at this moment.
        m_context.selectDictationEngine = [&defaults = *app.defaults, modelStore = transcription.modelStore,
                                           credentials = app.ai.credentialStore, status = lifecycle.liveDictationStatus,
                                           capable = transcription.isCapableHost, root = transcription.modelsRoot] {
            return DictationEngineSelector::selectEngine(
                DictationEngineSelector::storedEngineID(defaults),
                DictationEngineSelector::Services{*modelStore, credentials, *status, capable, root});
        };
    }
}

// Hands the context everything that screens need to record, from permissions and recorders to the
// places a recording is exported to.
void ScreenEnvironment::addCaptureServices()
{
    LifecycleServices &lifecycle = m_services->lifecycle;
    m_context.permissions = lifecycle.permissionsService.get();
    m_context.streamingPrefetcher = lifecycle.streamingModelPrefetcher.get();
    m_context.consentPrimer = m_services->recording.systemAudioConsentPrimer.get();
    m_context.pulse = m_services->recording.pulseContext;
    m_context.microphoneRecorder = m_services->recording.recorder;
    if (m_services->isDemo) {
        // The application id is ignored here: the demo differs only in whether a microphone is
        // mixed in.
        m_context.makeAppAudioRecorder = [](const QString &, bool withMicrophone) -> std::shared_ptr<AudioRecorder> {
            if (withMicrophone)
                return std::make_shared<FakeMixedAudioRecorder>();
            return std::make_shared<FakeSystemAudioRecorder>();
        };
        m_context.appEnumerator = std::make_shared<FakeScreenCaptureAppEnumerator>();
    } else if (m_services->recording.pulseContext && m_services->recording.recorder) {
        // A recorder of its own per capture: the shared system-audio recorder
        // may be recording a meeting, and the scope is the capture's.
        m_context.makeAppAudioRecorder = [pulse = m_services->recording.pulseContext,
                                          microphone = m_services->recording.recorder](
                                             const QString &applicationId,
                                             bool withMicrophone) -> std::shared_ptr<AudioRecorder> {
            // The system-audio recorder is new for each call, but the microphone is the shared
            // one. With withMicrophone false the caller gets the system recorder alone; with true
            // it gets a mix of that recorder and the shared microphone.
            auto system = std::make_shared<SystemAudioRecorder>(pulse);
            // The scope is set before the recorder is handed on, so no capture can start with it
            // unset.
            system->setApplication(applicationId);
            if (withMicrophone)
                return std::make_shared<MixedAudioRecorder>(microphone, system);
            return system;
        };
        m_context.appEnumerator = std::make_shared<LiveScreenCaptureAppEnumerator>(m_services->recording.pulseContext);
    }
    m_context.liveDictationStatus = lifecycle.liveDictationStatus.get();
    m_context.hotkeyCoordinator = lifecycle.hotkeyServiceCoordinator.get();
    // Without a demo and without a hotkey coordinator the factory stays unset, so screens must
    // check it before calling.
    if (m_services->isDemo) {
        m_context.makeHotkeyService = [] { return std::make_shared<FakeHotkeyService>(); };
    } else if (lifecycle.hotkeyServiceCoordinator) {
        m_context.makeHotkeyService = [] {
            return std::make_shared<RealHotkeyService>([]() -> QCoro::Task<bool> {
                // Only an outright grant counts as yes; any other status is reported as false. The
                // lambda captures nothing, so the coroutine has no closure it could outlive.
                co_return RealPermissionsService::inputMonitoringStatus(false) == PermissionStatus::granted;
            });
        };
    }
    if (lifecycle.pipelines) {
        // The factory is held weakly, so a screen that keeps this function does not keep the
        // pipeline factory alive past the services. Once the factory is gone the function returns
        // null, which callers must expect.
        m_context.makeCapturePipeline =
            [factory = std::weak_ptr<PipelineFactory>(lifecycle.pipelines)]() -> std::unique_ptr<RecordingPipeline> {
            // The lock holds the factory for the length of this call, so it cannot disappear
            // between the test and the use.
            const auto shared = factory.lock();
            return shared ? shared->makeCapturePipeline() : nullptr;
        };
    }
    // From here on some members are bare pointers, which rely on m_services, and others are shared
    // pointers, which a screen may keep for itself.
    m_context.meetingLauncher = lifecycle.meetingCaptureLauncher.get();
    m_context.runningApplications = lifecycle.runningApplications.get();
    m_context.meetingLifecycle = lifecycle.meetingLifecycle;
    m_context.calendarMeetingHook = lifecycle.calendarMeetingHook;
    m_context.activeRecordings = m_services->recording.activeRecordings.get();
    m_context.analytics = m_services->diagnostics.analytics.get();
    m_context.exporterRegistry = m_services->integrations.exporterRegistry;
    m_context.vaultStore = m_services->integrations.vaultStore;
    m_context.diskUsageInspector = m_services->diagnostics.diskUsageInspector.get();
    m_context.notionConfigStore = m_services->integrations.notionConfigStore;
    m_context.notionAPIClient = m_services->integrations.notionAPIClient;
}

// Passes on the credentials, the routers for summaries, chat and translation, and a way to pick a
// cloud speech engine.
void ScreenEnvironment::addLanguageModelServices()
{
    m_context.credentials = m_services->ai.credentialStore.get();
    m_context.providerConfigs = m_services->ai.providerConfigStore.get();
    m_context.httpSession = m_services->ai.httpSession;
    m_context.errorAnalytics = m_services->diagnostics.errorAnalytics;
    m_context.summaryRouter = m_services->ai.summaryRouter;
    m_context.chatRouter = m_services->ai.chatRouter;
    m_context.translationRouter = m_services->ai.translationRouter;
    m_context.translationCostEstimator = m_services->ai.translationCostEstimator;
    // Without a credential store there is no key to look up, so the selection function is left
    // unset.
    if (std::shared_ptr<KeychainCredentialStore> keychain = m_services->ai.credentialStore) {
        // The connection check speaks through the application's one session.
        std::shared_ptr<HttpSession> session = m_services->ai.httpSession
            ? m_services->ai.httpSession
            : std::make_shared<HttpSession>(HttpSession::Configuration{});
        // The function shares ownership of the store and the session. If a session had to be made
        // above, it was made once, and every later selection uses that same one.
        m_context.selectCloudSpeechEngine = [keychain, session](CloudSTTProvider provider) {
            return CloudSTTEngineSelector::selectEngine(provider, keychain, session);
        };
    }
}

// Gives the context a function that builds a separate memo flow for each call.
void ScreenEnvironment::addVoiceMemoFlow()
{
    AppServices &app = *m_services;
    // The factory below dereferences the permissions service and the coordinator, so without them,
    // or without a recorder, no memo flow can be made.
    if (!app.recording.recorder || !app.lifecycle.permissionsService || !app.recording.activeRecordings)
        return;
    // The captured app names the object that m_services owns, not this method's local reference,
    // so it stays valid after the method returns, for as long as the services live.
    m_context.makeVoiceMemoFlow = [this, &app](const QString &initialTitle) {
        VoiceMemoFlow::Services services{app.recording.recorder, *app.lifecycle.permissionsService,
                                         *app.recording.activeRecordings, app.persistence.modelContainer->mainContext(),
                                         *app.defaults};
        // Without a pipeline factory the flow gets no makePipeline at all; with one that has since
        // been destroyed, makePipeline returns null. The flow has to cope with both.
        if (app.lifecycle.pipelines) {
            services.makePipeline = [factory = std::weak_ptr<PipelineFactory>(
                                         app.lifecycle.pipelines)]() -> std::shared_ptr<RecordingPipeline> {
                const auto shared = factory.lock();
                // The memo pipeline is converted to shared ownership here, because the flow's
                // function type asks for a shared pointer.
                return shared ? std::shared_ptr<RecordingPipeline>(shared->makeVoiceMemoPipeline()) : nullptr;
            };
        }
        services.modelStore = app.transcription.modelStore;
        services.analytics = app.diagnostics.analytics;
        services.errorAnalytics = app.diagnostics.errorAnalytics;
        services.credentialStore = app.ai.credentialStore;
        services.appEventBus = app.lifecycle.appEventBus.get();
        // The ready screen plays the memo on the audio server, as every
        // other screen with a transport does.
        if (const std::shared_ptr<PulseContext> pulse = app.recording.pulseContext) {
            // The function keeps the audio server context alive, so playback can be made late in
            // the flow. Without a context, as in the demo, makePlayback stays unset.
            services.makePlayback = [pulse](std::optional<QUrl> audioURL) -> std::unique_ptr<PlaybackControlling> {
                return PlaybackController::forAudioURL(std::move(audioURL),
                                                       PlaybackController::audioServerEngines(pulse));
            };
        }
        // Live recognition for the booth, on the microphone the memo records
        // (each start or resume asks again); the demo has canned words.
        if (app.isDemo) {
            services.liveTranscriber = [] {
                return readyStreamingEngine(std::make_shared<FakeStreamingTranscriptionEngine>());
            };
        } else {
            // The selector is built once per flow, but it asks memoMicrophone for the name
            // whenever an audio source is made. A microphone unplugged during a pause is therefore
            // replaced by the default on resume.
            services.liveTranscriber = [select = streamingSelector(memoMicrophone(app))] {
                return realStreamingEngine(select);
            };
            services.streamingVariant = [&defaults = services.defaults] {
                return LiveCaptionsSettings::resolvedStreamingVariant(Hardware::chipFamily(), defaults);
            };
        }
        // The services are moved into the flow last, when every optional function has been filled
        // in; nothing may read them after this.
        return std::make_shared<VoiceMemoFlow>(std::move(services), initialTitle);
    };
}

} // namespace Corvane
