/*
 * Turns each press of the tray's record button into a run on a runner of its own, and derives the
 * button's state from the current runner's status instead of storing a second copy. start() swaps
 * in the new runner and announces the change; stop() acts on that same runner. Later changes reach
 * the menu through the status observer.
 */
#include "Corvane/Shell/TrayCapture.h"

#include "Corvane/Pipeline/MicrophoneCaptureRunner.h"

namespace Corvane {

namespace {

// Each keeps its runner alive until the entry returns, whoever holds it then.
QCoro::Task<void> startCapture(std::shared_ptr<MicrophoneCaptureRunner> runner)
{
    co_await runner->startRecording();
}

QCoro::Task<void> stopCapture(std::shared_ptr<MicrophoneCaptureRunner> runner)
{
    co_await runner->stopRecording();
}

} // namespace

TrayCapture::TrayCapture(MakeRunner makeRunner, QObject *parent)
    : QObject(parent)
    , m_makeRunner(std::move(makeRunner))
{
}

TrayCapture::~TrayCapture() = default;

TrayCapture::State TrayCapture::state() const
{
    if (!m_runner)
        return State::ready;
    // Completed and failed runs both count as ready, which frees the button; the failure text
    // stays readable through lastFailure() until start() replaces the runner.
    switch (m_runner->status().kind) {
    case PipelineStatus::Kind::recording:
        return State::recording;
    case PipelineStatus::Kind::transcribing:
        return State::transcribing;
    case PipelineStatus::Kind::idle:
    case PipelineStatus::Kind::completed:
    case PipelineStatus::Kind::failed:
        break;
    }
    return State::ready;
}

QString TrayCapture::lastFailure() const
{
    if (!m_runner || m_runner->status().kind != PipelineStatus::Kind::failed)
        return {};
    return m_runner->status().message;
}

void TrayCapture::start()
{
    if (!m_makeRunner || state() != State::ready)
        return;
    std::shared_ptr<MicrophoneCaptureRunner> runner = m_makeRunner();
    if (!runner)
        return;
    // Replaced before the recording begins, so that a status change reported while startCapture()
    // runs already passes the observer's identity check.
    m_runner = runner;
    // A replaced pipeline no longer speaks for the button.
    m_runner->observeStatus(this, [this, observed = runner.get()] {
        if (observed == m_runner.get())
            Q_EMIT changed();
    });
    // A QCoro task starts at once and runs on after its handle is dropped, so discarding it does
    // not end the capture.
    [[maybe_unused]] auto task = startCapture(std::move(runner));
    Q_EMIT changed();
}

void TrayCapture::stop()
{
    if (state() != State::recording)
        return;
    [[maybe_unused]] auto task = stopCapture(m_runner);
}

} // namespace Corvane

#include "moc_TrayCapture.cpp"
