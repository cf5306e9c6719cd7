#pragma once

#include "Platform/Cancellation.h"

#include <functional>

namespace Corvane {

// Tracks which properties a piece of code reads, and tells once when one of
// them is about to change:
//
//   ObservationTracking::track([&] { label = recording->title(); },
//                              [&] { scheduleRefresh(); });
//
// `onChange` runs once, on the thread of the first write (before it), to a
// property that `apply` read; writes to properties it did not read are not
// reported. To keep observing, track again from the refresh (or use
// ObservationBridge, which does).
//
// Cancelling `token` ends the tracking: `onChange` is not called after that
// and the observers are removed from the objects at once.
class ObservationTracking
{
public:
    static void track(const std::function<void()> &apply, std::function<void()> onChange,
                      const CancellationToken &token = {});
};

} // namespace Corvane
