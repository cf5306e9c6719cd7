// The recording half of the voice-memo flow: construction, start, pause,
// resume, finish, the elapsed ticker, the level and recorder-state consumers,
// and what happens when the flow goes away mid-recording.

#include "Corvane/VoiceMemos/VoiceMemoFlow.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/VoiceMemos/DefaultBoothAnalytics.h"
#include "Corvane/VoiceMemos/VoiceMemoFormat.h"
#include "Models/Recording.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioRecorder.h"
#include "Recording/Playback/PlaybackControlling.h"
#include "Recording/RecordingBookmark.h"
#include "Corvane/Pipeline/DefaultRecordingTitle.h"

#include <cmath>

namespace Corvane {

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(100);

qint64 wholeSeconds(double seconds)
{
    return qint64(std::floor(std::max(0.0, seconds)));
}

// Stops a capture whose flow went away and stores it as a memo waiting in the
// queue, with its marks, in one transaction.
struct OrphanedCapture
{
    std::shared_ptr<AudioRecorder> recorder;
    ModelContext *context;
    // The store and the coordinator are the application's and go together:
    // once the coordinator is gone, so is the store, and nothing is saved.
    QPointer<ActiveRecordingsCoordinator> services;
    QUuid recordingID;
    QString title;
    double elapsedSeconds;
    std::vector<PendingTake> takes;
    std::vector<PendingMarker> markers;
    std::vector<PendingNote> notes;
};

} // namespace

VoiceMemoFlow::VoiceMemoFlow(Services services, const QString &initialTitle, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_boothAnalytics(m_services.boothAnalytics ? m_services.boothAnalytics
                                                 : std::make_shared<DefaultBoothAnalytics>(m_services.analytics))
    , m_log(Logger::make(QStringLiteral("VoiceMemoFlowViewModel")))
    , m_playbackLog(Logger::make(QStringLiteral("Playback")))
{
    m_ticker.setInterval(kTickInterval);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &VoiceMemoFlow::tick);
    m_markerToastTimer.setSingleShot(true);
    m_markerToastTimer.setInterval(std::chrono::seconds(2));
    connect(&m_markerToastTimer, &QTimer::timeout, this, [this] {
        assign(m_markerToast, std::optional<MarkerToastState>(), &VoiceMemoFlow::marksChanged);
        assign(m_activeMarkPill, std::optional<MarkPill>(), &VoiceMemoFlow::marksChanged);
    });
    consumeRecorderStates(QPointer<VoiceMemoFlow>(this), m_services.recorder->state(), m_recorderLoop.token());
    if (!initialTitle.isEmpty())
        m_recordingName = initialTitle;
}

namespace {

QCoro::Task<void> keepOrphanedCapture(OrphanedCapture capture)
{
    static const Logger log = Logger::make(QStringLiteral("VoiceMemoFlowViewModel"));
    QUrl url;
    try {
        auto stopping = capture.recorder->stop();
        url = co_await std::move(stopping);
    } catch (const std::exception &error) {
        log.error(u"recorder.stop failed: %1", pub(errorDescription(error)));
        co_return;
    }
    if (!capture.services) {
        log.error(u"Voice Memo closed while recording — the store is gone; the file stays at %1",
                  priv(url.toLocalFile()));
        co_return;
    }
    QString title = capture.title.trimmed();
    if (title.isEmpty())
        title = defaultRecordingTitle(QDateTime::currentDateTime());
    auto recording = Recording::make(capture.recordingID, QDateTime::currentDateTimeUtc(), capture.elapsedSeconds,
                                     std::nullopt, RecordingSource::microphone, title);
    recording->setTranscriptionPending(true);
    recording->setAudioFileURL(RecordingBookmark::makeBookmark(url));
    PersistTransaction transaction(*capture.context);
    transaction.insert(recording);
    VoiceMemoFlow::insertMarks(transaction, recording, capture.takes, capture.markers, capture.notes);
    try {
        transaction.commit();
        log.info(u"Voice Memo closed while recording — kept in the Queue, id=%1",
                 pub(capture.recordingID.toString(QUuid::WithoutBraces)));
    } catch (const std::exception &error) {
        log.error(u"Voice Memo closed while recording — save failed: %1; the file stays at %2",
                  pub(errorDescription(error)), priv(url.toLocalFile()));
    }
}

} // namespace

