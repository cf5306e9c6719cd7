/*
 * Runs the Home page: it builds the action tiles, banners and recent gallery, and records voice
 * memos itself when no separate memo page can be opened. A tap passes tapTile() and
 * handleAction(), which route it to a page, the settings, a meeting capture or the memo flow. A
 * memo recorded here moves through the states Idle, Starting, Recording, Stopping and
 * Transcribing, and its data lives in a Session so that it can outlast the page. Changes that a
 * tile shows go through refreshTiles(). Work that awaits checks its CancellationToken before it
 * touches the page again.
 */
#include "Corvane/Screens/Home/HomeViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Screens/Library/StoredTranscript.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Corvane/Screens/Home/LanguageCatalog.h"
#include "Models/InstalledModel.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Permissions/PermissionKind.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioCaptureSource.h"
#include "Recording/AudioRecorder.h"
#include "Recording/Meetings/RunningApplicationsProbing.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &homeLog()
{
    static const Logger logger = Logger::make(QStringLiteral("Home"));
    return logger;
}

const Logger &gateLog()
{
    static const Logger logger = Logger::make(QStringLiteral("RecordingGate"));
    return logger;
}

bool blocksMicrophone(PermissionStatus status)
{
    // notDetermined does not block, so a capture can start before the person has been asked; it is
    // also the value used when there is no permissions service.
    return status == PermissionStatus::denied || status == PermissionStatus::restartRequired;
}

struct HomeTile
{
    const HomeActionInfo *info;
    bool comingSoon;
    std::optional<HomeActionWarningReason> warning;
    bool notRunning;
};

// Gives one hint, the first obstacle that applies. A Zoom tile with the microphone denied and Zoom
// not running speaks of the microphone, since starting Zoom alone would not help.
QString accessibilityHintOf(const HomeTile &tile)
{
    if (tile.comingSoon)
        //% "Coming soon"
        return qtTrId("common.tag.comingSoon.a11y");
    if (tile.warning == HomeActionWarningReason::modelNotInstalled)
        //% "No speech model is installed. Opens the model settings."
        return qtTrId("home.action.warning.modelMissing.accessibilityHint");
    if (tile.warning == HomeActionWarningReason::micPermissionRequired)
        //% "Corvane may not use the microphone. Opens the microphone settings."
        return qtTrId("home.action.warning.micMissing.accessibilityHint");
    if (!tile.notRunning)
        return {};
    switch (tile.info->action) {
    case HomeAction::recordTeams:
        //% "Teams is not running. Start Teams, then try again."
        return qtTrId("home.action.recordTeams.notRunning.accessibilityHint");
    case HomeAction::recordZoom:
        //% "Zoom is not running. Start Zoom, then try again."
        return qtTrId("home.action.recordZoom.notRunning.accessibilityHint");
    case HomeAction::recordWebex:
        //% "Webex is not running. Start Webex, then try again."
        return qtTrId("home.action.recordWebex.notRunning.accessibilityHint");
    default:
        return {};
    }
}

const RoleTable<HomeTile> &homeTileRoles()
{
    static const RoleTable<HomeTile> table{
        {"actionId", [](const HomeTile &tile) { return tile.info->rawValue; }},
        {"title", [](const HomeTile &tile) { return qtTrId(tile.info->titleId); }},
        {"symbol", [](const HomeTile &tile) { return tile.info->symbolName; }},
        {"comingSoon", [](const HomeTile &tile) { return tile.comingSoon; }},
        {"warning",
         [](const HomeTile &tile) { return tile.warning ? HomeActions::warningName(*tile.warning) : QString(); }},
        {"notRunning", [](const HomeTile &tile) { return tile.notRunning; }},
        {"accessibilityHint", [](const HomeTile &tile) { return accessibilityHintOf(tile); }},
    };
    return table;
}

} // namespace

// One voice memo from its start to its transcript: what it needs after the
// page is gone (the page may leave while it records).
struct HomeViewModel::Session
{
    std::shared_ptr<AudioRecorder> recorder;
    std::function<std::unique_ptr<RecordingPipeline>()> makePipeline;
    ActiveRecordingsCoordinator *activeRecordings = nullptr;
    // Ties the sidebar entry to this memo: the ticker updates it and finish() removes it by this
    // id.
    QUuid id = QUuid::createUuid();
    QString title;
    QDateTime startedAt;
    std::shared_ptr<RecordingPipeline> pipeline;
    // Told when the microphone is closed and transcription starts.
    std::function<void()> onStopped;

