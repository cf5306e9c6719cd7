#pragma once

#include "Diarization/DiarizationEngine.h"

namespace Corvane {

// Demo build and tests of callers: clusters come from the seeds alone, one per
// capture side in the fixed order microphone, systemAudio, unknown. Never opens
// the file, never fails.
class FakeDiarizationEngine final : public DiarizationEngine
{
public:
    QCoro::Task<DiarizationResult> diarize(QUrl audioFile, std::vector<AudioSourceSeed> seeds,
                                           DiarizationHint hint) override;

    static DiarizationResult resultForSeeds(const std::vector<AudioSourceSeed> &seeds);
};

} // namespace Corvane
