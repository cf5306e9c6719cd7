#pragma once

// Turns a recording of one application's audio into a stored transcript; the saved transcript, or none.

#include "Corvane/Pipeline/PipelineRequests.h"

#include <QCoroTask>

namespace Corvane {

class SystemAudioTranscriptionRunner
{
public:
    virtual ~SystemAudioTranscriptionRunner() = default;
    virtual QCoro::Task<std::shared_ptr<Transcript>> transcribeSystemAudio(SystemAudioRequest request) = 0;
};

} // namespace Corvane