    // Stops the microphone and transcribes what it recorded; the transcript,
    // or null with the reason in *failure.
    QCoro::Task<std::shared_ptr<Transcript>> finish(QString *failure)
    {
        // The coroutine works on the session's members across awaits, so the caller must hold the
        // session, and the text behind failure, until the task ends.
        QUrl file;
        try {
            auto stopping = recorder->stop();
            file = co_await std::move(stopping);
        } catch (const std::exception &error) {
            *failure = errorDescription(error);
        }
        // No file means either that stopping threw, with the reason in *failure, or that the
        // recorder returned an empty URL, with *failure still empty. The sidebar entry has to go
        // here too, or the memo would stay listed.
        if (file.isEmpty()) {
            if (activeRecordings)
                activeRecordings->remove(id);
            co_return std::shared_ptr<Transcript>();
        }
        if (activeRecordings)
            activeRecordings->markTranscribing(id, std::nullopt);
        if (onStopped)
            onStopped();
        pipeline = makePipeline ? std::shared_ptr<RecordingPipeline>(makePipeline()) : nullptr;
        std::shared_ptr<Transcript> transcript;
        if (pipeline) {
            VoiceMemoRequest request;
            request.audioURL = file;
            request.title = title;
            auto run = pipeline->transcribeVoiceMemo(std::move(request));
            transcript = co_await std::move(run);
            if (!transcript)
                *failure = pipeline->status().message;
        }
        if (activeRecordings)
            activeRecordings->remove(id);
        co_return transcript;
    }
};

// The microphone starts as notDetermined and the screen recording as granted, so neither a
// permission warning nor the banner appears until refreshPermissions() brings real answers.
HomeViewModel::HomeViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_tiles(homeTileRoles().names())
    , m_micStatus(PermissionStatus::notDetermined)
    , m_screenRecordingStatus(PermissionStatus::granted)
{
    ModelContext &context = m_services.store.mainContext();
    // The loader keeps a reference to the store's main context, so the store must outlive this
    // model. Each load takes the current time afresh, which keeps the "when" texts right after a
    // refetch.
    m_recents = std::make_unique<RecordListModel>(
        m_services.store, QStringList{Transcript::entity().name, Recording::entity().name},
        HomeRecentCards::roleNames(),
        [&context] { return HomeRecentCards::rows(HomeRecentCards::fetch(context), QDateTime::currentDateTimeUtc()); });
    m_recents->refetch();

    // The gallery watches its own two entities; this connection covers models and auto-record
    // rules, which decide the model label, the banners and the model warning.
    connect(&m_services.store, &ModelContainer::didSave, this, [this](const QStringList &entities) {
        if (entities.contains(InstalledModel::entity().name) || entities.contains(MeetingAutoRecordRule::entity().name))
            reloadLibraryState();
    });
    reloadLibraryState();

    // A stored code the catalog does not know is shown as "auto"; the setting itself is left as it
    // was until a language is chosen.
    const QString language = m_services.defaults.value(PipelineSettings::transcriptionLanguage).trimmed();
    m_selectedLanguage = LanguageCatalog::find(language) ? language : QStringLiteral("auto");
    m_languagePicker.setSelectedCode(m_selectedLanguage);
    connect(&m_languagePicker, &LanguagePickerModel::chosen, this, &HomeViewModel::setSelectedLanguage);

    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        if (!m_session)
            return;
        // Worked out from the start time rather than counted up per tick, so late or missed ticks
        // do not make the time lag: a tick that comes 3 seconds after the last moves 10 to 13.
        const int seconds = int(m_session->startedAt.secsTo(QDateTime::currentDateTimeUtc()));
        setElapsedSeconds(seconds);
        // The sidebar's row shows the same time as the page.
        if (m_services.activeRecordings) {
            m_services.activeRecordings->update(m_session->id, [seconds](ActiveRecordingDescriptor &descriptor) {
                descriptor.elapsedSeconds = seconds;
            });
        }
    });

    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Back from the system's settings, say: the tiles follow what changed.
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refreshPermissions();
        });
    }
    if (m_services.coordinator) {
        connect(m_services.coordinator, &AppCoordinator::pendingVoiceMemoTitleChanged, this,
                &HomeViewModel::takePendingVoiceMemoTitle);
    }
    // A remote flag switched while the page is shown takes effect at once.
    m_services.defaults.onAnyChange(this, [this](const QString &name) {
        if (name.startsWith(u"flags."))
            refreshTiles();
    });
    // reloadLibraryState() rebuilds the tiles only if the presence of a model changed, so the
    // first tiles cannot be left to it.
    refreshTiles();
    // A title a link left before the page was made is taken over, not lost.
    takePendingVoiceMemoTitle();
}

