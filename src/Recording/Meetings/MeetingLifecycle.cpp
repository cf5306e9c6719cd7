/*
 * Carries one meeting capture at a time from a stored Meeting row to a finished Recording row. The
 * phase goes from idle through starting, capturing and stopping back to idle; both kinds of start
 * run through beginCapture(), and the user, the calendar timer, an application's quitting and a
 * silent microphone all end in stop(). m_active describes the capture in flight and is reset
 * together with the phase. The coroutines share this state on the owner thread, so what was
 * checked before a suspension has to be checked again after it. Listeners learn of each outcome
 * through m_events.
 */
#include "Recording/Meetings/MeetingLifecycle.h"

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Platform/BootClock/BootClock.h"
#include "Platform/Overloaded.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioRecorder.h"
#include "Recording/Meetings/MeetingLifecycleError.h"
#include "Recording/Meetings/MeetingsSettings.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingBookmark.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <exception>

namespace Corvane {

namespace {

// The title of an upcoming meeting is left out, because handle() logs this text as public;
// elsewhere titles are logged as private.
QString describe(const MeetingHookEvent &event)
{
    return std::visit(Overloaded{
                          [](const MeetingUpcoming &e) {
                              return QStringLiteral("upcoming(sourceID: %1, platform: %2, calendarID: %3)")
                                  .arg(e.sourceID, e.platform, e.calendarID);
                          },
                          [](const MeetingDetected &e) {
                              return QStringLiteral("detected(bundleID: %1, platform: %2)").arg(e.bundleID, e.platform);
                          },
                          [](const MeetingProcessTerminated &e) {
                              return QStringLiteral("processTerminated(bundleID: %1)").arg(e.bundleID);
                          },
                      },
                      event);
}

QString describe(const std::optional<QDateTime> &when)
{
    return when ? when->toUTC().toString(Qt::ISODate) : QStringLiteral("nil");
}

// An exception_ptr can be looked into only by throwing it again. The CorvaneError handler stands
// first so that its own message is used rather than what(), and the last handler gives a text even
// for a thrown value that is no std::exception.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CorvaneError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Where a finished capture's audio is and how long it is.
struct AudioLink
{
    // Stays mixed for a sidecar, even one that cannot be read; linkOf() changes it only for a
    // recorder that writes a single file.
    RecordingSource source = RecordingSource::mixed;
    // Absent when the sidecar is unreadable or lists no microphone track, or when the audio is not
    // a local file.
    std::optional<QByteArray> bookmark;
    std::optional<QString> sidecarFileName;
    double durationSeconds = 0;
};

bool isSidecar(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".meta.json"));
}

// Where the audio at `audioURL` (a sidecar or one file) is, and how long,
// `recordedSeconds` when the sidecar does not say.
AudioLink linkOf(const QUrl &audioURL, double recordedSeconds, const Logger &log)
{
    AudioLink link;
    link.durationSeconds = recordedSeconds;
    const QFileInfo file(audioURL.toLocalFile());
    if (audioURL.isLocalFile() && isSidecar(file.fileName())) {
        link.sidecarFileName = file.fileName();
        try {
            const auto metadata = MixedRecordingMetadata::read(file.absoluteFilePath());
            // The length is where the last track ends, not the longest track: one track from 0 s
            // lasting 60 s and another from 5 s lasting 58 s give 63 s.
            double tracksEnd = 0;
            for (const auto &track : metadata.sources)
                tracksEnd = std::max(tracksEnd, track.startSeconds + track.durationSeconds);
            // A sidecar without tracks, or with only zero lengths, leaves the recorder's own
            // figure in place.
            if (tracksEnd > 0)
                link.durationSeconds = tracksEnd;
            // Only the microphone track gets a bookmark. For the other tracks the row has the
            // sidecar's file name to go by.
            if (const auto micPath = metadata.trackPath(AudioSource::microphone, file.absolutePath()))
                link.bookmark = RecordingBookmark::makeBookmark(QUrl::fromLocalFile(*micPath));
        } catch (const std::exception &error) {
            // The row still names the sidecar, so the pipeline reports the
            // problem when it reads it; the audio is not forgotten.
            log.error(u"Sidecar of the capture unreadable: %1", pub(QString::fromUtf8(error.what())));
        }
    } else {
        // A recorder that writes one file: the file is the audio.
        link.source = RecordingSource::microphone;
        if (audioURL.isLocalFile())
            link.bookmark = RecordingBookmark::makeBookmark(audioURL);
    }
    return link;
}

} // namespace

