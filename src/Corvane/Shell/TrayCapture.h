#pragma once

// The status icon's one-click microphone recording. A press starts a capture
// on a freshly made pipeline, unless the current one still records or
// transcribes: a finished pipeline is never reused, so a press after a
// completed or failed run records again. stop() ends the capture, and the
// same pipeline transcribes and stores it. A replaced pipeline lives on
// until its own run (its post-save hooks included) has ended. Main thread.

#include "Corvane/Pipeline/PipelineStatus.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace Corvane {

class MicrophoneCaptureRunner;

class TrayCapture : public QObject
{
    Q_OBJECT

public:
    enum class State { ready, recording, transcribing };

    // Empty: the app cannot record from here (no pipeline factory).
    using MakeRunner = std::function<std::shared_ptr<MicrophoneCaptureRunner>()>;

    explicit TrayCapture(MakeRunner makeRunner, QObject *parent = nullptr);
    ~TrayCapture() override;

    bool canRecord() const { return bool(m_makeRunner); }
    State state() const;
    // Why the last run failed; empty after any other outcome and while a
    // new one runs.
    QString lastFailure() const;

    // Nothing while a run is in flight or without a factory.
    void start();
    // Ends the capture and transcribes it; nothing unless recording.
    void stop();

Q_SIGNALS:
    void changed();

private:
    MakeRunner m_makeRunner;
    std::shared_ptr<MicrophoneCaptureRunner> m_runner;
};

} // namespace Corvane