// Only the Recording state is handled here. While Starting, m_session is not set yet and
// startVoiceMemo() closes the microphone itself once it sees the cancelled token; while Stopping
// or Transcribing, stopVoiceMemo() has already taken the session over.
HomeViewModel::~HomeViewModel()
{
    // The microphone never stays open without the page that shows it: a
    // memo still recording is stopped and transcribed all the same.
    if (m_session && m_recordingState == RecordingState::Recording)
        finishAbandoned(std::move(m_session));
}

// Takes the session by value, so the coroutine's own copy keeps the recorder and the pipeline
// alive, and reads no member of the page, which may already be gone. Both callers leave the task
// unawaited; QCoro starts it at once. A failure can only be logged, as no page is left to show it.
QCoro::Task<void> HomeViewModel::finishAbandoned(std::shared_ptr<Session> session)
{
    homeLog().info(u"Home left while recording; stopping the voice memo and transcribing it.");
    session->onStopped = nullptr;
    QString failure;
    auto finishing = session->finish(&failure);
    const auto transcript = co_await std::move(finishing);
    if (!transcript)
        homeLog().error(u"Voice memo left behind by the Home page failed: %1", pub(failure));
}

bool HomeViewModel::showsScreenRecordingBanner() const
{
    return m_screenRecordingStatus != PermissionStatus::granted && m_hasEnabledAutoRecordRule;
}

void HomeViewModel::setSelectedLanguage(const QString &code)
{
    // Unknown codes are refused, so the setting never receives one from here. The member is set
    // before the picker is told, so a call coming back with the same code ends at this check.
    if (code == m_selectedLanguage || !LanguageCatalog::find(code))
        return;
    m_selectedLanguage = code;
    // The engine reads the language setting on every run.
    m_services.defaults.setValue(PipelineSettings::transcriptionLanguage, code);
    m_languagePicker.setSelectedCode(code);
    Q_EMIT selectedLanguageChanged();
}

QString HomeViewModel::selectedLanguageName() const
{
    const Language *language = LanguageCatalog::find(m_selectedLanguage);
    return language ? language->englishName : QString();
}

QString HomeViewModel::platformNotRunningHint() const
{
    return m_platformNotRunningHint ? HomeActions::info(*m_platformNotRunningHint).rawValue : QString();
}

bool HomeViewModel::canOpenTranscripts() const
{
    return m_services.navigator && m_services.navigator->canOpen(QStringLiteral("transcript"));
}

bool HomeViewModel::canManageModels() const
{
    return m_services.navigator
        && (m_services.navigator->canOpen(QStringLiteral("settings.localModels"))
            || m_services.navigator->canOpen(QStringLiteral("model-picker")));
}

// Puts the model check in front of handleAction(). A microphone warning does not stop the tap
// here: the memo and meeting flows ask for the permission's current status themselves, which may
// be newer than the one the tile shows.
void HomeViewModel::tapTile(const QString &action)
{
    const auto found = HomeActions::fromRawValue(action);
    if (!found || !isTileShown(*found))
        return;
    // Coming soon is asked first, so a tile whose feature is off goes on to handleAction() and
    // ends there instead of opening the model picker.
    if (!isComingSoon(*found) && warningOf(*found) == HomeActionWarningReason::modelNotInstalled) {
        gateLog().info(u"Home action tapped with model-not-installed warning: %1 — routing to model picker",
                       pub(action));
        if (canManageModels()) {
            showModelPicker();
        } else {
            //% "No speech model is installed. Install one in Settings → Local Models before recording."
            showError(QT_TRID_NOOP("home.error.noModel"));
        }
        return;
    }
    handleAction(action);
}

void HomeViewModel::handleAction(const QString &rawValue)
{
    const auto action = HomeActions::fromRawValue(rawValue);
    // Checked again because toggleRecording() comes here without tapTile(). The test also stands
    // in for null checks below: liveCaptions and appAudio count as shown only when there is a
    // navigator that can open their page.
    if (!action || !isTileShown(*action))
        return;
    homeLog().info(u"Home action: %1", pub(rawValue));
    // Sent before the coming-soon check, so taps on features that are off are counted too; a tap
    // that tapTile() sends to the model picker is not.
    capture(QStringLiteral("home_action_tapped"), {{QStringLiteral("action"), rawValue}});
    if (isComingSoon(*action))
        return;
    switch (*action) {
    case HomeAction::voiceMemo:
        // A second tap during a start, recording or transcription does nothing; stopping goes
        // through toggleRecording().
        if (m_recordingState == RecordingState::Idle)
            openVoiceMemoFlow();
        break;
    case HomeAction::liveCaptions:
        m_services.navigator->open({QStringLiteral("live-captions"), std::nullopt});
        break;
    case HomeAction::appAudio:
        // The source page loads the running applications itself.
        m_services.navigator->open({QStringLiteral("appAudioSource"), std::nullopt});
        break;
    case HomeAction::recordTeams:
    case HomeAction::recordZoom:
    case HomeAction::recordWebex:
        routeToMeetingCapture(*action);
        break;
    case HomeAction::manageModels:
        manageModels();
        break;
    case HomeAction::openFiles:
        // The files this build opens by itself are those of the watched
        // folders, which the same flag lists in the settings.
        openSettingsAt(QStringLiteral("watchedFolders"));
        break;
    case HomeAction::batchExport:
    case HomeAction::podcast:
        break;
    }
}

