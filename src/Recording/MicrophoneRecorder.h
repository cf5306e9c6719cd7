#pragma once

#include "Platform/AsyncChannel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SerialService.h"
#include "Recording/AudioRecorder.h"
#include "Recording/RecorderProgress.h"
#include "Recording/RecorderStateStream.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Corvane {

class CaptureFileWriter;
class PulseContext;
class PulseRecordStream;
class UserDefaults;

// Records the microphone (the source chosen in RecordingSettings::inputDevice,
// else the server's default input) into "<UUID>.m4a" in the recordings folder:
// AAC, 44.1 kHz, mono. Publishes input levels while recording and keeps
// takes, markers and notes on the file's own time line: the wall clock from
// the start, paused time left out (a pause counts from the moment it is
// asked for, or the one its caller gives), audio that never came written as
// silence, the same rule as the system audio's, so two tracks of a meeting
// stay aligned.
//
// The chosen source is recorded directly; the system-wide default input is
// never changed for a capture.
class MicrophoneRecorder : public QObject, public AudioRecorder, public RecorderProgress, protected SerialService
{
    Q_OBJECT

public:
    static constexpr int64_t kBitRate = 128000;
    static constexpr std::size_t kMaxBufferedLevels = 20; // one second at the production interval

    // `defaults` must outlive the recorder.
    MicrophoneRecorder(UserDefaults &defaults, std::shared_ptr<PulseContext> context,
                       std::chrono::milliseconds meteringInterval = std::chrono::milliseconds(50),
                       QObject *parent = nullptr);
    // Stops a running capture and finishes its file.
    ~MicrophoneRecorder() override;

    QCoro::Task<void> start(AudioCaptureSource source) override;
    // A stop while the start is still connecting waits for it and then stops
    // the capture it started (or fails with notRunning when it failed).
    QCoro::Task<QUrl> stop() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> resume() override;
    QCoro::Task<void> startAt(AudioCaptureSource source, QElapsedTimer moment) override;
    QCoro::Task<void> pauseAt(QElapsedTimer moment) override;
    QCoro::Task<void> resumeAt(QElapsedTimer moment) override;
    AsyncChannel<RecorderState> state() override { return m_state.subscribe(); }
    // Unread levels beyond the newest kMaxBufferedLevels are dropped; a meter
    // reads them with nextNewest().
    AsyncChannel<float> levels() override { return m_levels; }
    // Unwatched, no levels are sent and the microphone's audio comes in
    // blocks of kUnwatchedBlock; watched again, the next level is the first
    // one measured after it.
    void setLevelsWatched(bool watched) override;
    static constexpr std::chrono::milliseconds kUnwatchedBlock{200};
    QCoro::Task<TakeStart> startNewTake() override;
    QCoro::Task<QUuid> dropMarker(std::optional<QString> label) override;
    QCoro::Task<QUuid> attachNote(QString body) override;

    // Seconds of audio in the file of the last finished capture.
    std::optional<double> lastRecordedDuration() const override { return m_lastDuration; }
    // Seconds of audio in the running capture's file so far: the position a
    // marker made now gets (paused time does not count); 0 when idle.
    double recordedSeconds() const { return position(); }
    // A stopped capture whose file is still being finished counts too: a
    // quit that comes meanwhile keeps its length.
    std::optional<double> capturedSeconds() const override
    {
        return isRunning() ? std::optional(position()) : m_finishingSeconds;
    }
    std::optional<QUrl> currentFileURL() const override { return m_outputURL; }
    bool isBusy() const override { return isRunning() || m_starting; }

private:
    // What the capture stream's handler shares with the recorder.
    struct Meter
    {
        std::mutex mutex;
        double sumOfSquares = 0;
        int64_t count = 0;
        // Off from the moment a pause is asked for until a resume has
        // reached the server: a pause takes effect when it is made.
        bool accepting = true;
    };

    bool isRunning() const { return m_writer != nullptr; }
    double position() const;
    // The chosen input when the server has it, else the default (empty).
    // Asks the server: call it off the owner's thread.
    static QString connectedSourceName(const QString &uid, PulseContext &context, const Logger &log);
    void setAccepting(bool accepting);
    // `atOnce`: the first level now, whatever has been measured; otherwise
    // the first one once audio has come.
    void startMetering(bool atOnce = true);
    void stopMetering();
    std::chrono::milliseconds blockDuration() const;
    void sampleLevel();
    void publishLevel(float level);
    struct StreamHandlers
    {
        std::function<void(const float *, size_t, std::chrono::microseconds)> onSamples;
        std::function<void(const QString &)> onFailure;
    };
    // What a capture stream does with its samples (level meter, then the
    // file) and with its failure (reported on this object's thread).
    StreamHandlers streamHandlers(std::shared_ptr<CaptureFileWriter> writer, std::shared_ptr<Meter> meter);
    void onStreamFailure(const QString &message);

    std::shared_ptr<PulseContext> m_context;
    UserDefaults &m_defaults;
    RecorderStateStream m_state;
    AsyncChannel<float> m_levels;
    std::shared_ptr<PulseRecordStream> m_stream;
    // Shared with the capture stream's handlers, so a stream still connecting
    // when the capture ends never writes into a destroyed writer.
    std::shared_ptr<CaptureFileWriter> m_writer;
    std::shared_ptr<Meter> m_meter;
    std::optional<QUrl> m_outputURL;
    std::optional<QUuid> m_currentTakeID;
    int64_t m_currentTakeIndex = 0;
    bool m_recording = false; // running and not paused
    bool m_starting = false;
    // Held by a start() until it has ended; a stop() meanwhile waits on it.
    std::shared_ptr<SerialGate> m_startup = std::make_shared<SerialGate>();
    // Held across the wait of pause() and resume(); shared so a call still
    // waiting when the recorder goes away never touches a destroyed gate.
    std::shared_ptr<SerialGate> m_transitions = std::make_shared<SerialGate>();
    std::optional<double> m_lastDuration;
    std::optional<double> m_finishingSeconds; // while stop() finishes the file
    QTimer m_meteringTimer;
    bool m_levelsWatched = true;
    bool m_levelAwaited = false; // no level is sent until audio has come
    QElapsedTimer m_watchedAgain;
    Logger m_log;
};

} // namespace Corvane