VoiceMemoFlow::~VoiceMemoFlow()
{
    m_recorderLoop.cancel();
    if (m_levelLoop)
        m_levelLoop->cancel();
    m_ticker.stop();
    m_markerToastTimer.stop();
    if (m_playback)
        m_playback->stop();
    const std::optional<QUuid> live = liveRecordingID();
    if (!live)
        return;
    if (m_finishing) {
        // The stop is under way; what it returns is dropped with the flow.
        m_services.activeRecordings.remove(*live);
        return;
    }
    // Closing the flow mid-recording must not leave the microphone running
    // and the memo lost: stop it and keep it for the queue.
    m_log.info(u"Flow closed while recording — stopping the recorder and keeping the memo.");
    m_services.activeRecordings.remove(*live);
    keepOrphanedCapture({m_services.recorder, &m_services.modelContext, &m_services.activeRecordings, *live,
                         m_recordingName, m_elapsedSeconds, m_pendingTakes, m_pendingMarkers, m_pendingNotes});
}

std::chrono::nanoseconds VoiceMemoFlow::now() const
{
    if (m_services.clock)
        return m_services.clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::optional<QUuid> VoiceMemoFlow::liveRecordingID() const
{
    if (const auto *active = std::get_if<VoiceMemoState::Active>(&m_state))
        return active->recordingID;
    if (const auto *paused = std::get_if<VoiceMemoState::Paused>(&m_state))
        return paused->recordingID;
    return std::nullopt;
}

// ---- observed setters --------------------------------------------------------

void VoiceMemoFlow::setRecordingName(const QString &name)
{
    assign(m_recordingName, name, &VoiceMemoFlow::recordingNameChanged);
}

void VoiceMemoFlow::setShouldOpenSettings(bool value)
{
    assign(m_shouldOpenSettings, value, &VoiceMemoFlow::shouldOpenSettingsChanged);
}

void VoiceMemoFlow::setSelectedSpeakerMode(VoiceMemoSpeakerMode mode)
{
    assign(m_speakerMode, mode, &VoiceMemoFlow::selectedSpeakerModeChanged);
}

void VoiceMemoFlow::setEngineChoice(const CloudSTTEngineChoice &choice)
{
    if (choice == m_engineChoice)
        return;
    m_log.info(u"Voice Memo engine choice → %1", pub(choice.storedForm()));
    m_engineChoice = choice;
    Q_EMIT engineChoiceChanged();
}

void VoiceMemoFlow::clearCaptureError()
{
    assign(m_captureError, std::optional<VoiceMemoCaptureError>(), &VoiceMemoFlow::captureErrorChanged);
}

void VoiceMemoFlow::setDiscardConfirmationVisible(bool visible)
{
    assign(m_discardConfirmationVisible, visible, &VoiceMemoFlow::discardConfirmationVisibleChanged);
}

void VoiceMemoFlow::setModelBrokenSheetVisible(bool visible)
{
    assign(m_modelBrokenSheetVisible, visible, &VoiceMemoFlow::modelBrokenChanged);
}

// ---- start ------------------------------------------------------------------

QCoro::Task<PermissionStatus> VoiceMemoFlow::ensureMicrophonePermission()
{
    auto asking = m_services.permissions.status(PermissionKind::microphone);
    PermissionStatus status = co_await std::move(asking);
    if (status == PermissionStatus::notDetermined) {
        auto requesting = m_services.permissions.request(PermissionKind::microphone);
        status = co_await std::move(requesting);
    }
    co_return status;
}

void VoiceMemoFlow::reportAudioError(bool permission)
{
    if (!m_services.errorAnalytics)
        return;
    m_services.errorAnalytics->record({ErrorDomain::audio,
                                       permission ? ErrorKind::audioPermissionDenied : ErrorKind::audioCaptureFailed, 0,
                                       false, permission, std::nullopt});
}

QCoro::Task<void> VoiceMemoFlow::start()
{
    if (m_isStarting) {
        m_log.debug(u"start() ignored — already starting");
        co_return;
    }
    if (!std::holds_alternative<VoiceMemoState::New>(m_state)) {
        m_log.debug(u"start() ignored — not in .new");
        co_return;
    }
    QPointer<VoiceMemoFlow> self(this);
    assign(m_isStarting, true, &VoiceMemoFlow::isStartingChanged);
    auto permission = ensureMicrophonePermission();
    const PermissionStatus status = co_await std::move(permission);
    if (!self)
        co_return;
    if (status == PermissionStatus::notDetermined) {
        m_log.error(u"microphone permission still .notDetermined after request — bailing");
        assign(m_isStarting, false, &VoiceMemoFlow::isStartingChanged);
        co_return;
    }
    if (status != PermissionStatus::granted) {
        reportAudioError(true);
        m_services.defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("microphone"));
        setShouldOpenSettings(true);
        assign(m_isStarting, false, &VoiceMemoFlow::isStartingChanged);
        co_return;
    }
    const auto recorder = m_services.recorder;
    try {
        auto starting = recorder->start(AudioCaptureSource::microphone);
        co_await std::move(starting);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_log.error(u"recorder.start failed: %1", pub(errorDescription(error)));
        reportAudioError(false);
        assign(m_isStarting, false, &VoiceMemoFlow::isStartingChanged);
        co_return;
    }
    if (!self) {
        // Gone while the capture connected: nobody would ever stop it.
        try {
            auto stopping = recorder->stop();
            co_await std::move(stopping);
        } catch (const std::exception &) {
        }
        co_return;
    }

    const QString name = m_recordingName;
    const QUuid recordingID = QUuid::createUuid();
    assign(m_elapsedSeconds, 0.0, &VoiceMemoFlow::elapsedSecondsChanged);
    assign(m_currentLevel, -160.0f, &VoiceMemoFlow::currentLevelChanged);
    clearCaptureError();
    m_takes = {TakeViewData{QUuid::createUuid(), takeOneName(), QStringLiteral("00:00"), std::nullopt, true}};
    Q_EMIT takesChanged();
    m_pendingTakes = {PendingTake{QUuid::createUuid(), 1, 0.0}};
    m_pendingMarkers.clear();
    m_pendingNotes.clear();
    clearBoothOverlays();
    Q_EMIT marksChanged();
    assign(m_liveWindow, LiveTranscriptWindow{}, &VoiceMemoFlow::liveTranscriptWindowChanged);
    setState(VoiceMemoState::Active{recordingID, 0.0});

    ActiveRecordingDescriptor entry;
    entry.id = recordingID;
    entry.title = name;
    entry.startedAt = QDateTime::currentDateTimeUtc();
    entry.state = ActiveRecordingDescriptor::State::recording();
    entry.mode = ActiveRecordingDescriptor::Mode::voiceMemo;
    // A memo records the microphone alone.
    entry.sourceCoverage = ActiveRecordingDescriptor::SourceCoverage::microphoneOnly;
    m_services.activeRecordings.add(entry);

    startElapsedTicker();
    startLevelConsumer();
    m_log.info(u"recording started — name=%1", priv(name));
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("voice_memo_started"),
                                      {{QStringLiteral("recording_name_length"), qint64(name.size())}});
    assign(m_isStarting, false, &VoiceMemoFlow::isStartingChanged);
}