void HomeViewModel::toggleRecording()
{
    switch (m_recordingState) {
    case RecordingState::Idle:
        // The record button skips the tile's model check: the pipeline says
        // itself what is missing.
        handleAction(QStringLiteral("voiceMemo"));
        break;
    case RecordingState::Recording:
        run([this](CancellationToken token) { return stopVoiceMemo(token); });
        break;
    default:
        break; // a start or stop under way finishes first
    }
}

namespace {

// Whether a voice memo is recording or paused (its sidebar entry).
bool voiceMemoRecords(const ActiveRecordingsCoordinator *activeRecordings)
{
    if (!activeRecordings)
        return false;
    // Asks the shared list rather than m_recordingState, so a memo recorded outside this page
    // counts as well.
    const auto &entries = activeRecordings->recordings();
    return std::any_of(entries.begin(), entries.end(), [](const ActiveRecordingDescriptor &entry) {
        return entry.mode == ActiveRecordingDescriptor::Mode::voiceMemo;
    });
}

} // namespace

bool HomeViewModel::opensVoiceMemoPage() const
{
    return m_services.navigator && m_services.navigator->canOpen(QStringLiteral("voiceMemo"));
}

void HomeViewModel::openVoiceMemoFlow()
{
    // Set before the permission is awaited, so a second tap meanwhile finds the state no longer
    // Idle. Each way out that leaves the page alive has to move on from Starting, or no further
    // memo could be started.
    setRecordingState(RecordingState::Starting);
    run([this](CancellationToken token) -> QCoro::Task<void> {
        PermissionStatus status = PermissionStatus::notDetermined;
        if (m_services.permissions) {
            auto asking = m_services.permissions->status(PermissionKind::microphone);
            status = co_await std::move(asking);
            token.throwIfCancelled();
        }
        if (blocksMicrophone(status)) {
            setRecordingState(RecordingState::Idle);
            openSettingsAt(QStringLiteral("microphone"));
            co_return;
        }
        if (opensVoiceMemoPage()) {
            // The memo page names, records and reviews the memo itself (and
            // takes a link's title from the coordinator).
            setRecordingState(RecordingState::Idle);
            homeLog().info(u"Opening the voice-memo page");
            m_services.navigator->open({QStringLiteral("voiceMemo"), std::nullopt});
            co_return;
        }
        auto starting = startVoiceMemo(token);
        co_await std::move(starting);
    });
}

