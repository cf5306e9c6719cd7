#pragma once

#include "Diarization/AudioSourceSeed.h"
#include "Diarization/DiarizationResult.h"

#include <optional>
#include <vector>

namespace Corvane {

// The capture side that dominates a cluster's time according to the seeds:
// the source with the most overlap seconds with the cluster's assignments.
// Spans that only touch add nothing. Equal totals are decided in the fixed
// order microphone, systemAudio, unknown, so the answer never depends on
// iteration order; an unknown winner gives no bias.
std::optional<AudioSource> dominantSeedSource(const std::vector<DiarizationAssignment> &assignments,
                                              const std::vector<AudioSourceSeed> &seeds);

} // namespace Corvane