// The context is held by reference and must outlive this object, whose destructor still works on
// its rows.
MeetingLifecycle::MeetingLifecycle(std::shared_ptr<AudioRecorder> recorder, ModelContext &context,
                                   qint64 autoStopDelaySeconds, MeetingAppLookup meetingAppPlatform,
                                   AppRunningCheck isMeetingAppRunning, QObject *parent)
    : QObject(parent)
    , m_recorder(std::move(recorder))
    , m_context(context)
    , m_autoStopDelaySeconds(clampAutoStopDelay(autoStopDelaySeconds))
    , m_meetingAppPlatform(std::move(meetingAppPlatform))
    , m_isMeetingAppRunning(std::move(isMeetingAppRunning))
    , m_log(Logger::make(QStringLiteral("MeetingLifecycle")))
{
}

// Only a running capture is kept, since one that is still starting has no recording row yet.
// Cancelling the timer makes its sleeping task return before it calls into this object, and
// finishing the channel tells readers that no more events come.
MeetingLifecycle::~MeetingLifecycle()
{
    if (m_phase == Phase::capturing)
        keepRunningCapture();
    cancelAutoStop();
    m_events.finish();
}

qint64 MeetingLifecycle::configuredAutoStopDelay(const UserDefaults &defaults)
{
    return clampAutoStopDelay(defaults.value(MeetingsSettings::autoStopDelaySeconds));
}

// A negative delay becomes 0, so a capture never stops before its meeting's scheduled end: -30
// gives 0, and the stop falls on the end itself.
qint64 MeetingLifecycle::clampAutoStopDelay(qint64 seconds)
{
    return std::clamp<qint64>(seconds, 0, kLongestAutoStopDelay);
}

std::optional<QString> MeetingLifecycle::activeSourceID() const
{
    return m_active ? std::optional(m_active->sourceID) : std::nullopt;
}

std::optional<QDateTime> MeetingLifecycle::scheduledStopAt() const
{
    return m_active ? m_active->scheduledStopAt : std::nullopt;
}

// Applies to captures started from now on. beginCapture() adds the delay once when it works out
// the stop time, so a timer already armed keeps its time.
void MeetingLifecycle::setAutoStopDelaySeconds(qint64 seconds)
{
    m_autoStopDelaySeconds = clampAutoStopDelay(seconds);
}

QCoro::Task<void> MeetingLifecycle::handle(MeetingHookEvent event)
{
    assertOwnerThread("MeetingLifecycle::handle");
    m_log.debug(u"handle event: %1", pub(describe(event)));
    // Upcoming and detected meetings are only logged here. Neither starts a capture; that takes a
    // call to startCapture().
    if (const auto *terminated = std::get_if<MeetingProcessTerminated>(&event)) {
        auto handling = handleProcessTerminated(terminated->bundleID);
        co_await std::move(handling);
    }
}

QCoro::Task<void> MeetingLifecycle::handleProcessTerminated(QString bundleID)
{
    if (!m_active) {
        m_log.debug(u"processTerminated %1 \u2014 no in-flight capture, ignoring.", pub(bundleID));
        co_return;
    }
    // The source id equals a bundle id only when the capture was started for that application. A
    // manual capture has a "manual:" id, so no application's quitting ends it. During a start
    // m_active is already set, so a quit at that moment is not lost: stop() waits for the start
    // and then ends the capture.
    if (m_active->sourceID != bundleID) {
        m_log.debug(u"processTerminated %1 \u2014 sourceID mismatch (active=%2), ignoring.", pub(bundleID),
                    pub(m_active->sourceID));
        co_return;
    }
    m_log.info(u"processTerminated %1 \u2014 auto-stopping capture.", pub(bundleID));
    auto stopping = autoStop(MeetingStopTrigger::processAutoStop);
    co_await std::move(stopping);
}

