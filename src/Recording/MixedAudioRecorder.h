#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SerialService.h"
#include "Recording/AudioRecorder.h"
#include "Recording/RecorderProgress.h"
#include "Recording/RecorderStateStream.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <memory>
#include <optional>

namespace Corvane {

struct MixedRecordingMetadata;

// Records a meeting: the microphone and the system output at once, each into
// its own file, driven through two child recorders (in the app, the very
// microphone and system-audio recorders that are also reachable directly).
// Its result is the sidecar that names both tracks.
//
// While a capture runs a mirror follows the system-audio child: a route
// change pauses the microphone too (so both tracks keep the same time line)
// and is shown as interrupted(routeChange); when the system audio records
// again the microphone resumes and this stream says recording; a failure of
// the system audio is forwarded as interrupted(systemError).
//
// The sidecar is written as soon as both tracks record (their spans still
// empty), so a capture cut off by a crash leaves its tracks named; stop()
// writes it again with the spans, and so does the destructor for a capture
// still running when the program ends.
class MixedAudioRecorder : public QObject, public AudioRecorder, public RecorderProgress, protected SerialService
{
    Q_OBJECT

public:
    MixedAudioRecorder(std::shared_ptr<AudioRecorder> microphone, std::shared_ptr<AudioRecorder> systemAudio,
                       QObject *parent = nullptr);
    ~MixedAudioRecorder() override;

    QCoro::Task<void> start(AudioCaptureSource source) override;
    // A stop while the children are still starting waits for the start and
    // then stops what it started (or fails with notRunning when it failed).
    QCoro::Task<QUrl> stop() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> resume() override;
    // Both children are handed the one moment, so both tracks begin, pause
    // and resume at the same place on the wall clock whichever is slower to
    // open its file or reach the sound server.
    QCoro::Task<void> startAt(AudioCaptureSource source, QElapsedTimer moment) override;
    QCoro::Task<void> pauseAt(QElapsedTimer moment) override;
    QCoro::Task<void> resumeAt(QElapsedTimer moment) override;
    AsyncChannel<RecorderState> state() override { return m_state.subscribe(); }

    // The audio the children have written so far: the longer track's
    // length; the sidecar while a capture runs.
    std::optional<double> capturedSeconds() const override;
    std::optional<QUrl> currentFileURL() const override;
    bool isBusy() const override { return m_inFlight.has_value() || m_starting; }

    // The two recorders this one drives (the very objects it was given).
    const std::shared_ptr<AudioRecorder> &microphone() const { return m_microphone; }
    const std::shared_ptr<AudioRecorder> &systemAudio() const { return m_systemAudio; }

    // Where sidecars go; the recordings folder unless a test points elsewhere.
    void setSidecarFolder(const QString &folder) { m_sidecarFolder = folder; }

private:
    struct InFlightCapture
    {
        QUuid recordingID;
        QDateTime startedAt;
        QElapsedTimer clock;
        // The tracks' file names, when the children tell them at the start.
        QString microphoneFile;
        QString systemAudioFile;
        std::optional<QString> sidecarPath;
    };

    // Writes the running capture's sidecar with both tracks spanning
    // `seconds`; false (logged) when it cannot.
    bool writeSidecar(double seconds);

    // Awaits two child calls that run side by side; rethrows the first failure.
    static QCoro::Task<void> awaitBoth(QCoro::Task<void> first, QCoro::Task<void> second);
    // Stops a child this start did start and removes its track.
    static QCoro::Task<void> rollBack(std::shared_ptr<AudioRecorder> child);
    void startStateMirroring(AsyncChannel<RecorderState> systemStates);
    void stopStateMirroring();
    static QCoro::Task<void> mirror(QPointer<MixedAudioRecorder> self, std::shared_ptr<AudioRecorder> microphone,
                                    AsyncChannel<RecorderState> systemStates, CancellationToken token);
    void logMirrorFailure(const QString &text);

    std::shared_ptr<AudioRecorder> m_microphone;
    std::shared_ptr<AudioRecorder> m_systemAudio;
    RecorderStateStream m_state;
    std::optional<InFlightCapture> m_inFlight;
    bool m_starting = false;
    // Held by a start() until it has ended; a stop() meanwhile waits on it.
    std::shared_ptr<SerialGate> m_startup = std::make_shared<SerialGate>();
    std::unique_ptr<CancellationSource> m_mirror;
    QString m_sidecarFolder;
    Logger m_log;
};

} // namespace Corvane
