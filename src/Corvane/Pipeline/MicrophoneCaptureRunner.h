#pragma once

// A microphone capture the user starts and later stops, then transcribed and
// stored: startRecording() returns once the capture runs (or has failed),
// stopRecording() once the transcript is stored and its blocking hooks have
// run (or the run has failed). status() says where the run stands; the
// observer given to observeStatus() is called on every change, while
// `context` lives. Neither entry throws. Main thread.

#include "Corvane/Pipeline/PipelineStatus.h"

#include <QCoroTask>
#include <QMetaObject>

#include <functional>

class QObject;

namespace Corvane {

class MicrophoneCaptureRunner
{
public:
    virtual ~MicrophoneCaptureRunner() = default;
    virtual QCoro::Task<void> startRecording() = 0;
    virtual QCoro::Task<void> stopRecording() = 0;
    virtual const PipelineStatus &status() const = 0;
    virtual QMetaObject::Connection observeStatus(QObject *context, std::function<void()> observer) = 0;
};

} // namespace Corvane
