#include "Corvane/App/AppBoot.h"

#include "Corvane/App/PendingRecordingRecovery.h"
#include "Corvane/App/PendingRecordingRouter.h"
#include "Corvane/App/PendingRecordingTranscriber.h"
#include "Recording/RecordingsFolder.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/App/MeetingShellHandlers.h"
#include "Corvane/App/MeetingTranscriptionService.h"
#include "Corvane/App/UnimportedWatchFilesNotice.h"
#include "Corvane/App/UpdateCheckScheduler.h"
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Meetings/MeetingLifecycleBusBridge.h"
#include "Corvane/Meetings/MeetingNotificationsCoordinator.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Recording/Meetings/LiveApplicationInstallationProbe.h"
#include "Recording/Meetings/MeetingDetectors.h"
#include "Recording/Meetings/MeetingAutoRecordRuleSeed.h"
#include "Recording/Meetings/MeetingProcessDetector.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Pipeline/WatchSpoolImport.h"
#include "Translation/TranslationProviderRouter.h"
#include "Diagnostics/ChatHistoryEvictor.h"
#include "Diagnostics/DiagnosticsService.h"
#include "Diagnostics/MemoryPressureMonitor.h"
#include "Platform/Credentials/CloudSTTKeychainMigration.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Integrations/LanguageModels/Prompts/BuiltInPromptSeeder.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"
#include "Integrations/LocalAICommands/LocalAICommandsSettings.h"
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Integrations/TextRules/IgnoredRuleSeed.h"
#include "Integrations/WatchFolders/BackgroundIngestScheduler.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"
#include "Platform/AppPaths.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"
#include "Recording/Playback/MixedRecordingBackfill.h"
#include "Recording/RecordingBookmark.h"
#include "Recording/RecordingBookmarkBackfill.h"
#include "Transcription/Prewarm/PrewarmSettings.h"
#include "Transcription/Prewarm/StoredRecencyClock.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"
#include "Transcription/SpeechModels/HardwareSnapshot.h"
#include "Transcription/SpeechModels/StreamingDefaultModelLookup.h"
#include "Platform/Hardware/Hardware.h"

#include <QDir>

#include <exception>
#include <utility>

