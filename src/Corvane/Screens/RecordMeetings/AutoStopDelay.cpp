#include "Corvane/Screens/RecordMeetings/AutoStopDelay.h"

namespace Corvane::AutoStopDelays {

std::optional<AutoStopDelay> fromSeconds(qint64 value)
{
    for (AutoStopDelay delay : all) {
        if (seconds(delay) == value)
            return delay;
    }
    return std::nullopt;
}

AutoStopDelay nearest(qint64 value)
{
    // Distances in unsigned arithmetic: a stored value may be anywhere in
    // the 64-bit range, and the difference must not overflow.
    const auto distance = [value](AutoStopDelay delay) -> quint64 {
        const qint64 choice = seconds(delay);
        return value >= choice ? quint64(value) - quint64(choice) : quint64(choice) - quint64(value);
    };
    AutoStopDelay best = all.front();
    for (AutoStopDelay delay : all) {
        if (distance(delay) < distance(best))
            best = delay;
    }
    return best;
}

} // namespace Corvane::AutoStopDelays
