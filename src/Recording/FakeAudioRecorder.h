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

// Simulated system-audio recorder: accepts only systemAudio, reports pauses
// without modelling them, throws the real recorder's error cases.
class FakeSystemAudioRecorder : public QObject, public AudioRecorder, protected SerialService
{
    Q_OBJECT

public:
    explicit FakeSystemAudioRecorder(std::chrono::milliseconds simulatedDuration = std::chrono::seconds(3),
                                     QObject *parent = nullptr);
    ~FakeSystemAudioRecorder() override;

    QCoro::Task<void> start(AudioCaptureSource source) override;
    QCoro::Task<QUrl> stop() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> resume() override;
    AsyncChannel<RecorderState> state() override { return m_state.subscribe(); }

    // Test hook: emits interrupted(reason) whatever the state.
    void simulateInterruption(const InterruptionReason &reason);

private:
    std::chrono::milliseconds m_simulatedDuration;
    RecorderStateStream m_state;
    bool m_isRunning = false;
    std::optional<QUrl> m_producedURL;
};

// Simulated mixed recorder: accepts only both; does not wrap the other two.
class FakeMixedAudioRecorder : public QObject, public AudioRecorder, protected SerialService
{
    Q_OBJECT

public:
    explicit FakeMixedAudioRecorder(std::chrono::milliseconds simulatedDuration = std::chrono::seconds(3),
                                    QObject *parent = nullptr);
    ~FakeMixedAudioRecorder() override;

    QCoro::Task<void> start(AudioCaptureSource source) override;
    QCoro::Task<QUrl> stop() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> resume() override;
    AsyncChannel<RecorderState> state() override { return m_state.subscribe(); }

private:
    std::chrono::milliseconds m_simulatedDuration;
    RecorderStateStream m_state;
    bool m_isRunning = false;
    std::optional<QUrl> m_producedURL;
};

} // namespace Corvane
