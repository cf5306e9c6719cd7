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
#include "Corvane/VoiceMemos/VoiceMemoStoredRecord.h"
#include "Models/Recording.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioRecorder.h"
#include "Recording/RecorderProgress.h"
#include "Recording/Playback/PlaybackControlling.h"
#include "Recording/RecordingBookmark.h"
#include "Corvane/Pipeline/DefaultRecordingTitle.h"

#include <QSignalBlocker>

#include <cmath>

namespace Corvane {

namespace {

// Ten ticks a second keep the shown clock smooth. The coordinator gets fewer updates, because
// tick() passes the length on only when the whole second changes.
constexpr auto kTickInterval = std::chrono::milliseconds(100);

// Rounds down, so a second counts once it is complete: 59.97 gives 59. A negative length gives 0,
// which also keeps the result apart from the -1 that m_lastPublishedSecond starts with.
qint64 wholeSeconds(double seconds)
{
    return qint64(std::floor(std::max(0.0, seconds)));
}

// A capture whose flow went away: the recorder is stopped so the
// microphone is free again, and the stored row takes the final length. The
// store and the coordinator are the application's and go together: once the
// coordinator is gone, so is the store, and the row keeps what was saved.
struct OrphanedCapture
{
    // Shared ownership keeps the recorder alive while its stop() is pending, after the flow has
    // released its own reference.
    std::shared_ptr<AudioRecorder> recorder;
    // A plain pointer that cannot tell when the store is gone. Test `services`, which turns null
    // with the coordinator, before using it.
    ModelContext *context;
    QPointer<ActiveRecordingsCoordinator> services;
    std::shared_ptr<Recording> recording;
};

} // namespace

// The argument is moved into m_services first, so the later initialisers read m_services and not
// `services`. This relies on m_services being declared before m_boothAnalytics in the class.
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
    // The toast and the mark pill expire together. The empty optionals are spelled out with their
    // types because assign() deduces T from both arguments, which std::nullopt would not match.
    connect(&m_markerToastTimer, &QTimer::timeout, this, [this] {
        assign(m_markerToast, std::optional<MarkerToastState>(), &VoiceMemoFlow::marksChanged);
        assign(m_activeMarkPill, std::optional<MarkPill>(), &VoiceMemoFlow::marksChanged);
    });
    // This loop starts with the flow and runs until the destructor cancels it, across pauses and
    // finished memos. The level loop, in contrast, is started again for each capture or resume.
    consumeRecorderStates(QPointer<VoiceMemoFlow>(this), m_services.recorder->state(), m_recorderLoop.token());
    if (!initialTitle.isEmpty())
        m_recordingName = initialTitle;
}

namespace {

// A free coroutine that takes everything by value: its frame owns the recorder and the row, so it
// can finish after the flow is destroyed. Its caller drops the task, so errors are logged here
// rather than thrown to anyone.
QCoro::Task<void> stopOrphanedCapture(OrphanedCapture capture)
{
    static const Logger log = Logger::make(QStringLiteral("VoiceMemoFlowViewModel"));
    QUrl url;
    try {
        auto stopping = capture.recorder->stop();
        url = co_await std::move(stopping);
    } catch (const std::exception &error) {
        // The row then keeps the length that the destructor saved before it called this.
        log.error(u"recorder.stop failed: %1", pub(errorDescription(error)));
        co_return;
    }
    // Asked after stop() has returned, when the file has its final length. Without a length, or
    // with the coordinator gone, the row is left as the destructor saved it.
    const std::optional<double> written = capture.recorder->lastRecordedDuration();
    if (!capture.services || !capture.recording || !written)
        co_return;
    capture.recording->setDurationSeconds(*written);
    try {
        capture.context->saveOrRollBack();
        log.info(u"Voice Memo closed while recording — stopped, length %1 s", pub(*written));
    } catch (const std::exception &error) {
        log.error(u"Voice Memo closed while recording — its length could not be saved: %1",
                  pub(errorDescription(error)));
    }
}

} // namespace