QCoro::Task<void> MeetingLifecycle::handle(MicActivityEvent event)
{
    assertOwnerThread("MeetingLifecycle::handle");
    // Only the falling edge matters here; a microphone becoming active neither starts nor prolongs
    // a capture.
    if (event.kind != MicActivityEvent::Kind::becameInactive)
        co_return;
    auto handling = handleMicInactive(event.bundleID);
    co_await std::move(handling);
}

// Stops a capture whose application has ended its call but still runs. The report has to pass four
// tests: a capture is in flight, the report fits it, its source is a known meeting application,
// and that application is running.
QCoro::Task<void> MeetingLifecycle::handleMicInactive(QString bundleID)
{
    if (!m_active) {
        m_log.debug(u"mic inactive \u2014 no in-flight capture, ignoring.");
        co_return;
    }
    // A copy, because the capture may end while the running check is awaited and m_active with it.
    const QString sourceID = m_active->sourceID;
    // A report that names its application stops only that application's
    // capture: another client's call ending is none of this capture's business.
    if (!bundleID.isEmpty() && bundleID != sourceID) {
        m_log.debug(u"mic inactive for %1 \u2014 not the in-flight capture's application (%2), ignoring.",
                    pub(bundleID), pub(sourceID));
        co_return;
    }
    // A capture started from the calendar or by hand has a source id the lookup does not know, so
    // a quiet microphone leaves it running. Without a lookup function this path stops nothing.
    if (!m_meetingAppPlatform || !m_meetingAppPlatform(sourceID)) {
        m_log.debug(u"mic inactive \u2014 in-flight capture sourceID=%1 is not a process-detected meeting app, "
                    u"ignoring.",
                    pub(sourceID));
        co_return;
    }
    // Without a running check the answer stays false, and the microphone then never stops a
    // capture.
    bool running = false;
    if (m_isMeetingAppRunning) {
        auto checking = m_isMeetingAppRunning(sourceID);
        running = co_await std::move(checking);
    }
    // The wait above lets other work run: the capture may have been stopped, and another one even
    // started, so the source id is compared again.
    if (!m_active || m_active->sourceID != sourceID) {
        m_log.debug(u"mic inactive \u2014 capture of %1 ended meanwhile, ignoring.", pub(sourceID));
        co_return;
    }
    // If the application has quit, its MeetingProcessTerminated event does the stopping, and the
    // stop carries that trigger instead of this one.
    if (!running) {
        m_log.debug(u"mic inactive \u2014 meeting app %1 not running (app-quit edge owns this), ignoring.",
                    pub(sourceID));
        co_return;
    }
    m_log.info(u"mic inactive + meeting app %1 still running \u2014 auto-stopping capture.", pub(sourceID));
    auto stopping = autoStop(MeetingStopTrigger::micInactiveAutoStop);
    co_await std::move(stopping);
}

QCoro::Task<void> MeetingLifecycle::startCapture(QString sourceID, QString title, QString platform,
                                                 std::optional<QDateTime> endAt, std::optional<QDateTime> scheduledAt)
{
    auto starting = beginCapture(std::move(sourceID), std::move(title), std::move(platform), std::move(endAt),
                                 std::move(scheduledAt));
    co_await std::move(starting);
}

QCoro::Task<void> MeetingLifecycle::startManualCapture(QString title)
{
    // Stored before the recorder starts, like every capture, so a store that
    // refuses the meeting never leaves a recording without its meeting.
    const QString sourceID = QStringLiteral("manual:") + uuidText(QUuid::createUuid());
    auto starting = beginCapture(sourceID, std::move(title), std::nullopt, std::nullopt, std::nullopt);
    co_await std::move(starting);
    // A stop that waited for the start may already have ended the capture, hence the test of
    // m_active.
    m_log.info(u"Started manual capture title=%1", priv(m_active ? m_active->title : QString()));
}

