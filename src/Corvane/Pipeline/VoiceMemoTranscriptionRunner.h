#pragma once

// Turns a voice memo or a single audio file into a stored transcript; the saved transcript, or none.

#include "Corvane/Pipeline/PipelineRequests.h"

#include <QCoroTask>

namespace Corvane {

class VoiceMemoTranscriptionRunner
{
public:
    virtual ~VoiceMemoTranscriptionRunner() = default;
    virtual QCoro::Task<std::shared_ptr<Transcript>> transcribeVoiceMemo(VoiceMemoRequest request) = 0;
};

} // namespace Corvane