// Opens the microphone and, once it runs, publishes the memo: session, sidebar entry, ticker,
// state. Until then everything stays in the local session, so a failed start has only the state to
// put back.
QCoro::Task<void> HomeViewModel::startVoiceMemo(CancellationToken token)
{
    if (!m_services.recorder) {
        setRecordingState(RecordingState::Idle);
        //% "There is no microphone to record from."
        showError(QT_TRID_NOOP("home.error.noRecorder"));
        co_return;
    }
    auto session = std::make_shared<Session>();
    session->recorder = m_services.recorder;
    session->makePipeline = m_services.makePipeline;
    session->activeRecordings = m_services.activeRecordings;
    // Kept in UTC for counting seconds, so a change to summer time does not shift the length; only
    // the default title uses local time. It is taken before the microphone opens, so the count
    // includes that wait.
    session->startedAt = QDateTime::currentDateTimeUtc();
    // A link's title serves one memo only, and is used up even if the recorder then fails to
    // start.
    session->title = m_pendingTitle.value_or(defaultRecordingTitle(session->startedAt.toLocalTime()));
    m_pendingTitle.reset();
    QString failure;
    try {
        auto starting = session->recorder->start(AudioCaptureSource::microphone);
        co_await std::move(starting);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    // Tested with isCancelled() instead of throwing, because an exception would skip
    // finishAbandoned() and leave the recorder running. Nothing of the page may be touched in this
    // branch.
    if (token.isCancelled()) {
        // The page went while the microphone opened: close it again.
        if (failure.isNull())
            finishAbandoned(std::move(session));
        co_return;
    }
    if (!failure.isNull()) {
        homeLog().error(u"Voice memo could not start: %1", pub(failure));
        setRecordingState(RecordingState::Idle);
        setErrorMessage(failure);
        co_return;
    }
    m_session = session;
    if (m_services.activeRecordings) {
        ActiveRecordingDescriptor descriptor;
        descriptor.id = session->id;
        descriptor.title = session->title;
        descriptor.startedAt = session->startedAt;
        descriptor.mode = ActiveRecordingDescriptor::Mode::voiceMemo;
        descriptor.sourceCoverage = ActiveRecordingDescriptor::SourceCoverage::microphoneOnly;
        m_services.activeRecordings->add(descriptor);
    }
    setElapsedSeconds(0);
    m_ticker.start();
    setRecordingState(RecordingState::Recording);
    homeLog().info(u"Voice memo recording: %1", priv(session->title));
}

QCoro::Task<void> HomeViewModel::stopVoiceMemo(CancellationToken token)
{
    if (m_recordingState != RecordingState::Recording || !m_session)
        co_return;
    // Set before anything is awaited, so a second press does nothing.
    setRecordingState(RecordingState::Stopping);
    m_ticker.stop();
    // Emptying m_session keeps the destructor from finishing the same memo a second time, and the
    // local pointer keeps the session alive across the await.
    const std::shared_ptr<Session> session = std::move(m_session);
    // finish() may reach this after the page is gone, so the page is held by a QPointer, which
    // turns null with it, rather than by a bare this.
    session->onStopped = [self = QPointer<HomeViewModel>(this)] {
        if (self)
            self->setRecordingState(RecordingState::Transcribing);
    };
    QString failure;
    auto finishing = session->finish(&failure);
    std::shared_ptr<Transcript> transcript = co_await std::move(finishing);
    // finish() has done its work by now, so a cancelled token skips only the page's own updates.
    token.throwIfCancelled();
    setRecordingState(RecordingState::Idle);
    setElapsedSeconds(0);
    // Null after a failure, so an earlier memo's transcript is not taken for this one.
    // voiceMemoFinished is emitted in both cases, so it does not by itself mean that there is a
    // transcript.
    m_lastTranscript = transcript;
    if (!transcript) {
        homeLog().error(u"Voice memo failed: %1", pub(failure));
        // finish() leaves the reason empty when the recorder gave no file without throwing or when
        // no pipeline could be made; a general text stands in then.
        if (failure.isEmpty()) {
            //% "The voice memo could not be transcribed."
            showError(QT_TRID_NOOP("home.error.voiceMemoFailed"));
        } else {
            setErrorMessage(failure);
        }
    }
    Q_EMIT voiceMemoFinished();
}

// Checks the microphone permission, then whether the application runs, and only then calls the
// launcher; a step that fails ends the attempt. m_routing holds the actions under way, so a second
// tap on Zoom is dropped while a tap on Teams can go on beside it.
void HomeViewModel::routeToMeetingCapture(HomeAction action)
{
    const auto app = HomeActions::meetingApp(action);
    if (!app || !m_services.meetingLauncher || !m_services.runningApplications)
        return;
    if (m_routing.contains(action)) {
        homeLog().debug(u"routeToMeetingCapture: %1 already under way", pub(HomeActions::info(action).rawValue));
        return;
    }
    m_routing.insert(action);
    run([this, action, app = *app](CancellationToken token) -> QCoro::Task<void> {
        // Clears the action on every way out of the coroutine, early returns and exceptions
        // included; otherwise m_routing would keep the tile blocked. With a cancelled token the
        // page may be destroyed, so self is left alone then.
        struct Release
        {
            HomeViewModel *self;
            HomeAction action;
            CancellationToken token;
            ~Release()
            {
                if (!token.isCancelled()) {
                    self->m_routing.remove(action);
                    Q_EMIT self->meetingRoutingFinished();
                }
            }
        } release{this, action, token};
        PermissionStatus status = PermissionStatus::notDetermined;
        if (m_services.permissions) {
            auto asking = m_services.permissions->status(PermissionKind::microphone);
            status = co_await std::move(asking);
            token.throwIfCancelled();
        }
        if (blocksMicrophone(status)) {
            homeLog().info(u"routeToMeetingCapture: mic permission %1 — deep-linking to Settings",
                           pub(caseName(status)));
            openSettingsAt(QStringLiteral("microphone"));
            co_return;
        }
        auto probing = m_services.runningApplications->isRunning(app.bundleID);
        const bool running = co_await std::move(probing);
        token.throwIfCancelled();
        if (!running) {
            setPlatformNotRunningHint(action);
            homeLog().info(u"routeToMeetingCapture: %1 not running — surfacing hint on %2", pub(app.bundleID),
                           pub(HomeActions::info(action).rawValue));
            co_return;
        }
        // A meeting application found running clears the hint, also one left on another tile: with
        // Zoom hinted, a successful check for Teams removes it, because only one hint is held at a
        // time.
        setPlatformNotRunningHint(std::nullopt);
        MeetingCaptureRequest request;
        request.sourceID = app.bundleID;
        request.title = qtTrId(app.titleId);
        request.platform = app.platform;
        try {
            auto launching = m_services.meetingLauncher->launchCapture(std::move(request));
            co_await std::move(launching);
        } catch (const std::exception &error) {
            token.throwIfCancelled();
            homeLog().error(u"routeToMeetingCapture: launcher threw for %1: %2", pub(app.bundleID),
                            pub(errorDescription(error)));
            co_return;
        }
        token.throwIfCancelled();
        homeLog().info(u"routeToMeetingCapture: launcher invoked for %1 (%2)", pub(app.bundleID), pub(app.platform));
        capture(QStringLiteral("meeting_capture_started"),
                {{QStringLiteral("platform"), app.platform}, {QStringLiteral("trigger"), QStringLiteral("home_tile")}});
    });
}

void HomeViewModel::openRecent(const QString &transcriptId)
{
    if (!canOpenTranscripts())
        return;
    const auto transcript = storedTranscript(m_services.store.mainContext(), transcriptId, homeLog(),
                                             u"open it from Home");
    if (!transcript)
        return; // deleted since the gallery was drawn
    m_services.navigator->open({QStringLiteral("transcript"), transcript->persistentModelID()});
}

void HomeViewModel::seeAll()
{
    if (m_services.coordinator)
        m_services.coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::transcriptions));
}

