#pragma once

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
// reported. To keep observing, track again from the refresh.
class ObservationTracking
{
public:
    static void track(const std::function<void()> &apply, std::function<void()> onChange);
};

} // namespace Corvane