// The order matters: loops and timers stop first, then the last note and length are gathered, then
// the row is saved, and the recorder is stopped last. The save needs the recorder's running count
// and file, and the stop may complete long after this object is gone.
VoiceMemoFlow::~VoiceMemoFlow()
{
    // Whoever watched this flow is going away with it: nothing is told of
    // the last saves below.
    const QSignalBlocker quiet(this);
    m_recorderLoop.cancel();
    if (m_levelLoop)
        m_levelLoop->cancel();
    stopLiveTranscript();
    m_ticker.stop();
    m_markerToastTimer.stop();
    if (m_playback)
        m_playback->stop();
    // Has a value while the memo records or is paused. In Ready it is empty, and the row is still
    // saved below with the finished file; in the other states there is nothing to save here.
    const std::optional<QUuid> live = liveRecordingID();
    if (live) {
        m_services.activeRecordings.remove(*live);
        // Comes before saveRecord(), which hands m_pendingNotes to the store. A note added after
        // it would be missing from this last save.
        keepComposedNote();
        // Replaces the ticker's last value with the recorder's own count, since saveRecord()
        // writes m_elapsedSeconds. If the last tick showed 12.30 s and the recorder has written
        // 12.38 s, the row gets 12.38.
        assign(m_elapsedSeconds, recordedPosition(), &VoiceMemoFlow::elapsedSecondsChanged);
    }
    // Saved here, synchronously, whatever the state: a screen left or an
    // application quitting never loses the memo, and nothing of it waits
    // for an event loop that may already have ended.
    if (m_record && (live || std::holds_alternative<VoiceMemoState::Ready>(m_state))) {
        // A finished memo knows its file from the Ready state. A live one has to ask the recorder,
        // which may have no answer, so the URL is optional.
        const auto *ready = std::get_if<VoiceMemoState::Ready>(&m_state);
        const std::optional<QUrl> url = ready ? std::optional(ready->audioURL) : currentFileURLNow();
        if (saveRecord(url))
            m_log.info(u"Voice Memo kept as the flow closed — id=%1, length %2 s",
                       pub(m_record->recording()->id().toString(QUuid::WithoutBraces)), pub(m_elapsedSeconds));
    }
    // With m_finishing set, finish() is suspended on its own stop(). It holds the recorder in a
    // local pointer, finds the flow gone when it wakes and returns, so a second stop() is not sent
    // from here.
    if (!live || m_finishing)
        return; // a stop under way finishes the file by itself
    // The microphone must not keep running for a memo nobody shows. The
    // recorder finishes its file when it stops, or when it is destroyed if
    // the application ends first; start-up recovery takes the length from
    // that file.
    m_log.info(u"Flow closed while recording — stopping the recorder; the memo is kept.");
    // The returned task is dropped on purpose: a QCoro task runs at once up to its first
    // suspension and carries on without its handle. No `this` is passed, only what the coroutine
    // may still use later.
    stopOrphanedCapture({m_services.recorder, &m_services.modelContext, &m_services.activeRecordings,
                         m_record ? m_record->recording() : nullptr});
}

// Empty in two cases that callers treat alike: the recorder offers no progress at all, or it has
// no count at the moment. tick() and recordedPosition() then fall back to the flow's own clock.
std::optional<double> VoiceMemoFlow::recordedSecondsNow() const
{
    const RecorderProgress *progress = progressOf(m_services.recorder);
    return progress ? progress->capturedSeconds() : std::nullopt;
}

std::optional<QUrl> VoiceMemoFlow::currentFileURLNow() const
{
    const RecorderProgress *progress = progressOf(m_services.recorder);
    return progress ? progress->currentFileURL() : std::nullopt;
}

// A recorder that reports no progress counts as not busy. start() then goes ahead, and a refusal
// arrives as an exception from the recorder's start().
bool VoiceMemoFlow::recorderBusy() const
{
    const RecorderProgress *progress = progressOf(m_services.recorder);
    return progress && progress->isBusy();
}