void HomeViewModel::manageModels()
{
    homeLog().info(u"Home toolbar: Manage Local Models tapped — deep-linking to Settings → Local Models");
    openSettingsAt(QStringLiteral("localModels"));
}

void HomeViewModel::showModelPicker()
{
    if (m_services.navigator && m_services.navigator->canOpen(QStringLiteral("model-picker")))
        m_services.navigator->open({QStringLiteral("model-picker"), std::nullopt});
    else
        manageModels();
}

void HomeViewModel::tapScreenRecordingBanner()
{
    capture(QStringLiteral("home_banner_tapped"),
            {{QStringLiteral("kind"), QStringLiteral("screen_recording_required")}});
    if (!m_services.permissions)
        return;
    run([this](CancellationToken token) -> QCoro::Task<void> {
        auto asking = m_services.permissions->request(PermissionKind::screenRecording);
        const PermissionStatus status = co_await std::move(asking);
        token.throwIfCancelled();
        // The banner follows the answer before any settings window opens, so a grant hides it at
        // once. Anything short of granted leads to the system's settings, where the person can
        // change it.
        setScreenRecordingStatus(status);
        if (status != PermissionStatus::granted)
            m_services.permissions->openSystemSettings(PermissionKind::screenRecording);
    });
}

// The tiles and the banner follow each answer through the setters, which do nothing if it is
// unchanged. The microphone's answer is applied before the second question, so a slow answer there
// does not hold the tiles back.
void HomeViewModel::refreshPermissions()
{
    if (!m_services.permissions)
        return;
    follow([this](CancellationToken token) -> QCoro::Task<void> {
        auto microphone = m_services.permissions->status(PermissionKind::microphone);
        const PermissionStatus mic = co_await std::move(microphone);
        token.throwIfCancelled();
        setMicStatus(mic);
        auto screen = m_services.permissions->status(PermissionKind::screenRecording);
        const PermissionStatus screenStatus = co_await std::move(screen);
        token.throwIfCancelled();
        setScreenRecordingStatus(screenStatus);
        // The tiles and banners are laid out for these answers from here on.
        homeLog().debug(u"Home has the permission answers");
    });
}

QString HomeViewModel::stateName(RecordingState state)
{
    switch (state) {
    case RecordingState::Idle:
        return QStringLiteral("idle");
    case RecordingState::Starting:
        return QStringLiteral("starting");
    case RecordingState::Recording:
        return QStringLiteral("recording");
    case RecordingState::Stopping:
        return QStringLiteral("stopping");
    case RecordingState::Transcribing:
        return QStringLiteral("transcribing");
    }
    return {};
}

void HomeViewModel::openSettingsAt(const QString &category)
{
    // Stored even if no settings page can be opened. For "microphone" the route is
    // "settings.microphone"; when the navigator cannot open it, only that category has a message
    // to show, and for the others the call ends quietly.
    m_services.defaults.setValue(AppSettings::settingsLastCategory, category);
    const QString route = QStringLiteral("settings.") + category;
    if (m_services.navigator && m_services.navigator->canOpen(route)) {
        m_services.navigator->open({route, std::nullopt});
    } else if (category == QLatin1String("microphone")) {
        //% "Corvane may not use the microphone. Allow it in the system's sound settings, then try again."
        showError(QT_TRID_NOOP("home.error.microphoneDenied"));
    }
}

