#pragma once

#include "Platform/Media/AacFileWriter.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;
class QObject;

namespace Corvane {

// Writes one capture's AAC file on a thread of its own, so the capture
// callback never waits for the encoder or the disk. Samples may be appended
// from any thread; they are written in the order they arrive. One instance
// serves one capture.
class CaptureFileWriter
{
public:
    explicit CaptureFileWriter(const QString &threadName);
    // Finishes a file that was not finalised (the audio so far is kept) and
    // ends the thread.
    ~CaptureFileWriter();
    CaptureFileWriter(const CaptureFileWriter &) = delete;
    CaptureFileWriter &operator=(const CaptureFileWriter &) = delete;

    // Creates (or replaces) the file. Call before the first append.
    bool open(const QString &path, const AacFileWriter::Options &options);
    QString path() const { return m_path; }

    // Called once, on the writer's thread, with the first samples that arrive.
    void setOnFirstSamples(std::function<void()> hook) { m_onFirstSamples = std::move(hook); }

    // Queues samples for writing; ignored once finalize() has begun. The
    // writer's thread takes them kBatch at a time (the first ones at once):
    // the encoder then runs several frames in a row, and the thread wakes a
    // few times a second, however small the blocks a capture delivers.
    static constexpr std::chrono::milliseconds kBatch{200};
    void append(const float *samples, size_t count);

    // The file's time line while a live capture records: the wall clock from
    // startTimeline() (or from the `since` it is given, the moment the
    // capture was asked to start or resume), paused time left out.
    // appendLive() takes samples whose last one was captured `age` ago (the
    // stream's own account of how long they waited to be delivered) and
    // first writes as silence the time the clock ran ahead of the file by
    // more than ordinary delivery jitter (by anything at all the first time
    // after a start given `since`). So audio that never came (a stream still
    // connecting, an idle output, a stalled server) keeps its place as
    // silence, audio that only came late (this process descheduled) goes on
    // without a hole, and two tracks recorded side by side stay aligned.
    // pauseTimeline() brings the file to the clock's present (or to `at`,
    // the moment the pause was asked for) first; appendLive() then drops
    // what still arrives until the next startTimeline(): what was on its way
    // belongs to the paused time, and two tracks paused at one moment stand
    // at the same place when they resume. Any thread.
    static constexpr double kMaxDeliveryLagSeconds = 0.3;
    void startTimeline(std::optional<QElapsedTimer> since = std::nullopt);
    void pauseTimeline(std::optional<QElapsedTimer> at = std::nullopt);
    void appendLive(const float *samples, size_t count, std::chrono::microseconds age = {});
    // Samples accepted so far: the position in the file once they are written.
    int64_t samplesAccepted() const { return m_accepted.load(); }
    double secondsAccepted() const;

    // Writes everything queued, closes the file and reports whether it is
    // complete; a failed or truncated file is false with errorString() set.
    // Idempotent.
    QCoro::Task<bool> finalize();
    QString errorString() const;

private:
    AacFileWriter m_writer; // touched only on m_thread after open()
    std::unique_ptr<QThread> m_thread;
    QObject *m_worker = nullptr; // lives in m_thread
    std::function<void()> m_onFirstSamples;
    QString m_path;
    int m_sampleRate = 44100;
    // Samples not yet handed to the writer's thread.
    std::mutex m_batchMutex;
    std::vector<float> m_batch;
    bool m_handedAny = false;
    // Hands the gathered samples to the writer's thread. Holds m_batchMutex.
    void handOverLocked();
    void handOver();
    std::atomic<int64_t> m_accepted{0};
    // Writes silence up to `expectedSamples` when the file lags by more than
    // `tolerated` samples. Holds m_clockMutex.
    void fillGapLocked(int64_t expectedSamples, int64_t tolerated);
    // Where the file should stand for a moment `age` before now.
    int64_t expectedSamplesLocked(std::chrono::microseconds age = {}) const;
    // Where the file should stand at the moment `at` was started.
    int64_t samplesAtLocked(const QElapsedTimer &at) const;
    std::mutex m_clockMutex;
    QElapsedTimer m_clock;
    bool m_clockRunning = false;
    bool m_startedEarly = false; // started with `since`: the first gap is written whole
    int64_t m_clockBase = 0;     // samples in the file when the clock (re)started
    std::atomic<bool> m_closing{false};
    bool m_signalledFirst = false; // writer thread only
    QString m_error;
};

} // namespace Corvane