// Stores the meeting, starts the recorder, stores a pending recording, announces the capture and
// arms the timer, in that order. A failure of the first save or of the recorder takes the meeting
// out again, returns to idle and throws to the caller.
QCoro::Task<void> MeetingLifecycle::beginCapture(QString sourceID, QString title, std::optional<QString> platform,
                                                 std::optional<QDateTime> endAt, std::optional<QDateTime> scheduledAt)
{
    assertOwnerThread("MeetingLifecycle::startCapture");
    if (m_phase != Phase::idle) {
        throw MeetingLifecycleError(MeetingLifecycleErrorCode::alreadyCapturing,
                                    QStringLiteral("A meeting capture is already in flight."), ErrorDomain::audio);
    }
    // Set before the first suspension, so a second start is refused while the recorder is still
    // coming up.
    m_phase = Phase::starting;
    // Serves as a one-time signal, not as a cancellation: stop() waits on its token, and cancel()
    // means that the start is over, whether it succeeded or failed.
    m_startDone = std::make_shared<CancellationSource>();
    // Set before the recorder starts, so that quit and microphone reports arriving meanwhile find
    // the source id. The meeting id is filled in once the meeting is saved.
    m_active = ActiveCapture{{}, sourceID, title, std::nullopt, nullptr};

    const QDateTime startedAt = QDateTime::currentDateTimeUtc();
    const auto meeting = Meeting::make(QUuid::createUuid(), title, scheduledAt, startedAt, std::nullopt, platform);
    m_context.insert(meeting);
    try {
        m_context.save();
    } catch (const std::exception &error) {
        m_log.error(u"Failed to persist pending Meeting: %1", pub(QString::fromUtf8(error.what())));
        // Taken back out, so no later save of the shared context stores it.
        m_context.deleteModel(meeting);
        finishStartGate();
        throw;
    }
    m_active->meetingID = meeting->persistentModelID();

    std::exception_ptr startError;
    try {
        auto recorderStart = m_recorder->start(AudioCaptureSource::both);
        co_await std::move(recorderStart);
    } catch (...) {
        startError = std::current_exception();
    }
    if (startError) {
        // The meeting was saved before the recorder started, so taking it back needs a save of its
        // own. If that save fails it is only logged, and the caller still gets the recorder's
        // error.
        m_context.deleteModel(meeting);
        try {
            m_context.save();
        } catch (const std::exception &error) {
            m_log.error(u"modelContext.save failed during rollback for sourceID=%1: %2", pub(sourceID),
                        pub(QString::fromUtf8(error.what())));
        }
        m_log.error(u"recorder.start failed for sourceID=%1: %2", pub(sourceID), pub(errorText(startError)));
        finishStartGate();
        std::rethrow_exception(startError);
    }

    m_phase = Phase::capturing;
    storePendingRecording();
    // A meeting ending at 10:00 with a delay of 120 s stops at 10:02. Without an end time no timer
    // is armed, and the capture runs until something else stops it.
    std::optional<QDateTime> stopAt;
    if (endAt)
        stopAt = endAt->addSecs(m_autoStopDelaySeconds);
    m_log.info(u"Started meeting capture sourceID=%1 platform=%2 scheduledStop=%3", pub(sourceID),
               pub(platform.value_or(QStringLiteral("nil"))), pub(describe(stopAt)));
    const PersistentIdentifier meetingID = m_active->meetingID;
    // Sent for every capture that starts; MeetingCaptureStarted follows only when there is a
    // scheduled stop.
    m_events.send(MeetingCaptureBegan{meetingID, title, platform, startedAt});
    if (stopAt) {
        m_events.send(MeetingCaptureStarted{meetingID, title, *stopAt});
        // Armed last: a stop time already past stops the capture right here,
        // and with a recorder that stops at once the capture is finalized
        // (and its state reset) before this call returns.
        armAutoStop(*stopAt);
    }
    // Stops that arrived during the start go on from here.
    if (auto done = std::exchange(m_startDone, nullptr))
        done->cancel();
}

// Ends a start that failed. The state goes back to idle before the signal is given, because a
// stop() waiting on it may resume at once and must find idle, which it answers with
// noActiveCapture.
void MeetingLifecycle::finishStartGate()
{
    m_active.reset();
    m_phase = Phase::idle;
    if (auto done = std::exchange(m_startDone, nullptr))
        done->cancel();
}

