#pragma once

// The state machine of meeting captures: at most one at a time. A start
// stores a pending Meeting, then starts the two-track recorder (and takes the
// meeting back out when the recorder fails). A capture stops on the user's
// word, at its scheduled stop (the meeting's end plus the auto-stop delay,
// slept on the boot clock so suspend time counts), when the meeting
// application that started it quits, or when that application's call window
// goes while it still runs. Stopping stores a Recording row that keeps its
// audio (source mixed, the sidecar's name, a bookmark of the microphone
// track, the duration) and waits for transcription, and every step is
// reported on `events()` (one reader: the bus bridge).
//
// Phases are explicit (idle, starting, capturing, stopping) and set before
// each await: a start in any phase but idle fails with alreadyCapturing; a
// stop that arrives while the capture is still starting waits for the start
// and then stops it, so no recorder is ever left running unreachable; a
// second stop while one is under way fails with alreadyStopping. A capture
// is only ever stopped by the end of the meeting that started it: quit and
// call-window reports must name the capture's own source.
//
// Failures roll back: a pending meeting the store refuses is taken back out
// of the context; a recorder that cannot stop, or a recording row the store
// refuses, ends the capture with MeetingCaptureFailed (never a success with
// ids that were not saved) and the error is thrown to a caller that asked.
//
// Main thread only (a serialised service: one call at a time, re-entered only
// at its awaits).

#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SerialService.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Recording/Meetings/MeetingHookEvent.h"
#include "Recording/Meetings/MeetingLifecycleEvent.h"
#include "Recording/Meetings/MeetingStopTrigger.h"
#include "Recording/Meetings/MicActivityEvent.h"
#include "Recording/PendingRecordingRow.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AudioRecorder;
class ModelContext;
class Recording;
class UserDefaults;

class MeetingLifecycle : public QObject, protected SerialService
{
    Q_OBJECT

public:
    enum class Phase { idle, starting, capturing, stopping };

    // Whether the meeting application with this id still runs.
    using AppRunningCheck = std::function<QCoro::Task<bool>(QString bundleID)>;
    // The platform key of a known meeting application's id, else none.
    using MeetingAppLookup = std::function<std::optional<QString>(const QString &bundleID)>;

    static constexpr qint64 kLongestAutoStopDelay = 180;

    MeetingLifecycle(std::shared_ptr<AudioRecorder> recorder, ModelContext &context, qint64 autoStopDelaySeconds,
                     MeetingAppLookup meetingAppPlatform, AppRunningCheck isMeetingAppRunning,
                     QObject *parent = nullptr);
    ~MeetingLifecycle() override;

    // The stored delay ("meetings.autoStopDelaySeconds"): absent or not a
    // whole number reads as 30; clamped like every delay.
    static qint64 configuredAutoStopDelay(const UserDefaults &defaults);
    static qint64 clampAutoStopDelay(qint64 seconds);

    AsyncChannel<MeetingLifecycleEvent> events() const { return m_events; }

    Phase phase() const { return m_phase; }
    // Starting, capturing or stopping.
    bool isCapturing() const { return m_phase != Phase::idle; }
    // The source the capture in flight was started for.
    std::optional<QString> activeSourceID() const;
    std::optional<QDateTime> scheduledStopAt() const;

    qint64 autoStopDelaySeconds() const { return m_autoStopDelaySeconds; }
    // Clamped; used by captures started later (a running one keeps its stop).
    void setAutoStopDelaySeconds(qint64 seconds);

    // processTerminated of the capture's own application stops it at once;
    // the other reports change nothing here.
    QCoro::Task<void> handle(MeetingHookEvent event);
    QCoro::Task<void> handleProcessTerminated(QString bundleID);
    // becameInactive stops a capture of a meeting application while that
    // application still runs; an event that names another application never
    // does.
    QCoro::Task<void> handle(MicActivityEvent event);

    // `endAt` arms the scheduled stop; `scheduledAt` is kept on the meeting.
    // Throws MeetingLifecycleError(alreadyCapturing), the store's error, or
    // the recorder's start error.
    QCoro::Task<void> startCapture(QString sourceID, QString title, QString platform, std::optional<QDateTime> endAt,
                                   std::optional<QDateTime> scheduledAt = std::nullopt);
    // An open-ended capture with source "manual:<UPPER-CASE UUID>".
    QCoro::Task<void> startManualCapture(QString title);

    // Moves the scheduled stop `seconds` later (extensions add up); a logged
    // no-op without a scheduled capture or for seconds <= 0.
    QCoro::Task<void> extendCurrentCaptureBy(qint64 seconds);

    // Throws MeetingLifecycleError (noActiveCapture, alreadyStopping), the
    // recorder's stop error or the store's error.
    QCoro::Task<std::shared_ptr<Recording>> stop(MeetingStopTrigger trigger = MeetingStopTrigger::userInitiated);
    // stop() with errors logged, not thrown.
    QCoro::Task<void> stopNow();
    QCoro::Task<void> autoStop(MeetingStopTrigger trigger);

private:
    struct ActiveCapture
    {
        PersistentIdentifier meetingID;
        QString sourceID;
        QString title;
        std::optional<QDateTime> scheduledStopAt;
        std::unique_ptr<CancellationSource> autoStop;
        // The pending row stored when the recorder started, when it could be.
        std::optional<PendingRecordingRow> pending = std::nullopt;
    };

    QCoro::Task<void> beginCapture(QString sourceID, QString title, std::optional<QString> platform,
                                   std::optional<QDateTime> endAt, std::optional<QDateTime> scheduledAt);
    QCoro::Task<void> handleMicInactive(QString bundleID);
    void armAutoStop(const QDateTime &stopAt);
    void cancelAutoStop();
    static QCoro::Task<void> runAutoStop(QPointer<MeetingLifecycle> self, QDateTime stopAt, CancellationToken token);
    // Stores the pending Recording row of a capture whose recorder runs.
    void storePendingRecording();
    // Saves the running capture's length so far and the meeting's end, at once.
    void keepRunningCapture();
    // Stores the Recording row (and the meeting's end) for a finished capture.
    std::shared_ptr<Recording> finalizeRecording(const ActiveCapture &capture, const QUrl &audioURL);
    void markMeetingEnded(const PersistentIdentifier &meetingID);
    void finishStartGate();

    std::shared_ptr<AudioRecorder> m_recorder;
    ModelContext &m_context;
    qint64 m_autoStopDelaySeconds;
    MeetingAppLookup m_meetingAppPlatform;
    AppRunningCheck m_isMeetingAppRunning;
    AsyncChannel<MeetingLifecycleEvent> m_events;
    Phase m_phase = Phase::idle;
    std::optional<ActiveCapture> m_active;
    // Set while a start awaits the recorder; stops that arrive meanwhile
    // wait on it.
    std::shared_ptr<CancellationSource> m_startDone;
    Logger m_log;
};

} // namespace Corvane