// ---- pause, resume, finish ----------------------------------------------------

QCoro::Task<void> VoiceMemoFlow::pause()
{
    const auto *active = std::get_if<VoiceMemoState::Active>(&m_state);
    if (!active) {
        m_log.debug(u"pause() ignored — not in .active");
        co_return;
    }
    const QUuid id = active->recordingID;
    QPointer<VoiceMemoFlow> self(this);
    try {
        auto pausing = m_services.recorder->pause();
        co_await std::move(pausing);
    } catch (const std::exception &error) {
        if (self)
            m_log.error(u"recorder.pause failed: %1", pub(errorDescription(error)));
        co_return;
    }
    if (!self || liveRecordingID() != id)
        co_return;
    stopLiveTasks();
    setState(VoiceMemoState::Paused{id, m_elapsedSeconds});
    const double elapsed = m_elapsedSeconds;
    updateEntry(id, [elapsed](ActiveRecordingDescriptor &entry) {
        entry.state = ActiveRecordingDescriptor::State::paused();
        entry.elapsedSeconds = elapsed;
    });
    m_log.info(u"recording paused — elapsed=%1", pub(elapsed));
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("voice_memo_paused"),
                                      {{QStringLiteral("elapsed_seconds"), wholeSeconds(elapsed)}});
}

