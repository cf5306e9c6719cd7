#pragma once

#include "Transcription/SpeechModels/HardwareSnapshot.h"
#include "Transcription/Prewarm/PrewarmEligibility.h"
#include "Transcription/Prewarm/PrewarmSettings.h"

namespace Corvane {

// The tests before a prewarm, first match decides: the user's switch, a host
// that runs the speech engine well, enough memory, and (for the launch
// prewarm) a transcript made recently.
struct PrewarmEligibilityGate
{
    static constexpr int stalenessThresholdDays = 30;
    static constexpr int memoryFloorGB = 16;

    // `daysSinceLastTranscribe` is the largest int when there is no transcript.
    static PrewarmEligibility evaluate(int daysSinceLastTranscribe, const HardwareSnapshot &hardware,
                                       const PrewarmSettings &settings);
    // For a model just installed: no recency test.
    static PrewarmEligibility evaluatePostInstall(const HardwareSnapshot &hardware, const PrewarmSettings &settings);
};

} // namespace Corvane