// The recorder is asked only while this memo is live, so a count it keeps for another capture
// cannot replace the length of a finished memo. A paused memo is live too.
double VoiceMemoFlow::recordedPosition() const
{
    if (isLive()) {
        if (const std::optional<double> written = recordedSecondsNow())
            return *written;
    }
    return m_elapsedSeconds;
}

// Writes the fields as they stand, so callers set m_elapsedSeconds and collect the last note
// first. Returns false when there is no row yet or when either write fails.
bool VoiceMemoFlow::saveRecord(const std::optional<QUrl> &audioURL)
{
    if (!m_record)
        return false;
    // Both results are taken before they are combined. Joining the two calls directly with &&
    // would skip the title and length whenever a mark could not be stored.
    const bool marks = m_record->storeMissing(m_pendingTakes, m_pendingMarkers, m_pendingNotes);
    const bool row = m_record->update(m_recordingName, m_elapsedSeconds, audioURL);
    return marks && row;
}

void VoiceMemoFlow::keepComposedNote()
{
    if (!m_noteComposer)
        return;
    // Blank text is dropped, but the composer closes either way. A kept note takes the timecode
    // the composer holds, not the position at the moment of Finish.
    const QString body = m_noteComposer->body.trimmed();
    if (!body.isEmpty()) {
        const PendingNote note{QUuid::createUuid(), m_noteComposer->timecodeSeconds, body};
        // Listed as pending before it is stored, so the next saveRecord() passes it to
        // storeMissing() along with the others.
        m_pendingNotes.push_back(note);
        if (m_record)
            m_record->addNote(note);
        m_log.info(u"Note kept from the open composer at %1s", pub(note.timecodeSeconds));
    }
    m_noteComposer.reset();
    m_activeMarkPill.reset();
    Q_EMIT marksChanged();
}

// The starting point of this time is arbitrary, so only differences between two readings mean
// anything. The steady clock is used because a change of the system time must not alter a memo's
// length.
std::chrono::nanoseconds VoiceMemoFlow::now() const
{
    if (m_services.clock)
        return m_services.clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// Paused counts as live. The id is returned by value, so pause() and resume() can keep it across a
// suspension and compare it afterwards to see whether the same memo is still running.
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
    // Changes the field alone; the stored row takes the new title at the next saveRecord(), on
    // pause, finish or destruction.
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
    // Compared here rather than in assign(), so that choosing the same engine again leaves no log
    // line either.
    if (choice == m_engineChoice)
        return;
    m_log.info(u"Voice Memo engine choice → %1", pub(choice.storedForm()));
    m_engineChoice = choice;
    Q_EMIT engineChoiceChanged();
}

void VoiceMemoFlow::clearCaptureError()
{
    // Cleared before assign() emits captureErrorChanged, so an observer that reads both fields
    // does not find an old detail beside an empty error.
    m_captureErrorDetail.clear();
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
    // The user is asked only when no decision exists yet; an earlier refusal is returned as it is.
    // The answer can still be notDetermined, which start() handles separately.
    if (status == PermissionStatus::notDetermined) {
        auto requesting = m_services.permissions.request(PermissionKind::microphone);
        status = co_await std::move(requesting);
    }
    co_return status;
}

