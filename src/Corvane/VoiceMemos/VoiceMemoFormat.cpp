#include "Corvane/VoiceMemos/VoiceMemoFormat.h"

#include "Platform/TextFormat.h"

#include <cmath>

namespace Corvane::VoiceMemoFormat {

QString formatElapsed(double seconds)
{
    // The memo's clock, its takes and its marks read a length as the library,
    // the player and the transcript page do.
    return durationText(seconds);
}

double snapSpeed(double rate)
{
    if (!std::isfinite(rate))
        return 1.0;
    double best = kPlaybackSpeeds.front();
    for (const double speed : kPlaybackSpeeds) {
        // Strictly nearer only: on a tie the slower speed, met first, stays.
        if (std::abs(speed - rate) < std::abs(best - rate))
            best = speed;
    }
    return best;
}

} // namespace Corvane::VoiceMemoFormat
