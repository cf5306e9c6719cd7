#pragma once

#include "Recording/CaptureFileWriter.h"

#include <QCoroTask>
#include <QString>

#include <QElapsedTimer>

#include <functional>
#include <mutex>

namespace Corvane {

// The file side of a system-audio capture: receives the captured samples
// from the capture thread and writes them as AAC (64 kb/s, 44.1 kHz, mono)
// on its own serial thread "app.corvane.system-audio-output". Raises a
// one-time hook on the first audio that arrives and forwards capture errors.
// One instance per capture.
class SystemAudioStreamOutput
{
public:
    static constexpr int64_t kBitRate = 64000;

    // Creates (or replaces) the file; throws SystemAudioRecorderError
    // captureSetupFailure when it cannot be written.
    explicit SystemAudioStreamOutput(const QString &filePath);

    QString filePath() const { return m_writer.path(); }

    // Set by the recorder before the capture starts.
    std::function<void()> onFirstAudioBuffer;             // on the writer's thread
    std::function<void(const QString &)> onDelegateError; // on the capture thread

    // The file's time line is the wall clock while capturing: a monitor
    // delivers nothing while its output is idle or suspended (and its first
    // audio can come late), and that time is written as silence so that the
    // track stays aligned with a microphone recorded alongside. Paused time
    // is not recorded.
    //
    // startTimeline(): the capture stream (re)started, on the owner's thread.
    // pauseTimeline(): it stopped; the silence up to now is written first.
    void startTimeline();
    void pauseTimeline();
    // A gap shorter than this is ordinary delivery latency, not silence.
    static constexpr double kMaxDeliveryLagSeconds = 0.3;

    // From the capture thread: samples, and a failure of the capture stream.
    void didOutputSamples(const float *samples, size_t count);
    void didStopWithError(const QString &message);

    // Seconds of audio in the file (time spent paused is not recorded).
    double recordedSeconds() const { return m_writer.secondsAccepted(); }

    // Writes what is queued and closes the file; false (with errorString())
    // when the file is incomplete. Idempotent.
    QCoro::Task<bool> finalize() { return m_writer.finalize(); }
    QString errorString() const { return m_writer.errorString(); }

private:
    // Writes silence up to `expectedSamples` when the file lags by more than
    // the delivery latency. Holds m_clockMutex.
    void fillGapLocked(int64_t expectedSamples);
    int64_t expectedSamplesLocked() const;

    CaptureFileWriter m_writer;
    std::mutex m_clockMutex;
    QElapsedTimer m_clock;
    bool m_clockRunning = false;
    int64_t m_clockBase = 0; // samples in the file when the clock (re)started
};

} // namespace Corvane
