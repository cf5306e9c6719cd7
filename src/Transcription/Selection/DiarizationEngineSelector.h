#pragma once

#include "Diarization/DiarizationEngine.h"
#include "Transcription/Selection/EngineSelectionMode.h"

#include <memory>

namespace Corvane {

// Which engine separates speakers. Our on-device diarizer is plain CPU
// signal processing that runs on any host, so production always gets it
// (its work starts on first use); the demo container gets the demonstration
// engine. The service container calls this once. Never fails.
class DiarizationEngineSelector
{
public:
    static std::unique_ptr<DiarizationEngine> selectEngine(EngineSelectionMode mode = EngineSelectionMode::production);
};

} // namespace Corvane
