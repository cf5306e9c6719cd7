#pragma once

#include "Recording/CaptureFileWriter.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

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
    // startTimeline(): the capture stream (re)started, on the owner's thread;
    // given `since` (when the owner asked for the capture to start or
    // resume), the time the stream took to connect is silence in the file.
    // pauseTimeline(): it stops; the silence up to now (or to `at`, when the
    // pause was asked for) is written first, and what still arrives is
    // dropped. See CaptureFileWriter's time line.
    void startTimeline(std::optional<QElapsedTimer> since = std::nullopt) { m_writer.startTimeline(since); }
    void pauseTimeline(std::optional<QElapsedTimer> at = std::nullopt) { m_writer.pauseTimeline(at); }

    // From the capture thread: samples (their last one captured `age`
    // ago), and a failure of the capture stream.
    void didOutputSamples(const float *samples, size_t count, std::chrono::microseconds age = {});
    void didStopWithError(const QString &message);

    // Seconds of audio in the file (time spent paused is not recorded).
    double recordedSeconds() const { return m_writer.secondsAccepted(); }

    // Writes what is queued and closes the file; false (with errorString())
    // when the file is incomplete. Idempotent.
    QCoro::Task<bool> finalize() { return m_writer.finalize(); }
    QString errorString() const { return m_writer.errorString(); }

private:
    CaptureFileWriter m_writer;
};

} // namespace Corvane