QCoro::Task<void> MeetingLifecycle::extendCurrentCaptureBy(qint64 seconds)
{
    assertOwnerThread("MeetingLifecycle::extendCurrentCaptureBy");
    // In the capturing phase m_active is set, so it can be read without a test of its own. A
    // capture without a scheduled stop has nothing to extend.
    if (m_phase != Phase::capturing || !m_active->scheduledStopAt || seconds <= 0) {
        m_log.debug(u"extendCurrentCaptureBy(%1) no-op (no in-flight capture or no scheduled stop)", pub(seconds));
        co_return;
    }
    // The old timer has to go first, or it would still end the capture at the earlier time.
    cancelAutoStop();
    // Counts from the scheduled stop and not from now: a stop at 10:02 extended by 300 s moves to
    // 10:07, whenever the call comes.
    const QDateTime newStop = m_active->scheduledStopAt->addSecs(seconds);
    m_log.info(u"Extended capture scheduled stop by %1s \u2014 new stop=%2", pub(seconds), pub(describe(newStop)));
    m_events.send(MeetingScheduledStopRescheduled{m_active->meetingID, m_active->title, newStop});
    // After the notice: a stop that is due already ends the capture here.
    armAutoStop(newStop);
}

// Needs a capture in flight, with any earlier timer already cancelled, since the source that could
// cancel it is replaced here.
void MeetingLifecycle::armAutoStop(const QDateTime &stopAt)
{
    m_active->scheduledStopAt = stopAt;
    m_active->autoStop = std::make_unique<CancellationSource>();
    // Not awaited: the task sleeps on its own and enters only through autoStop().
    [[maybe_unused]] auto task = runAutoStop(QPointer(this), stopAt, m_active->autoStop->token());
}

// Does nothing when no timer was armed. When the timer itself caused the stop, its task is already
// past the token check, so this does not interrupt it.
void MeetingLifecycle::cancelAutoStop()
{
    if (m_active && m_active->autoStop)
        m_active->autoStop->cancel();
}

// Takes all it needs by value and reaches the lifecycle through a QPointer, because the sleep can
// outlast the object.
QCoro::Task<void> MeetingLifecycle::runAutoStop(QPointer<MeetingLifecycle> self, QDateTime stopAt,
                                                CancellationToken token)
{
    bool cancelled = false;
    try {
        auto sleeping = BootClock::sleepUntil(stopAt, token);
        co_await std::move(sleeping);
    } catch (const std::exception &) {
        // Any failure of the sleep counts as cancelled, so the capture is not stopped at a wrong
        // moment.
        cancelled = true;
    }
    // The token is tested again because a cancel can arrive after the sleep has ended but before
    // this task goes on.
    if (cancelled || token.isCancelled() || !self)
        co_return;
    auto stopping = self->autoStop(MeetingStopTrigger::calendarAutoStop);
    co_await std::move(stopping);
}

