#pragma once

// The coordinator with test doubles around it: the fake hotkey service and
// Escape monitor, a recorder that writes a real (tiny) file per take, and a
// pipeline runner that answers as scripted and remembers what it was asked.

#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Pipeline/DictationTextCorrector.h"
#include "Integrations/Hotkeys/FakeEscapeKeyMonitor.h"
#include "Integrations/Hotkeys/FakeHotkeyService.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Recording/AudioRecorder.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <functional>
#include <vector>

namespace Corvane::Testing {

// A microphone that records nothing: each start/stop pair leaves one small
// file behind, as a real capture would.
class SilentMicrophone final : public AudioRecorder
{
public:
    explicit SilentMicrophone(QString folder)
        : m_folder(std::move(folder))
    {
    }

    QCoro::Task<void> start(AudioCaptureSource) override;
    QCoro::Task<QUrl> stop() override;
    AsyncChannel<RecorderState> state() override { return AsyncChannel<RecorderState>(); }

    std::vector<std::string> calls; // "start", "started", "stop"
    std::exception_ptr startError;
    std::chrono::milliseconds startDelay{0};
    std::vector<QString> files;
    bool running = false;

private:
    QString m_folder;
};

class ScriptedRunner final : public DictationTranscriptionRunner
{
public:
    explicit ScriptedRunner(DictationOutcome outcome, std::vector<DictationRequest> *requests,
                            std::function<void()> duringRun)
        : m_outcome(std::move(outcome))
        , m_requests(requests)
        , m_duringRun(std::move(duringRun))
    {
    }
    QCoro::Task<DictationOutcome> transcribeDictation(DictationRequest request) override;

private:
    DictationOutcome m_outcome;
    std::vector<DictationRequest> *m_requests;
    std::function<void()> m_duringRun;
};

class FixedCorrector final : public DictationTextCorrector
{
public:
    QCoro::Task<QString> correct(QString, QString text, QString) override { co_return text; }
};

struct DictationHarness
{
    DictationHarness();
    ~DictationHarness();

    // Spins the event loop until `done` or the timeout; false on timeout.
    static bool waitUntil(const std::function<bool()> &done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
    static void settle(std::chrono::milliseconds time = std::chrono::milliseconds(50));

    void press() { hotkey->emit(HotkeyEvent::pressed(coordinator->activeChord(), QDateTime::currentDateTimeUtc())); }
    void release() { hotkey->emit(HotkeyEvent::released(coordinator->activeChord(), QDateTime::currentDateTimeUtc())); }
    // Holds the chord past the threshold and lets go; waits until the take ended.
    bool holdAndRelease();

    TempDir dir;
    TestUserDefaults defaults;
    LiveDictationStatus status;
    std::shared_ptr<FakeHotkeyService> hotkey = std::make_shared<FakeHotkeyService>();
    std::shared_ptr<FakeEscapeKeyMonitor> escape = std::make_shared<FakeEscapeKeyMonitor>();
    std::shared_ptr<SilentMicrophone> recorder;
    std::vector<DictationRequest> requests;
    std::vector<DictationState::Kind> states; // every state written, in order
    DictationOutcome outcome;
    bool engineAvailable = true;
    std::vector<QString> engineIDsAsked;
    std::function<QCoro::Task<std::shared_ptr<DictationTextCorrector>>(QUuid)> grammarFix;
    DictationTarget target{4242, 0x2a00007, QStringLiteral("org.example.Editor")};
    bool accessibilityGranted = true;
    int takesEnded = 0;
    std::unique_ptr<HotkeyServiceCoordinator> coordinator;
};

} // namespace Corvane::Testing