// `permission` chooses the error kind and also fills the fifth field. finishAfterCaptureFailure()
// builds its own record because it needs audioCaptureFailed together with true in that field.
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
    // This guard and the next ones run before the first suspension, and m_isStarting is set before
    // it too. A second press while the permission prompt is open therefore ends here.
    if (m_isStarting) {
        m_log.debug(u"start() ignored — already starting");
        co_return;
    }
    if (!std::holds_alternative<VoiceMemoState::New>(m_state)) {
        m_log.debug(u"start() ignored — not in .new");
        co_return;
    }
    if (recorderBusy()) {
        // Another capture holds the recorder: asking it to start would only
        // be refused, and that refusal must never end the other recording.
        m_log.error(u"start() refused — the microphone recorder is busy with another recording");
        assign(m_captureError, std::optional(VoiceMemoCaptureError::recorderBusy), &VoiceMemoFlow::captureErrorChanged);
        co_return;
    }
    // The flow can be destroyed during any co_await below. After each one `self` is tested before
    // a member is touched, because `this` would then be dangling.
    QPointer<VoiceMemoFlow> self(this);
    assign(m_isStarting, true, &VoiceMemoFlow::isStartingChanged);
    auto permission = ensureMicrophonePermission();
    const PermissionStatus status = co_await std::move(permission);
    if (!self)
        co_return;
    // Not a refusal: no error is reported and the settings stay closed. The state is still New, so
    // start() can be called again.
    if (status == PermissionStatus::notDetermined) {
        m_log.error(u"microphone permission still .notDetermined after request — bailing");
        assign(m_isStarting, false, &VoiceMemoFlow::isStartingChanged);
        co_return;
    }
    if (status != PermissionStatus::granted) {
        reportAudioError(true);
        // Stored before the flag is raised, so whoever reacts to shouldOpenSettingsChanged finds
        // the category already in place.
        m_services.defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("microphone"));
        setShouldOpenSettings(true);
        assign(m_isStarting, false, &VoiceMemoFlow::isStartingChanged);
        co_return;
    }
    // A reference of the coroutine's own. The stop() further down needs the recorder after the
    // flow, and m_services with it, has been destroyed.
    const auto recorder = m_services.recorder;
    try {
        auto starting = recorder->start(AudioCaptureSource::microphone);
        co_await std::move(starting);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_log.error(u"recorder.start failed: %1", pub(errorDescription(error)));
        reportAudioError(false);
        // The new-memo screen says why nothing records.
        m_captureErrorDetail = errorDescription(error);
        // Set and signalled by hand instead of through assign(): two failed starts in a row give
        // the same error value but perhaps a different detail, and the second must still reach the
        // screen.
        m_captureError = VoiceMemoCaptureError::startFailed;
        Q_EMIT captureErrorChanged();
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

    // Read only now, so a title typed while the permission or the recorder was pending still
    // counts.
    const QString name = m_recordingName;
    const QUuid recordingID = QUuid::createUuid();
    assign(m_elapsedSeconds, 0.0, &VoiceMemoFlow::elapsedSecondsChanged);
    assign(m_currentLevel, -160.0f, &VoiceMemoFlow::currentLevelChanged);
    clearCaptureError();
    // Take one exists from the first moment, here for the booth and in m_pendingTakes, as number 1
    // at offset 0.0, for the store. The two get separate ids, so they cannot be matched by id.
    m_takes = {TakeViewData{QUuid::createUuid(), takeOneName(), VoiceMemoFormat::formatElapsed(0), std::nullopt, true}};
    Q_EMIT takesChanged();
    m_pendingTakes = {PendingTake{QUuid::createUuid(), 1, 0.0}};
    m_pendingMarkers.clear();
    m_pendingNotes.clear();
    // In the store before anything else happens to it.
    m_record = std::make_unique<VoiceMemoStoredRecord>(m_services.modelContext, recordingID, name,
                                                       currentFileURLNow());
    m_record->addTake(m_pendingTakes.front());
    clearBoothOverlays();
    Q_EMIT marksChanged();
    clearLiveTranscript();
    // Comes after the row, takes and marks are set up, so observers of stateChanged see the new
    // memo and not the previous one. It also comes before the ticker starts, because tick() stops
    // itself in any state but Active.
    setState(VoiceMemoState::Active{recordingID, 0.0});

    ActiveRecordingDescriptor entry;
    entry.id = recordingID;
    entry.title = name;
    entry.startedAt = QDateTime::currentDateTimeUtc();
    entry.state = ActiveRecordingDescriptor::State::recording();
    entry.mode = ActiveRecordingDescriptor::Mode::voiceMemo;
    // A memo records the microphone alone.
    entry.sourceCoverage = ActiveRecordingDescriptor::SourceCoverage::microphoneOnly;
    // Added before the ticker starts, since tick() updates this entry by its id.
    m_services.activeRecordings.add(entry);

    startElapsedTicker();
    startLevelConsumer();
    startLiveTranscript();
    // The title is the user's own text, so it is logged as private and analytics gets only its
    // length.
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
    // Copied before the suspension: `active` points into m_state, and a state change while the
    // recorder pauses would leave it dangling.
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
    // While the recorder was pausing, the flow may have gone, the memo may have ended, or finish()
    // may have begun. In each case the state belongs to someone else now. The live tasks stop
    // after this test, so a failed pause leaves clock and levels running.
    if (!self || liveRecordingID() != id || m_finishing)
        co_return;
    stopLiveTasks();
    // The last tick can be a tenth of a second old, so the position is read once more. It must
    // precede the next two calls, because Paused carries this value and saveRecord() writes it.
    assign(m_elapsedSeconds, recordedPosition(), &VoiceMemoFlow::elapsedSecondsChanged);
    setState(VoiceMemoState::Paused{id, m_elapsedSeconds});
    saveRecord(currentFileURLNow());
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
    // A finish that began meanwhile wins: the memo must not come back to
    // life (nor its clock run on) on the review screen.
    if (!self || liveRecordingID() != id || m_finishing)
        co_return;
    // The length continues from where the pause left it. Active is set before the ticker starts,
    // or the first tick would stop the timer.
    setState(VoiceMemoState::Active{id, m_elapsedSeconds});
    updateEntry(id,
                [](ActiveRecordingDescriptor &entry) { entry.state = ActiveRecordingDescriptor::State::recording(); });
    startElapsedTicker();
    startLevelConsumer();
    startLiveTranscript();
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
    // The state stays Active or Paused until stop() returns, so this flag marks the time between.
    // It turns away a second finish(), the rest of a pending pause() or resume(), ticks, and
    // failure reports from the recorder.
    m_finishing = true;
    stopLiveTasks();
    // Must run before clearBoothOverlays() at the end, which throws the composer's text away.
    keepComposedNote();
    const auto recorder = m_services.recorder;
    QUrl url;
    try {
        auto stopping = recorder->stop();
        url = co_await std::move(stopping);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // Cleared so that finish() can be called again, as the state is still Active or Paused.
        m_finishing = false;
        m_log.error(u"recorder.stop failed: %1", pub(errorDescription(error)));
        reportAudioError(false);
        m_services.activeRecordings.remove(id);
        co_return;
    }
    if (!self)
        co_return;
    m_finishing = false;
    stopLiveTasks();
    // The memo is as long as the audio the recorder wrote.
    if (const std::optional<double> written = recorder->lastRecordedDuration())
        assign(m_elapsedSeconds, *written, &VoiceMemoFlow::elapsedSecondsChanged);
    m_services.activeRecordings.remove(id);
    tearDownPlayback();
    // The final length is already in m_elapsedSeconds, so the review screen reads it as soon as
    // stateChanged arrives. If the recorder gave no length, the last clock value stands.
    setState(VoiceMemoState::Ready{id, url});
    saveRecord(url);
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

// Emits nothing, so callers can change the mark lists as well and then send one marksChanged for
// all of it. Unsaved composer text is lost here.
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
    // Starting from the present moment keeps the length of a pause out of the first delta: after
    // 30 s paused, the first tick adds about 0.1 s, not 30.1.
    m_lastTick = now();
    // No whole second equals -1, so the first tick updates the coordinator even at second 0.
    m_lastPublishedSecond = -1;
    m_ticker.start();
}

