#pragma once

#include "Platform/RawEnum.h"

#include <optional>

namespace Corvane {

enum class PrewarmSkipReason {
    userDisabled,
    hardwareIneligible,
    lowMemory,
    staleness,
    noDefaultModel, // nothing installed to load
};
CORVANE_RAW_ENUM_NAMES(PrewarmSkipReason, userDisabled, hardwareIneligible, lowMemory, staleness, noDefaultModel)

// Whether loading the speech model ahead of use is worth it: eligible, or
// ineligible for a reason.
struct PrewarmEligibility
{
    using Reason = PrewarmSkipReason;

    std::optional<Reason> ineligibleReason; // none = eligible

    static PrewarmEligibility eligible() { return {}; }
    static PrewarmEligibility ineligible(Reason reason) { return {reason}; }
    bool isEligible() const { return !ineligibleReason; }

    bool operator==(const PrewarmEligibility &) const = default;
};

} // namespace Corvane
