#pragma once

#include "Platform/SerialService.h"
#include "Recording/AudioRecorder.h"
#include "Recording/RecorderStateStream.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <optional>

namespace Corvane {

// Simulated microphone recorder for the demo build and previews: the events
// of the real one, no hardware, no file (the result URL in the temporary
// folder names nothing), no logs. start returns after the simulated
// duration; other calls are served while it waits.
class FakeAudioRecorder : public QObject, public AudioRecorder, protected SerialService
{
    Q_OBJECT

public:
    explicit FakeAudioRecorder(std::chrono::milliseconds simulatedDuration = std::chrono::seconds(3),
                               QObject *parent = nullptr);
    ~FakeAudioRecorder() override;

    QCoro::Task<void> start(AudioCaptureSource source) override;
    QCoro::Task<QUrl> stop() override;
    AsyncChannel<RecorderState> state() override { return m_state.subscribe(); }
    QCoro::Task<TakeStart> startNewTake() override;
    QCoro::Task<QUuid> dropMarker(std::optional<QString> label) override;
    QCoro::Task<QUuid> attachNote(QString body) override;

private:
    double secondsSinceStart() const;

    std::chrono::milliseconds m_simulatedDuration;
    RecorderStateStream m_state;
    bool m_isRunning = false;
    std::optional<QUrl> m_producedURL;
    std::optional<QDateTime> m_startedAt;
    std::optional<QUuid> m_currentTakeID;
    int64_t m_currentTakeIndex = 0;
};

// The simulated recorders with one result file and no takes (system audio,
// both): they accept one capture source, report pauses without modelling
// them and throw the matching real recorder's error cases.
class SimulatedFileRecorder : public QObject, public AudioRecorder, protected SerialService
{
    Q_OBJECT

public:
    ~SimulatedFileRecorder() override;

    QCoro::Task<void> start(AudioCaptureSource source) override;
    QCoro::Task<QUrl> stop() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> resume() override;
    AsyncChannel<RecorderState> state() override { return m_state.subscribe(); }

protected:
    enum class Misuse { unsupportedSource, alreadyRunning, notRunning };

    // `name` prefixes the failure texts; `filePrefix`/`fileExtension` shape
    // the result URL in the temporary folder (it names no file).
    SimulatedFileRecorder(AudioCaptureSource accepted, QString name, QString filePrefix, QString fileExtension,
                          std::chrono::milliseconds simulatedDuration, QObject *parent);
    // Throws the real recorder's error for a misuse.
    [[noreturn]] virtual void throwMisuse(Misuse misuse, AudioCaptureSource source) const = 0;

    RecorderStateStream m_state;

private:
    AudioCaptureSource m_accepted;
    QString m_name;
    QString m_filePrefix;
    QString m_fileExtension;
    std::chrono::milliseconds m_simulatedDuration;
    bool m_isRunning = false;
    std::optional<QUrl> m_producedURL;
};

// Simulated system-audio recorder: accepts only systemAudio.
class FakeSystemAudioRecorder : public SimulatedFileRecorder
{
    Q_OBJECT

public:
    explicit FakeSystemAudioRecorder(std::chrono::milliseconds simulatedDuration = std::chrono::seconds(3),
                                     QObject *parent = nullptr);

    // Test hook: emits interrupted(reason) whatever the state.
    void simulateInterruption(const InterruptionReason &reason);

protected:
    [[noreturn]] void throwMisuse(Misuse misuse, AudioCaptureSource source) const override;
};

// Simulated mixed recorder: accepts only both; does not wrap the other two.
class FakeMixedAudioRecorder : public SimulatedFileRecorder
{
    Q_OBJECT

public:
    explicit FakeMixedAudioRecorder(std::chrono::milliseconds simulatedDuration = std::chrono::seconds(3),
                                    QObject *parent = nullptr);

protected:
    [[noreturn]] void throwMisuse(Misuse misuse, AudioCaptureSource source) const override;
};

} // namespace Corvane