void VoiceMemoFlow::tick()
{
    if (!std::holds_alternative<VoiceMemoState::Active>(m_state) || m_finishing) {
        m_ticker.stop(); // the clock runs only while the memo records
        return;
    }
    const std::chrono::nanoseconds current = now();
    const double delta = std::chrono::duration<double>(current - m_lastTick).count();
    // Moved on even when the recorder's count is used. Should that count become unavailable, the
    // next delta covers one tick and not the whole time since the start.
    m_lastTick = current;
    if (const std::optional<double> written = recordedSecondsNow())
        assign(m_elapsedSeconds, *written, &VoiceMemoFlow::elapsedSecondsChanged);
    else if (delta > 0)
        assign(m_elapsedSeconds, m_elapsedSeconds + delta, &VoiceMemoFlow::elapsedSecondsChanged);
    const qint64 second = wholeSeconds(m_elapsedSeconds);
    // Going from 1.2 s to 1.3 s stops here, while 1.9 s to 2.0 s goes on, so about one tick in ten
    // reaches the coordinator.
    if (second == m_lastPublishedSecond)
        return;
    if (const auto id = liveRecordingID()) {
        const double elapsed = m_elapsedSeconds;
        updateEntry(*id, [elapsed](ActiveRecordingDescriptor &entry) { entry.elapsedSeconds = elapsed; });
    }
    m_lastPublishedSecond = second;
}

