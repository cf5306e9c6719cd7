#pragma once

// The five choices of the delay between a meeting's scheduled end and the
// automatic stop of its capture, in seconds. Any stored whole number maps to
// the nearest choice (the shorter one on a tie), so a hand-written value
// still selects something while it stays stored as it is.

#include <QtGlobal>

#include <array>
#include <optional>

namespace Corvane {

enum class AutoStopDelay : int {
    immediately = 0,
    fiveSeconds = 5,
    tenSeconds = 10,
    twentySeconds = 20,
    thirtySeconds = 30,
};

namespace AutoStopDelays {

inline constexpr std::array<AutoStopDelay, 5> all = {AutoStopDelay::immediately, AutoStopDelay::fiveSeconds,
                                                     AutoStopDelay::tenSeconds, AutoStopDelay::twentySeconds,
                                                     AutoStopDelay::thirtySeconds};

constexpr qint64 seconds(AutoStopDelay delay)
{
    return static_cast<qint64>(delay);
}

// The choice with exactly these seconds; none for any other number.
std::optional<AutoStopDelay> fromSeconds(qint64 seconds);
// The choice nearest to `seconds`; the earlier (shorter) one on a tie.
AutoStopDelay nearest(qint64 seconds);

} // namespace AutoStopDelays

} // namespace Corvane