QCoro::Task<void> VoiceMemoFlow::resume()
{
    const auto *paused = std::get_if<VoiceMemoState::Paused>(&m_state);
    if (!paused) {
        m_log.debug(u"resume() ignored — not in .paused");
        co_return;
    }
    const QUuid id = paused->recordingID;
    QPointer<VoiceMemoFlow> self(this);
    try {
        auto resuming = m_services.recorder->resume();
        co_await std::move(resuming);
    } catch (const std::exception &error) {
        if (self)
            m_log.error(u"recorder.resume failed: %1", pub(errorDescription(error)));
        co_return;
    }
    if (!self || liveRecordingID() != id)
        co_return;
    setState(VoiceMemoState::Active{id, m_elapsedSeconds});
    updateEntry(id,
                [](ActiveRecordingDescriptor &entry) { entry.state = ActiveRecordingDescriptor::State::recording(); });
    startElapsedTicker();
    startLevelConsumer();
    m_log.info(u"recording resumed — elapsed=%1", pub(m_elapsedSeconds));
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("voice_memo_resumed"),
                                      {{QStringLiteral("elapsed_seconds"), wholeSeconds(m_elapsedSeconds)}});
}

QCoro::Task<void> VoiceMemoFlow::finish()
{
    const std::optional<QUuid> live = liveRecordingID();
    if (!live || m_finishing) {
        m_log.debug(u"finish() ignored — not in .active or .paused");
        co_return;
    }
    const QUuid id = *live;
    QPointer<VoiceMemoFlow> self(this);
    m_finishing = true;
    stopLiveTasks();
    const auto recorder = m_services.recorder;
    QUrl url;
    try {
        auto stopping = recorder->stop();
        url = co_await std::move(stopping);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_finishing = false;
        m_log.error(u"recorder.stop failed: %1", pub(errorDescription(error)));
        reportAudioError(false);
        m_services.activeRecordings.remove(id);
        co_return;
    }
    if (!self)
        co_return;
    m_finishing = false;
    m_services.activeRecordings.remove(id);
    tearDownPlayback();
    setState(VoiceMemoState::Ready{id, url});
    assign(m_currentLevel, -160.0f, &VoiceMemoFlow::currentLevelChanged);
    for (TakeViewData &take : m_takes)
        take.isLive = false;
    Q_EMIT takesChanged();
    clearBoothOverlays();
    Q_EMIT marksChanged();
    m_log.info(u"recording finished — url=%1", priv(url.fileName()));
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("voice_memo_finished"),
                                      {{QStringLiteral("elapsed_seconds"), wholeSeconds(m_elapsedSeconds)}});
}