// The single way out of a capture. It returns the stored recording, or throws when there is
// nothing to stop, a stop is already under way, the recorder fails or the store refuses the
// result.
QCoro::Task<std::shared_ptr<Recording>> MeetingLifecycle::stop(MeetingStopTrigger trigger)
{
    assertOwnerThread("MeetingLifecycle::stop");
    if (m_phase == Phase::starting && m_startDone) {
        // Wait for the recorder to be running (or to have failed), then stop
        // what the start left behind.
        const auto done = m_startDone;
        // The local pointer keeps the signal alive while beginCapture() lets go of the member.
        co_await done->token().cancelled();
    }
    // Also covers what happened during the wait: after a failed start the phase is idle. Of two
    // stops that waited together the first goes on, and the second finds stopping, or idle if the
    // first is already done.
    if (m_phase == Phase::idle) {
        throw MeetingLifecycleError(MeetingLifecycleErrorCode::noActiveCapture,
                                    QStringLiteral("No meeting capture is in flight."), ErrorDomain::audio);
    }
    if (m_phase == Phase::stopping) {
        throw MeetingLifecycleError(MeetingLifecycleErrorCode::alreadyStopping,
                                    QStringLiteral("The meeting capture is already stopping."), ErrorDomain::audio);
    }
    // Set before the recorder is awaited, so a second stop in that time is turned away and the
    // recorder is stopped once.
    m_phase = Phase::stopping;
    cancelAutoStop();

    QUrl audioURL;
    std::exception_ptr stopError;
    try {
        auto recorderStop = m_recorder->stop();
        audioURL = co_await std::move(recorderStop);
    } catch (...) {
        stopError = std::current_exception();
    }
    // The capture is moved out and the phase reset before anything is saved or sent, and also when
    // the recorder failed. Whoever reacts to the events below finds the lifecycle idle, and no
    // failure leaves it stuck in stopping.
    ActiveCapture capture = std::move(*m_active);
    m_active.reset();
    m_phase = Phase::idle;

    if (stopError) {
        const QString message = errorText(stopError);
        m_log.error(u"recorder.stop failed: %1", pub(message));
        // The meeting did end; keep that even though nothing was recorded.
        markMeetingEnded(capture.meetingID);
        m_events.send(MeetingCaptureFailed{capture.meetingID, capture.sourceID, message, std::nullopt});
        std::rethrow_exception(stopError);
    }

    std::shared_ptr<Recording> recording;
    std::exception_ptr saveError;
    try {
        recording = finalizeRecording(capture, audioURL);
    } catch (...) {
        saveError = std::current_exception();
    }
    if (saveError) {
        const QString message = errorText(saveError);
        m_log.error(u"Failed to persist Recording row on stop: %1 (audio kept at %2)", pub(message),
                    priv(audioURL.toLocalFile()));
        // Carries the audio's URL, because the recording exists although its row could not be
        // saved. After a failed recorder stop the same event has no URL.
        m_events.send(MeetingCaptureFailed{capture.meetingID, capture.sourceID, message, audioURL});
        std::rethrow_exception(saveError);
    }

    m_log.info(u"Stopped meeting capture trigger=%1 audioURL=%2", pub(rawValue(trigger)), priv(audioURL.toLocalFile()));
    m_events.send(MeetingCaptureFinalized{capture.meetingID, recording->persistentModelID(), audioURL});
    co_return recording;
}

// Runs as soon as the recorder does. The row it stores is what finalizeRecording() completes at a
// normal stop and what keepRunningCapture() completes when this object is destroyed first.
void MeetingLifecycle::storePendingRecording()
{
    if (!m_active)
        return;
    const auto meeting = m_context.model<Meeting>(m_active->meetingID);
    // A recorder that writes one file records the microphone; a sidecar
    // makes the row two-track. Without a row now, the stop stores one.
    m_active->pending = PendingRecordingRow::store(m_context, *m_recorder, RecordingSource::microphone,
                                                   meeting ? meeting->title() : m_active->title, m_log, meeting);
    if (m_active->pending)
        m_log.info(u"Meeting capture stored as pending from its start");
}

// Called from the destructor, where nothing can be awaited: the recorder is not stopped and no
// event is sent. A capture whose row was never stored, or was deleted meanwhile, is left alone.
void MeetingLifecycle::keepRunningCapture()
{
    if (!m_active || !m_active->pending || !m_context.model<Recording>(m_active->pending->row()->persistentModelID()))
        return;
    if (const auto meeting = m_context.model<Meeting>(m_active->meetingID); meeting && !meeting->endedAt())
        meeting->setEndedAt(QDateTime::currentDateTimeUtc());
    // No stop has given a final length, so the seconds captured so far are used.
    if (m_active->pending->keep(PendingRecordingRow::capturedSeconds(*m_recorder), m_log)) {
        m_log.info(u"Meeting capture kept as the program ends — length %1 s",
                   pub(m_active->pending->row()->durationSeconds()));
    }
}

