/*
 * Decides whether a prewarm may run and, if not, reports the first test that failed. The launch
 * check runs the post-install tests before its own recency test.
 */
#include "Transcription/Prewarm/PrewarmEligibilityGate.h"

#include <limits>

namespace Corvane {

PrewarmEligibility PrewarmEligibilityGate::evaluatePostInstall(const HardwareSnapshot &hardware,
                                                               const PrewarmSettings &settings)
{
    if (!settings.prewarmEnabled)
        return PrewarmEligibility::ineligible(PrewarmSkipReason::userDisabled);
    if (!hardware.isCapableHost)
        return PrewarmEligibility::ineligible(PrewarmSkipReason::hardwareIneligible);
    // The floor itself passes: 16 is enough, 15 gives lowMemory.
    if (hardware.physicalMemoryGB < memoryFloorGB)
        return PrewarmEligibility::ineligible(PrewarmSkipReason::lowMemory);
    return PrewarmEligibility::eligible();
}

PrewarmEligibility PrewarmEligibilityGate::evaluate(int daysSinceLastTranscribe, const HardwareSnapshot &hardware,
                                                    const PrewarmSettings &settings)
{
    if (const auto host = evaluatePostInstall(hardware, settings); !host.isEligible())
        return host;
    // Must precede the threshold test: the largest int also exceeds 30 and would come back as
    // staleness.
    if (daysSinceLastTranscribe == std::numeric_limits<int>::max())
        return PrewarmEligibility::eligible();
    // 30 days still passes, 31 is stale; negative counts pass too.
    if (daysSinceLastTranscribe > stalenessThresholdDays)
        return PrewarmEligibility::ineligible(PrewarmSkipReason::staleness);
    return PrewarmEligibility::eligible();
}

} // namespace Corvane
