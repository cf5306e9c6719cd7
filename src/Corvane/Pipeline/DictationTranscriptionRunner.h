#pragma once

// Transcribes a hotkey dictation and delivers its text to the target application.

#include "Corvane/Pipeline/PipelineRequests.h"

#include <QCoroTask>

namespace Corvane {

class DictationTranscriptionRunner
{
public:
    virtual ~DictationTranscriptionRunner() = default;
    virtual QCoro::Task<DictationOutcome> transcribeDictation(DictationRequest request) = 0;
};

} // namespace Corvane