namespace Corvane {

namespace {

// Where analytics is off, the seed's events go nowhere.
class NoAnalytics final : public AnalyticsClient
{
public:
    void capture(const QString &, const AnalyticsProperties &) override {}
};

} // namespace

AppBoot::AppBoot(Builder build, QObject *parent)
    : QObject(parent)
    , m_build(std::move(build))
    , m_log(Logger::make(QStringLiteral("App")))
{
}

AppBoot::~AppBoot()
{
    for (auto &waiter : m_waiters)
        waiter.finish();
}

void AppBoot::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void AppBoot::start()
{
    if (m_state == State::booting || m_state == State::ready)
        return;
    m_errorMessage.clear();
    setState(State::booting);
    run(QPointer<AppBoot>(this));
}

QCoro::Task<std::shared_ptr<AppServices>> AppBoot::ready()
{
    if (m_state == State::ready)
        co_return std::shared_ptr<AppServices>(m_services);
    // Each waiter gets its own channel: told once the container is stored,
    // or finished (no value) when the boot object goes away first.
    AsyncChannel<std::shared_ptr<AppServices>> waiter;
    m_waiters.push_back(waiter);
    auto next = waiter.next();
    const auto services = co_await std::move(next);
    co_return services.value_or(nullptr);
}

QCoro::Task<void> AppBoot::run(QPointer<AppBoot> self)
{
    if (self->m_preCheck) {
        auto check = self->m_preCheck();
        co_await std::move(check);
        if (!self)
            co_return;
    }
    std::shared_ptr<AppServices> services;
    try {
        auto build = self->m_build();
        services = co_await std::move(build);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        self->m_log.error(u"AppServices.production() failed — the library stays closed until a retry: %1",
                          pub(errorDescription(error)));
        self->m_errorMessage = errorDescription(error);
        self->setState(State::failed);
        co_return;
    }
    if (!self)
        co_return;
    self->m_services = services;
    self->setState(State::ready);
    for (auto &waiter : std::exchange(self->m_waiters, {})) {
        waiter.send(services);
        waiter.finish();
    }

    auto work = runStartupWork(self, services);
    co_await std::move(work);
    if (!self)
        co_return;
    self->m_startupWorkFinished = true;
    Q_EMIT self->startupWorkFinished();
}

QCoro::Task<void> AppBoot::runStartupWork(QPointer<AppBoot> self, std::shared_ptr<AppServices> services)
{
    const Logger log = Logger::make(QStringLiteral("App"));
    // The container's own settings: the user's, or the demo's private file.
    UserDefaults &defaults = *services->defaults;
    ModelContext &context = services->persistence.modelContainer->mainContext();

    // A dismissal of the command helper's banner lasts for one launch.
    defaults.setValue(LocalAICommandsSettings::helperBannerDismissedThisLaunch, false);
    // Older captions font-size names, before any captions window reads them.
    LiveCaptionsWindowSettings::migrateLegacyFontSize(defaults);

    // Once per launch, when analytics runs and the flag asks for it.
    if (services->diagnostics.analytics && defaults.value(AppSettings::analyticsLaunchEvent))
        services->diagnostics.analytics->capture(QStringLiteral("app_launched"));

    // The demo touches nothing of the user's: no migration, no seed flags, no
    // keychain, no watched folders, no spool.
    if (!services->isDemo) {
        try {
            CloudSTTKeychainMigration migration(defaults);
            auto run = migration.run(*services->ai.credentialStore);
            co_await std::move(run);
        } catch (const std::exception &error) {
            log.error(u"Cloud speech key migration failed: %1", pub(errorDescription(error)));
        }
        if (!self)
            co_return;
        {
            MixedRecordingBackfill backfill(defaults);
            auto run = backfill.run(context);
            co_await std::move(run);
        }
        if (!self)
            co_return;
        {
            RecordingBookmarkBackfill backfill{defaults, QUrl::fromLocalFile(AppPaths::recordingsDir()),
                                               &RecordingBookmark::makeBookmark};
            auto run = backfill.run(context);
            co_await std::move(run);
        }
        if (!self)
            co_return;
    }
    // Automation reads and changes the library only once it is migrated.
    self->m_migrated = true;
    Q_EMIT self->migrated();
    if (!self)
        co_return;

    {
        const IgnoredRuleSeed seed(defaults);
        seed.seedIfNeeded(context);
        seed.migrateFillerRules(context);
    }
    // The built-in prompts, into a library that has no prompt at all.
    BuiltInPromptSeeder::seed(context);

    {
        auto meetings = startMeetingsAndDictation(services);
        co_await std::move(meetings);
        if (!self)
            co_return;
    }

    if (defaults.value(AppSettings::diagnosticsShareEnabled)) {
        try {
            auto registration = services->diagnostics.diagnosticsService->registerForReports();
            co_await std::move(registration);
            log.info(u"diagnostics.shareEnabled on at boot — unclean-exit reports registered");
        } catch (const std::exception &error) {
            log.error(u"Diagnostics registration failed: %1", pub(errorDescription(error)));
        }
        if (!self)
            co_return;
    }

    if (!services->isDemo) {
        auto refresh = services->ai.translationRouter->refreshDeepLConfiguration();
        co_await std::move(refresh);
        if (!self)
            co_return;

        // Watching follows the watched-folder switch from the first moment.
        QList<WatchedFolderEntry> enabled;
        for (const auto &entry : services->integrations.watchFolderStore->folders()) {
            if (entry.enabled)
                enabled.append(entry);
        }
        if (defaults.value(AppSettings::watchEnabled)) {
            services->integrations.multiWatchFolderService->apply(enabled);
            log.info(u"MultiWatchFolderService booted with %1 enabled folder(s).", pub(enabled.size()));
        } else {
            services->integrations.multiWatchFolderService->stopAll();
            log.info(u"Watched folders are switched off — no folder watched at boot.");
        }

        auto drain = drainSpool(services);
        co_await std::move(drain);
        if (!self)
            co_return;
    }
    // Background ingest passes run in this process when asked for; the
    // demo's touch nothing.
    services->diagnostics.backgroundIngestScheduler->registerTask();

    // Every reader gets its own subscription, so each sees every level.
    auto &monitor = *services->diagnostics.memoryPressureMonitor;
    monitor.start();
    // The evictor keeps observing for the life of the monitor.
    [[maybe_unused]] const auto observation = services->diagnostics.chatHistoryEvictor->observe(monitor.events());
    releasePrewarmUnderPressure(monitor.events(), services->recording.whisperPrewarmCoordinator);

    // Starting another process and reading the speech models are not what
    // the window's first frames need.
    if (self->m_lateWorkGate) {
        auto gate = self->m_lateWorkGate();
        co_await std::move(gate);
        if (!self)
            co_return;
    }

    // The command helper runs the user's local AI commands: its login item is
    // written and it is started when nothing answers on its socket.
    if (!services->isDemo) {
        CommandHelperLifecycleService &helper = *services->integrations.commandHelperLifecycle;
        try {
            helper.install();
            log.info(u"Command helper install OK — status=%1", pub(rawValue(helper.status())));
        } catch (const std::exception &error) {
            log.error(u"Command helper install failed: %1", pub(errorDescription(error)));
        }
    }

    // Last: load the speech model ahead of the first transcription, on its own.
    if (!services->isDemo)
        prewarmAtLaunch(services);
}

QCoro::Task<void> AppBoot::startMeetingsAndDictation(std::shared_ptr<AppServices> services)
{
    const Logger log = Logger::make(QStringLiteral("App"));
    LifecycleServices &lifecycle = services->lifecycle;
    UserDefaults &defaults = *services->defaults;

    // Once per installation: rules for the meeting applications found here.
    if (!services->isDemo) {
        NoAnalytics none;
        AnalyticsClient &analytics = services->diagnostics.analytics ? *services->diagnostics.analytics : none;
        LiveApplicationInstallationProbe probe;
        auto seeding = MeetingAutoRecordRuleSeed::seedIfNeeded(
            services->persistence.modelContainer->mainContext(), probe, defaults, analytics,
            {MeetingProcessDetector::zoomBundleID, MeetingProcessDetector::teamsBundleID,
             MeetingProcessDetector::webexBundleID},
            &MeetingProcessDetector::platform);
        co_await std::move(seeding);
    }

    // What a previous run was recording when it ended without finishing is
    // mended first: its rows take the length of the audio that reached the
    // disk.
    {
        QUrl recordings;
        try {
            recordings = QUrl::fromLocalFile(RecordingsFolder::ensure());
        } catch (const std::exception &error) {
            log.error(u"The recordings folder is not there: %1", pub(errorDescription(error)));
        }
        PendingRecordingRecovery recovery(services->persistence.modelContainer->mainContext(), recordings);
        const int recovered = recovery.recover();
        log.info(u"Recording recovery at start-up: %1 pending recording(s) mended", pub(recovered));
    }

    // The transcription service listens before the bridge forwards anything,
    // so no finished capture passes it by; then what a previous run left
    // pending is queued.
    lifecycle.meetingTranscription->start();
    {
        const auto meetings = lifecycle.meetingTranscription;
        const auto singleFiles = lifecycle.pendingRecordingTranscriber;
        PendingRecordingRouter router({
            [meetings](const std::shared_ptr<Recording> &row) { return meetings->resume(*row); },
            [singleFiles](const std::shared_ptr<Recording> &row) {
                return singleFiles && singleFiles->enqueue(row, PendingRecordingTranscriber::Entry::dictation);
            },
            [singleFiles](const std::shared_ptr<Recording> &row) {
                return singleFiles && singleFiles->enqueue(row, PendingRecordingTranscriber::Entry::appAudio);
            },
        });
        router.route(services->persistence.modelContainer->mainContext());
    }
    lifecycle.meetingLifecycleBusBridge->start();
    // The calendar hook watches the calendars the stored rules switch on from
    // its first read, not only after the next change on the rules pane.
    try {
        lifecycle.calendarMeetingHook->setEnabledCalendarIDs(
            MeetingAutoRecordRule::watchedCalendarIDs(services->persistence.modelContainer->mainContext()));
    } catch (const std::exception &error) {
        log.error(u"The calendar rules could not be read; every calendar is watched: %1", pub(errorDescription(error)));
    }
    {
        auto starting = lifecycle.meetingNotificationsCoordinator->start();
        co_await std::move(starting);
    }
    services->recording.activeRecordings->onStopMeeting = MeetingShellHandlers::stopMeeting(lifecycle.meetingLifecycle);
    services->recording.detectedCalls->onStartCapture = MeetingShellHandlers::startCapture(
        lifecycle.meetingCaptureLauncher);
    // The coordinator follows "dictation.enabled" and the chord itself.
    {
        auto starting = lifecycle.hotkeyServiceCoordinator->start();
        co_await std::move(starting);
    }
    log.info(u"Meeting detection, meeting transcription and hotkey dictation started");

    // The update feed on its schedule; aborted checks are reported.
    if (lifecycle.updateCheckScheduler)
        lifecycle.updateCheckScheduler->start();
}

QCoro::Task<void> AppBoot::prewarmAtLaunch(std::shared_ptr<AppServices> services)
{
    // The model live captions and the dictation preview stream with: the one
    // whose cold load a person waits for, while a batch transcription takes
    // longer than its load anyway.
    StreamingDefaultModelLookup lookup(*services->transcription.modelStore, Hardware::chipFamily(),
                                       *services->defaults, services->transcription.modelsRoot);
    StoredRecencyClock clock(services->persistence.modelContainer->mainContext());
    const Logger log = Logger::make(QStringLiteral("WhisperPrewarmCoordinator"));
    try {
        auto prewarm = services->recording.whisperPrewarmCoordinator->prewarmIfEligible(
            lookup, clock, HardwareSnapshot::current(), PrewarmSettings::read(*services->defaults));
        const PrewarmOutcome outcome = co_await std::move(prewarm);
        log.info(u"LocalWhisper prewarm outcome: %1", pub(outcome.text()));
    } catch (const std::exception &error) {
        log.error(u"Launch prewarm failed: %1", pub(errorDescription(error)));
    }
}

QCoro::Task<void> AppBoot::drainSpool(std::shared_ptr<AppServices> services)
{
    auto import = std::make_shared<WatchSpoolImport>(services->persistence.modelContainer->mainContext(),
                                                     AppPaths::recordingsDir(), services->lifecycle.pipelineFactory);
    // A watched file is moved into the vault's "source" folder before it is
    // transcribed; an entry whose import failed there follows it.
    QStringList relocationFolders;
    if (const auto *vault = std::get_if<FolderConfigured>(&services->integrations.vaultStore->recheckedStatus()))
        relocationFolders.append(QDir(vault->rootPath).filePath(QString(VaultNoteWriter::sourceFolderName)));
    auto drain = services->integrations.multiWatchFolderService->drainSpool(
        *services->integrations.watchSpoolReader, services->integrations.watchFolderStore->folders(),
        [import](QUrl file) { return import->isAlreadyIngested(std::move(file)); },
        [import](QUrl file, std::optional<QString> subfolder) {
            return import->ingest(std::move(file), std::move(subfolder));
        },
        relocationFolders);
    SpoolDrainReport report = co_await std::move(drain);
    auto telling = UnimportedWatchFilesNotice::tell(services->lifecycle.notificationCenter, std::move(report));
    co_await std::move(telling);
}

QCoro::Task<void> AppBoot::releasePrewarmUnderPressure(AsyncChannel<MemoryPressureLevel> levels,
                                                       std::weak_ptr<WhisperPrewarmCoordinator> prewarm)
{
    const Logger log = Logger::make(QStringLiteral("App"));
    while (true) {
        auto next = levels.next();
        const std::optional<MemoryPressureLevel> level = co_await std::move(next);
        if (!level)
            co_return;
        if (*level == MemoryPressureLevel::normal)
            continue;
        auto coordinator = prewarm.lock();
        if (!coordinator)
            co_return;
        log.info(u"Memory pressure %1 — releasing the prewarmed speech model", pub(caseName(*level)));
        coordinator->releasePrewarmedModel();
    }
}

} // namespace Corvane

#include "moc_AppBoot.cpp"