void HomeViewModel::setRecordingState(RecordingState state)
{
    if (state == m_recordingState)
        return;
    homeLog().debug(u"Voice memo state: %1", pub(stateName(state)));
    m_recordingState = state;
    Q_EMIT recordingStateChanged();
}

void HomeViewModel::setElapsedSeconds(int seconds)
{
    if (seconds == m_elapsedSeconds)
        return;
    m_elapsedSeconds = seconds;
    Q_EMIT elapsedSecondsChanged();
}

void HomeViewModel::setMicStatus(PermissionStatus status)
{
    if (status == m_micStatus)
        return;
    m_micStatus = status;
    refreshTiles();
}

void HomeViewModel::setScreenRecordingStatus(PermissionStatus status)
{
    if (status == m_screenRecordingStatus)
        return;
    // The banner depends on the auto-record rule as well as on this status, so it is compared
    // before and after: denied to granted without an enabled rule changes no banner and emits
    // nothing.
    const bool before = showsScreenRecordingBanner();
    m_screenRecordingStatus = status;
    reportScreenRecordingBanner();
    if (before != showsScreenRecordingBanner())
        Q_EMIT bannersChanged();
}

void HomeViewModel::reportScreenRecordingBanner()
{
    // Once per showing; hiding re-arms the report.
    const bool shown = showsScreenRecordingBanner();
    // A sequence of shown, shown, hidden, shown sends two events: the flag stops the second, and
    // hiding clears it for the last.
    if (shown && !m_screenRecordingBannerReported) {
        m_screenRecordingBannerReported = true;
        capture(QStringLiteral("home_banner_shown"),
                {{QStringLiteral("kind"), QStringLiteral("screen_recording_required")}});
    } else if (!shown) {
        m_screenRecordingBannerReported = false;
    }
}

void HomeViewModel::setPlatformNotRunningHint(std::optional<HomeAction> action)
{
    if (action == m_platformNotRunningHint)
        return;
    m_platformNotRunningHint = action;
    refreshTiles();
    Q_EMIT platformNotRunningHintChanged();
}

// Reads models and rules into locals first and changes the members only after both queries
// succeeded, so a failed read leaves the label, banners and tiles as they were.
void HomeViewModel::reloadLibraryState()
{
    ModelContext &context = m_services.store.mainContext();
    bool hasModel = false;
    QString label;
    bool hasRule = false;
    try {
        FetchDescriptor<InstalledModel> models;
        // Newest first, so that front() below is the latest installed model, the one named when
        // none is marked default.
        models.sortBy = {SortDescriptor<InstalledModel>::reverse(InstalledModel::Keys::installedAt)};
        const auto installed = context.fetch(models);
        hasModel = !installed.empty();
        const auto isDefault = std::find_if(installed.begin(), installed.end(),
                                            [](const auto &model) { return model->isDefault(); });
        if (isDefault != installed.end())
            label = (*isDefault)->displayName();
        else if (hasModel)
            label = installed.front()->displayName();
        FetchDescriptor<MeetingAutoRecordRule> rules;
        rules.filter = [](const MeetingAutoRecordRule &rule) { return rule.enabled(); };
        rules.fetchLimit = 1;
        hasRule = !context.fetch(rules).empty();
    } catch (const std::exception &error) {
        homeLog().error(u"Installed models could not be read: %1", pub(errorDescription(error)));
        return;
    }
    if (label.isEmpty()) {
        //% "No Model"
        label = qtTrId("home.toolbar.model.noModel");
    }
    const bool bannersBefore = showsNoModelBanner();
    const bool screenBefore = showsScreenRecordingBanner();
    const bool modelChanged = hasModel != m_hasInstalledModel;
    m_hasInstalledModel = hasModel;
    m_hasEnabledAutoRecordRule = hasRule;
    if (label != m_modelLabel) {
        m_modelLabel = label;
        Q_EMIT modelLabelChanged();
    }
    // The banner can appear through a newly enabled rule as well as through a permission, so the
    // report is needed here too.
    reportScreenRecordingBanner();
    if (bannersBefore != showsNoModelBanner() || screenBefore != showsScreenRecordingBanner())
        Q_EMIT bannersChanged();
    if (modelChanged)
        refreshTiles();
}

