#pragma once

// Turns a two-track recording into one stored transcript; the saved transcript, or none.

#include "Corvane/Pipeline/PipelineRequests.h"

#include <QCoroTask>

namespace Corvane {

class MixedTranscriptionRunner
{
public:
    virtual ~MixedTranscriptionRunner() = default;
    virtual QCoro::Task<std::shared_ptr<Transcript>> transcribeMixed(MixedRequest request) = 0;
};

} // namespace Corvane
