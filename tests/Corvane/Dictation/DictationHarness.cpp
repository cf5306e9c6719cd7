/*
 * Implements the doubles and the wiring that let a test run the dictation coordinator without a
 * keyboard, microphone or speech model. The constructor hands the coordinator lambdas that read
 * the harness's own fields, so a test can change the target, outcome or engine at any time before
 * the take asks for it. Results come back through the request list, the recorded states and the
 * count of ended takes. All of it runs on the Qt event loop, so tests have to spin it between an
 * event and its effect.
 */
#include "DictationHarness.h"

#include "Models/Transcript.h"
#include "Transcription/FakeTranscriptionEngine.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <QFile>

namespace Corvane::Testing {

QCoro::Task<void> SilentMicrophone::start(AudioCaptureSource)
{
    calls.push_back("start");
    // During the delay only "start" has been noted and running is still false, which lets a test
    // act while the recorder is half started.
    if (startDelay.count() > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(startDelay);
        co_await timer;
    }
    // A scripted failure comes after the delay and leaves running false and "started" unnoted.
    if (startError)
        std::rethrow_exception(startError);
    running = true;
    calls.push_back("started");
}

QCoro::Task<QUrl> SilentMicrophone::stop()
{
    calls.push_back("stop");
    running = false;
    // Numbered from the files so far: the first take writes take-1.m4a, the second take-2.m4a.
    const QString path = m_folder + QStringLiteral("/take-%1.m4a").arg(files.size() + 1);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("audio");
    files.push_back(path);
    co_return QUrl::fromLocalFile(path);
}

QCoro::Task<DictationOutcome> ScriptedRunner::transcribeDictation(DictationRequest request)
{
    // Runs before onDelivering, so the check passed in by the harness still sees the transcribing
    // state.
    if (m_duringRun)
        m_duringRun();
    if (request.onDelivering)
        request.onDelivering();
    m_requests->push_back(std::move(request));
    DictationOutcome outcome = m_outcome;
    co_return outcome;
}

DictationHarness::DictationHarness()
    : recorder(std::make_shared<SilentMicrophone>(dir.path()))
{
    outcome.transcript = Transcript::make();
    QObject::connect(&status, &LiveDictationStatus::currentStateChanged,
                     [this] { states.push_back(status.currentState().kind); });
    HotkeyServiceCoordinator::Services services{
        hotkey,
        escape,
        recorder,
        status,
        *defaults,
        [this] {
            return std::make_unique<ScriptedRunner>(outcome, &requests, [this] {
                EXPECT_EQ(status.currentState().kind, DictationState::Kind::transcribing)
                    << "the run is under way: still transcribing, not yet pasting";
            });
        },
        [this](QString engineID) -> QCoro::Task<DictationEngineChoice> {
            engineIDsAsked.push_back(engineID);
            if (!engineAvailable)
                co_return DictationEngineChoice{};
            co_return DictationEngineChoice{std::make_shared<FakeTranscriptionEngine>(),
                                            QStringLiteral("local-whisper")};
        },
        [this](QUuid id) -> QCoro::Task<std::shared_ptr<DictationTextCorrector>> {
            // Calling an empty std::function would throw, so an unset lookup answers with no
            // corrector.
            if (!grammarFix)
                co_return std::shared_ptr<DictationTextCorrector>();
            auto lookup = grammarFix(id);
            co_return co_await std::move(lookup);
        },
        [this] { return accessibilityGranted; },
        [this] { return target; },
        std::chrono::milliseconds(60),
    };
    coordinator = std::make_unique<HotkeyServiceCoordinator>(std::move(services));
    QObject::connect(coordinator.get(), &HotkeyServiceCoordinator::takeEnded, [this] { ++takesEnded; });
}

DictationHarness::~DictationHarness()
{
    // The coordinator goes first, then the loop spins so that work it left queued runs while the
    // other members still exist.
    coordinator.reset();
    settle();
}

bool DictationHarness::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    return Testing::waitUntil(done, timeout);
}

void DictationHarness::settle(std::chrono::milliseconds time)
{
    Testing::spinFor(time);
}

bool DictationHarness::holdAndRelease()
{
    // Compares with the count before the press, so the helper also works for later takes: after
    // two it waits for the third.
    const int before = takesEnded;
    press();
    if (!waitUntil([this] { return recorder->running; }))
        return false;
    release();
    return waitUntil([this, before] { return takesEnded > before; });
}

} // namespace Corvane::Testing
