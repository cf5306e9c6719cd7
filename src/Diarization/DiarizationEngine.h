#pragma once

#include "Diarization/AudioSourceSeed.h"
#include "Diarization/DiarizationHint.h"
#include "Diarization/DiarizationResult.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <vector>

namespace Corvane {

// Splits a finished recording into speakers. Implementations live on the
// main event loop; heavy work runs on worker threads. Failures are the
// engine's own exceptions, passed to the caller unchanged.
class DiarizationEngine
{
public:
    virtual ~DiarizationEngine() = default;

    virtual QCoro::Task<DiarizationResult> diarize(QUrl audioFile, std::vector<AudioSourceSeed> seeds,
                                                   DiarizationHint hint) = 0;
};

} // namespace Corvane
