#pragma once

#include "Platform/Logging/Logger.h"
#include "Platform/SerialService.h"
#include "Recording/AudioRecorder.h"
#include "Recording/RecorderProgress.h"
#include "Recording/RecorderStateStream.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace Corvane {

class ApplicationAudioTap;
class PulseContext;
class PulseRecordStream;
class SystemAudioStreamOutput;

// Records what the machine plays (the default output's monitor) into
// "<UUID>.m4a" in the recordings folder: AAC 64 kb/s, 44.1 kHz, mono.
//
// Scoped to one application (setApplication()), it records only that
// application's playback streams, wherever they play, mixed into the same
// file; other sound on the same output is left out. Route changes do not
// concern such a capture: its streams follow the application's playback.
//
// Route changes: when the default output changes, the capture pauses itself
// (paused, interrupted(routeChange)) and resumes on the new output's monitor
// one second after the last change. A capture its owner paused stays paused
// through a route change; its resume() records the new output. A failure of
// the capture stream is reported as interrupted(systemError); the file keeps
// what was captured and the owner's stop closes it. A watchdog logs when a
// started capture delivers no audio within five seconds.
//
// While capturing, the file's time line is the wall clock from the moment
// the start or resume was asked for (or the one its caller gives), an idle
// output's time written as silence; paused time is not recorded, the same
// rule as the microphone's, so two tracks of one meeting stay aligned.
class SystemAudioRecorder : public QObject, public AudioRecorder, public RecorderProgress, protected SerialService
{
    Q_OBJECT

public:
    struct Timing
    {
        std::chrono::milliseconds routeDebounce{1000};
        std::chrono::milliseconds noAudioWatchdog{5000};
    };

    explicit SystemAudioRecorder(std::shared_ptr<PulseContext> context, QObject *parent = nullptr);
    SystemAudioRecorder(Timing timing, std::shared_ptr<PulseContext> context, QObject *parent = nullptr);
    // Stops a running capture and finishes its file.
    ~SystemAudioRecorder() override;

    // Which application the next start() records, by its capturable
    // identifier (ScreenCaptureApp::id); empty: everything the default
    // output plays. A running capture keeps the scope it started with.
    void setApplication(const QString &applicationId) { m_applicationId = applicationId; }
    QString application() const { return m_applicationId; }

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

    // Seconds of audio in the file of the last finished capture.
    std::optional<double> lastRecordedDuration() const override { return m_lastDuration; }
    // Seconds of audio in the running capture's file so far (silence written
    // for an idle output counts once it is written); 0 when idle.
    double recordedSeconds() const;
    std::optional<double> capturedSeconds() const override
    {
        return isRunning() ? std::optional(recordedSeconds()) : std::nullopt;
    }
    std::optional<QUrl> currentFileURL() const override { return m_outputURL; }
    bool isBusy() const override { return isRunning() || m_starting; }

private:
    // A capture that is still connecting is not running yet (but refuses a
    // second start).
    bool isRunning() const { return m_output != nullptr && !m_starting; }
    // The default output's monitor source; throws captureSetupFailure with the reason.
    QString defaultMonitor();
    // Starts following the scoped application into the running output;
    // false with the reason in `error`.
    bool startApplicationTap(QString &error);
    bool isCapturing() const { return m_stream != nullptr || m_tap != nullptr; }
    static bool connectToMonitor(PulseRecordStream &stream, const QString &monitor,
                                 std::weak_ptr<SystemAudioStreamOutput> output);
    // Stops capturing; the time line pauses at `at` (default: now).
    void stopStream(std::optional<QElapsedTimer> at = std::nullopt);
    void installRouteChangeListener();
    void handleRouteChange();
    void resumeAfterRouteChange();
    void noAudioWatchdogFired();
    void didReceiveFirstBuffer();
    void streamDidFail(const QString &message);
    QCoro::Task<void> tearDownCapture(bool removeFile);
    QString currentDefaultSink() const;

    std::shared_ptr<PulseContext> m_context;
    Timing m_timing;
    RecorderStateStream m_state;
    std::shared_ptr<PulseRecordStream> m_stream; // present while capturing the whole output (not paused)
    std::unique_ptr<ApplicationAudioTap> m_tap;  // present while capturing one application (not paused)
    QString m_applicationId;
    QString m_captureApplicationId; // the running capture's scope
    std::shared_ptr<SystemAudioStreamOutput> m_output;
    std::optional<QUrl> m_outputURL;
    bool m_starting = false;
    // Held by a start() until it has ended; a stop() meanwhile waits on it.
    std::shared_ptr<SerialGate> m_startup = std::make_shared<SerialGate>();
    bool m_listenerInstalled = false;
    bool m_didReceiveAudioBuffer = false;
    bool m_userPaused = false; // paused by pause(), not by a route change
    quint64 m_streamEpoch = 0; // counts stopStream() calls
    QString m_lastDefaultSink;
    std::optional<double> m_lastDuration;
    QTimer m_routeRecovery;
    QTimer m_noAudioWatchdog;
    Logger m_log;
};

} // namespace Corvane