void VoiceMemoFlow::clearBoothOverlays()
{
    m_markerToast.reset();
    m_noteComposer.reset();
    m_activeMarkPill.reset();
    m_markerToastTimer.stop();
}

void VoiceMemoFlow::updateEntry(const QUuid &id, const std::function<void(ActiveRecordingDescriptor &)> &change)
{
    m_services.activeRecordings.update(id, change);
}

// ---- live tasks ------------------------------------------------------------

void VoiceMemoFlow::startElapsedTicker()
{
    m_lastTick = now();
    m_lastPublishedSecond = -1;
    m_ticker.start();
}

void VoiceMemoFlow::tick()
{
    const std::chrono::nanoseconds current = now();
    const double delta = std::chrono::duration<double>(current - m_lastTick).count();
    m_lastTick = current;
    if (delta > 0)
        assign(m_elapsedSeconds, m_elapsedSeconds + delta, &VoiceMemoFlow::elapsedSecondsChanged);
    const qint64 second = wholeSeconds(m_elapsedSeconds);
    if (second == m_lastPublishedSecond)
        return;
    if (const auto id = liveRecordingID()) {
        const double elapsed = m_elapsedSeconds;
        updateEntry(*id, [elapsed](ActiveRecordingDescriptor &entry) { entry.elapsedSeconds = elapsed; });
    }
    m_lastPublishedSecond = second;
}

void VoiceMemoFlow::startLevelConsumer()
{
    if (m_levelLoop)
        m_levelLoop->cancel();
    m_levelLoop = std::make_unique<CancellationSource>();
    consumeLevels(QPointer<VoiceMemoFlow>(this), m_services.recorder->levels(), m_levelLoop->token());
}

void VoiceMemoFlow::stopLiveTasks()
{
    m_ticker.stop();
    if (m_levelLoop) {
        m_levelLoop->cancel();
        m_levelLoop.reset();
    }
}

QCoro::Task<void> VoiceMemoFlow::consumeLevels(QPointer<VoiceMemoFlow> self, AsyncChannel<float> levels,
                                               CancellationToken token)
{
    while (true) {
        auto receiving = levels.next(token);
        const std::optional<float> level = co_await std::move(receiving);
        if (!level || token.isCancelled() || !self)
            co_return;
        self->assign(self->m_currentLevel, *level, &VoiceMemoFlow::currentLevelChanged);
    }
}

QCoro::Task<void> VoiceMemoFlow::consumeRecorderStates(QPointer<VoiceMemoFlow> self, AsyncChannel<RecorderState> states,
                                                       CancellationToken token)
{
    while (true) {
        auto receiving = states.next(token);
        const std::optional<RecorderState> state = co_await std::move(receiving);
        if (!state || token.isCancelled() || !self)
            co_return;
        self->handleRecorderState(*state);
    }
}

void VoiceMemoFlow::handleRecorderState(const RecorderState &state)
{
    if (const auto *take = std::get_if<RecorderEvent::TakeStarted>(&state)) {
        onTakeStarted(*take);
        return;
    }
    const bool lost = std::holds_alternative<RecorderEvent::Failed>(state)
        || std::holds_alternative<RecorderEvent::Interrupted>(state);
    if (!lost || !isLive() || m_finishing)
        return;
    // Nothing more reaches the file: end the memo with what was written
    // rather than keep showing a recording that captures nothing.
    m_log.error(u"Recorder reported %1 while recording — finishing with what was written.", pub(describe(state)));
    finishAfterCaptureFailure();
}

QCoro::Task<void> VoiceMemoFlow::finishAfterCaptureFailure()
{
    assign(m_captureError, std::optional(VoiceMemoCaptureError::captureFailed), &VoiceMemoFlow::captureErrorChanged);
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record(
            {ErrorDomain::audio, ErrorKind::audioCaptureFailed, 0, false, true, std::nullopt});
    auto finishing = finish();
    co_await std::move(finishing);
}

} // namespace Corvane