// A tile is hidden when the page or service it needs is missing, and stays visible as coming soon
// when only its flag is off.
bool HomeViewModel::isTileShown(HomeAction action) const
{
    switch (action) {
    case HomeAction::voiceMemo:
        return true;
    case HomeAction::liveCaptions:
        return m_services.navigator && m_services.navigator->canOpen(QStringLiteral("live-captions"));
    case HomeAction::appAudio:
        return m_services.navigator && m_services.navigator->canOpen(QStringLiteral("appAudioSource"));
    case HomeAction::recordTeams:
    case HomeAction::recordZoom:
    case HomeAction::recordWebex:
        return m_services.meetingLauncher && m_services.runningApplications;
    case HomeAction::manageModels:
        return canManageModels();
    case HomeAction::openFiles:
    case HomeAction::batchExport:
    case HomeAction::podcast:
        // Shown as coming soon while their flag is off.
        return true;
    }
    return false;
}

bool HomeViewModel::isComingSoon(HomeAction action) const
{
    const QString &flag = HomeActions::info(action).flagName;
    if (flag.isEmpty())
        return false;
    const UserDefaults &defaults = m_services.defaults;
    if (flag == u"open_files_enabled")
        return !defaults.value(AppSettings::openFilesEnabled);
    if (flag == u"app_audio_enabled")
        return !defaults.value(AppSettings::appAudioEnabled);
    if (flag == u"batch_export_enabled")
        return !defaults.value(AppSettings::batchExportEnabled);
    if (flag == u"podcast_enabled")
        return !defaults.value(AppSettings::podcastEnabled);
    // A flag without a branch above counts as off, so a newly gated action stays coming soon until
    // its setting is mapped here.
    return true;
}

std::optional<HomeActionWarningReason> HomeViewModel::warningOf(HomeAction action) const
{
    const HomeActionInfo &info = HomeActions::info(action);
    // The permission comes first: with the microphone denied and no model installed, the voice
    // memo shows only the permission, and the model warning follows once that is solved. tapTile()
    // opens the model picker only for the second.
    if (info.recordsMicrophone && blocksMicrophone(m_micStatus))
        return HomeActionWarningReason::micPermissionRequired;
    if (!m_hasInstalledModel && (action == HomeAction::voiceMemo || action == HomeAction::appAudio))
        return HomeActionWarningReason::modelNotInstalled;
    return std::nullopt;
}

void HomeViewModel::refreshTiles()
{
    std::vector<HomeTile> tiles;
    for (const HomeActionInfo &info : HomeActions::all()) {
        if (!isTileShown(info.action))
            continue;
        const bool comingSoon = isComingSoon(info.action);
        tiles.push_back({&info, comingSoon, comingSoon ? std::nullopt : warningOf(info.action),
                         !comingSoon && m_platformNotRunningHint == info.action});
    }
    QStringList shown;
    for (const HomeTile &tile : tiles)
        shown << tile.info->rawValue;
    if (shown != m_shownTiles) {
        // Tiles come as the services they need say they can run: a driver
        // clicks a tile once the row it expects is there.
        homeLog().debug(u"Home shows its tiles: %1", pub(shown.join(QLatin1Char(','))));
        m_shownTiles = shown;
    }
    // The raw value is the row's key, so a tile keeps its identity when others appear or go.
    m_tiles.setRows(homeTileRoles().rows(tiles, [](const HomeTile &tile) { return tile.info->rawValue; }));
}

// The order of the checks decides what becomes of a link's title: it stays queued while a memo is
// listed as recording, stays with the coordinator for the memo page if that can open, and
// otherwise is removed and used here.
void HomeViewModel::takePendingVoiceMemoTitle()
{
    if (!m_services.coordinator)
        return;
    const std::optional<QString> pending = m_services.coordinator->pendingVoiceMemoTitle();
    if (!pending)
        return;
    if (voiceMemoRecords(m_services.activeRecordings)) {
        // One recorder, one owner: the link's memo waits (its title stays
        // queued for the next new memo) and the running one goes on.
        homeLog().notice(u"A new-memo link arrived while a memo records — queued until it is finished");
        return;
    }
    if (opensVoiceMemoPage() && m_recordingState == RecordingState::Idle) {
        openVoiceMemoFlow(); // the page takes the title
        return;
    }
    // Removed from the coordinator before the flow starts, so one link starts one memo. pending is
    // a copy and keeps the text; a nested call caused by the change finds no title and returns.
    m_services.coordinator->setPendingVoiceMemoTitle(std::nullopt);
    if (m_recordingState != RecordingState::Idle)
        return; // a memo is already under way; the link's memo would interrupt it
    // A blank title, such as two spaces, becomes none, so startVoiceMemo() uses the default title;
    // any other is kept as it came, outer spaces included.
    m_pendingTitle = pending->trimmed().isEmpty() ? std::nullopt : pending;
    openVoiceMemoFlow();
}

void HomeViewModel::capture(const QString &event, const AnalyticsProperties &properties) const
{
    if (m_services.analytics)
        m_services.analytics->capture(event, properties);
}

} // namespace Corvane

#include "moc_HomeViewModel.cpp"