void VoiceMemoFlow::setLevelsShown(bool shown)
{
    if (shown == m_levelsShown)
        return;
    m_levelsShown = shown;
    // Only the capture this memo runs is told; a paused one is told when it
    // resumes.
    if (m_levelLoop)
        m_services.recorder->setLevelsWatched(shown);
    Q_EMIT levelsShownChanged();
}

void VoiceMemoFlow::startLevelConsumer()
{
    // The old loop is cancelled before its source is replaced, so two loops cannot both write
    // m_currentLevel.
    if (m_levelLoop)
        m_levelLoop->cancel();
    m_levelLoop = std::make_unique<CancellationSource>();
    m_services.recorder->setLevelsWatched(m_levelsShown);
    consumeLevels(QPointer<VoiceMemoFlow>(this), m_services.recorder->levels(), m_levelLoop->token());
}

// Can be called when nothing runs. The loop over recorder states is left alone, since later
// captures depend on it.
void VoiceMemoFlow::stopLiveTasks()
{
    stopLiveTranscript(); // a paused memo is not listened to
    m_ticker.stop();
    if (m_levelLoop) {
        m_levelLoop->cancel();
        m_levelLoop.reset();
    }
}

// Static, with its arguments by value, so the frame does not rely on a living flow while it waits.
QCoro::Task<void> VoiceMemoFlow::consumeLevels(QPointer<VoiceMemoFlow> self, AsyncChannel<float> levels,
                                               CancellationToken token)
{
    while (true) {
        auto receiving = levels.next(token);
        const std::optional<float> level = co_await std::move(receiving);
        // Checked after the wait because all three can happen during it: the channel ended, the
        // loop was cancelled, or the flow was destroyed. A level that arrives just after a pause
        // is dropped here.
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
    // Handled before the live test below, so a new take is passed on whatever the state.
    if (const auto *take = std::get_if<RecorderEvent::TakeStarted>(&state)) {
        onTakeStarted(*take);
        return;
    }
    const bool lost = std::holds_alternative<RecorderEvent::Failed>(state)
        || std::holds_alternative<RecorderEvent::Interrupted>(state);
    // Without a live memo there is nothing to end, and during finish() the recorder is already
    // being stopped. A paused memo is live, so losing the recorder ends it too.
    if (!lost || !isLive() || m_finishing)
        return;
    // Nothing more reaches the file: end the memo with what was written
    // rather than keep showing a recording that captures nothing.
    m_log.error(u"Recorder reported %1 while recording — finishing with what was written.", pub(describe(state)));
    // Not awaited, so the state loop keeps reading. finish() sets m_finishing before it first
    // suspends, so a second failure report meanwhile is ignored.
    finishAfterCaptureFailure();
}

QCoro::Task<void> VoiceMemoFlow::finishAfterCaptureFailure()
{
    // Set before finish(), so the reason is known when the Ready screen appears; a successful
    // finish() does not clear it.
    assign(m_captureError, std::optional(VoiceMemoCaptureError::captureFailed), &VoiceMemoFlow::captureErrorChanged);
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record(
            {ErrorDomain::audio, ErrorKind::audioCaptureFailed, 0, false, true, std::nullopt});
    // Nothing may touch a member after this wait, because the flow can be destroyed while the
    // recorder stops.
    auto finishing = finish();
    co_await std::move(finishing);
}

} // namespace Corvane

#include "moc_VoiceMemoFlow.cpp"
