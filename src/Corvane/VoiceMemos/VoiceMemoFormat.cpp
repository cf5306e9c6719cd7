#include "Corvane/VoiceMemos/VoiceMemoFormat.h"

#include <cmath>

namespace Corvane::VoiceMemoFormat {

QString formatElapsed(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("00:00");
    const qint64 s = qint64(std::floor(seconds));
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (s < 3600)
        return two((s % 3600) / 60) + QLatin1Char(':') + two(s % 60);
    return two(s / 3600) + QLatin1Char(':') + two((s % 3600) / 60) + QLatin1Char(':') + two(s % 60);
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