// Writes the end of the meeting and the recording in one save. A refused save is thrown on to
// stop(), which reports it together with the audio's URL.
std::shared_ptr<Recording> MeetingLifecycle::finalizeRecording(const ActiveCapture &capture, const QUrl &audioURL)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const AudioLink link = linkOf(audioURL, m_recorder->lastRecordedDuration().value_or(0), m_log);

    const auto meeting = m_context.model<Meeting>(capture.meetingID);
    // Remembered so that a refused save can put back exactly what was there, including no end at
    // all.
    std::optional<QDateTime> previousEnd;
    QDateTime createdAt = now;
    QString title = capture.title;
    // The meeting may have been deleted during the capture; the title from the start and the
    // present time then stand in. Otherwise its current title is taken, so renaming it during the
    // capture carries over to the recording.
    if (meeting) {
        previousEnd = meeting->endedAt();
        meeting->setEndedAt(now);
        // A recording made here is dated from the start of its meeting: begun at 09:58 and stopped
        // at 10:40, it gets 09:58.
        createdAt = meeting->startedAt().value_or(now);
        title = meeting->title();
    }
    // The row stored at the start is completed; without one (or when it was
    // deleted meanwhile) a row is made.
    std::shared_ptr<Recording> recording =
        capture.pending ? m_context.model<Recording>(capture.pending->row()->persistentModelID()) : nullptr;
    // Decides what a refused save undoes: only a row made here is taken out, while the one stored
    // at the start was there before.
    const bool made = !recording;
    if (made) {
        recording = Recording::make(QUuid::createUuid(), createdAt, link.durationSeconds, link.bookmark, link.source,
                                    title, std::nullopt, std::nullopt, std::nullopt, link.sidecarFileName,
                                    /*transcriptionPending*/ true, nullptr, meeting);
        m_context.insert(recording);
    } else {
        recording->setDurationSeconds(link.durationSeconds);
        recording->setAudioFileURL(link.bookmark);
        recording->setSource(link.source);
        recording->setMixedSidecarFileName(link.sidecarFileName);
        recording->setTitle(title);
    }
    try {
        // A completed row the store refuses stays in the context as it is:
        // its audio is real, and the next save stores it.
        m_context.save();
    } catch (...) {
        if (made)
            m_context.deleteModel(recording);
        if (meeting)
            meeting->setEndedAt(previousEnd);
        throw;
    }
    return recording;
}

// Used after a failed recorder stop. Unlike finalizeRecording() it logs a refused save instead of
// throwing, so that the recorder's error stays the one the caller sees.
void MeetingLifecycle::markMeetingEnded(const PersistentIdentifier &meetingID)
{
    const auto meeting = m_context.model<Meeting>(meetingID);
    if (!meeting)
        return;
    const auto previousEnd = meeting->endedAt();
    meeting->setEndedAt(QDateTime::currentDateTimeUtc());
    try {
        m_context.save();
    } catch (const std::exception &error) {
        meeting->setEndedAt(previousEnd);
        m_log.error(u"Failed to store the end of meeting after a failed stop: %1",
                    pub(QString::fromUtf8(error.what())));
    }
}

// For callers that only want the capture over. A failed recorder or save has already been
// announced by stop() as MeetingCaptureFailed, so swallowing the exception here does not hide it
// from listeners.
QCoro::Task<void> MeetingLifecycle::stopNow()
{
    try {
        auto stopping = stop(MeetingStopTrigger::userInitiated);
        co_await std::move(stopping);
    } catch (const std::exception &error) {
        m_log.debug(u"stopNow swallowed error (likely already stopped): %1", pub(QString::fromUtf8(error.what())));
    }
}

// Several triggers can fire for one ending, such as a quiet microphone followed by the
// application's quitting. The first one stops the capture; a later one gets alreadyStopping or
// noActiveCapture from stop(), or is ignored before it gets there, so the exception is only
// logged.
QCoro::Task<void> MeetingLifecycle::autoStop(MeetingStopTrigger trigger)
{
    try {
        auto stopping = stop(trigger);
        co_await std::move(stopping);
    } catch (const std::exception &error) {
        m_log.debug(u"Auto-stop (%1) bailed (likely user manually stopped first): %2", pub(rawValue(trigger)),
                    pub(QString::fromUtf8(error.what())));
    }
}

} // namespace Corvane

#include "moc_MeetingLifecycle.cpp"
