#pragma once

#include "Platform/AsyncChannel.h"
#include "Recording/AudioCaptureSource.h"
#include "Recording/RecorderState.h"
#include "Recording/TakeStart.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Corvane {

// A timer started now: the moment of a start, pause or resume made without
// one given.
inline QElapsedTimer momentNow()
{
    QElapsedTimer timer;
    timer.start();
    return timer;
}

// Every capture source (microphone, system output, both, and their
// simulations) behind one interface. Implementations are serialised services
// on the thread that made them: callers await each operation; an operation
// that awaits lets other calls run meanwhile.
//
// Contract for every implementation:
// - stop() returns the URL of the capture that was running, and the state
//   stream carries finished(url) before stop() returns;
// - while no capture runs every operation but start (and the defaults below)
//   fails with the implementation's notRunning case; start while running
//   fails with alreadyRunning and leaves the running capture untouched;
// - events arrive in the order the recorder produced them; no stop or failure
//   ever finishes a stream, only the recorder's destruction does.
class AudioRecorder
{
public:
    virtual ~AudioRecorder() = default;

    virtual QCoro::Task<void> start(AudioCaptureSource source) = 0;
    virtual QCoro::Task<QUrl> stop() = 0;
    // Defaults: do nothing and succeed.
    virtual QCoro::Task<void> pause();
    virtual QCoro::Task<void> resume();

    // The same, with the moment the capture's time line begins, pauses or
    // resumes at (a timer started then) chosen by the caller rather than
    // taken when the call is made. A recorder that drives several at once
    // hands each the same moment, so their files stay aligned however long
    // each spends opening its file or reaching the sound server.
    // Defaults: the moment is not used; the plain call is made.
    virtual QCoro::Task<void> startAt(AudioCaptureSource source, QElapsedTimer moment);
    virtual QCoro::Task<void> pauseAt(QElapsedTimer moment);
    virtual QCoro::Task<void> resumeAt(QElapsedTimer moment);

    // A subscription to the state stream: it receives every event sent from
    // now on (plus those sent while nobody was subscribed).
    virtual AsyncChannel<RecorderState> state() = 0;
    // Input levels in dBFS. Default: a stream that has already ended.
    virtual AsyncChannel<float> levels();
    // Whether the running capture's levels are shown anywhere now. While
    // they are not, a recorder may stop producing them and take its audio
    // in longer blocks, which wakes the process less often; the file is
    // the same either way. Every capture starts watched. Default: ignored.
    virtual void setLevelsWatched(bool watched) { (void)watched; }

    // Defaults: a fresh id (take index 1); nothing is emitted or recorded.
    virtual QCoro::Task<TakeStart> startNewTake();
    virtual QCoro::Task<QUuid> dropMarker(std::optional<QString> label);
    virtual QCoro::Task<QUuid> attachNote(QString body);

    // Seconds of audio in the file the last successful stop() returned, when
    // the recorder knows it (real recorders do; paused time is not in it).
    virtual std::optional<double> lastRecordedDuration() const { return std::nullopt; }
};

} // namespace Corvane
