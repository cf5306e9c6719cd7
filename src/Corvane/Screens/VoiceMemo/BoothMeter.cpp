#include "Corvane/Screens/VoiceMemo/BoothMeter.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

constexpr double kSilenceDecibels = -160;

} // namespace

double BoothMeter::meterValue(double decibels)
{
    if (std::isnan(decibels))
        return 0;
    return std::clamp((decibels + 80.0) / 80.0, 0.0, 1.0);
}

bool BoothMeter::segmentLit(int index, int segments, double level)
{
    return double(segments) * level > double(index);
}

int BoothMeter::segmentTone(int index, int segments, double level)
{
    if (!segmentLit(index, segments, level))
        return 0;
    if (index >= segments - 4)
        return 3;
    if (index >= segments - 9)
        return 2;
    return 1;
}

QString BoothMeter::decibelReadout(double level)
{
    const double x = 20.0 * std::log10(level + 0.01);
    // A level at or below −0.01 has no logarithm: it reads as the floor.
    const long value = std::isnan(x) ? -99 : (x < 0 ? std::lround(std::max(x, -99.0)) : 0);
    return QString::number(value) + QStringLiteral(" dB");
}

QString BoothMeter::accessibleValue(double left, double right)
{
    return QStringLiteral("L ") + decibelReadout(left) + QStringLiteral(" R ") + decibelReadout(right);
}

QString BoothMeter::gainLabel(double decibels)
{
    const double shown = std::isfinite(decibels) ? decibels : kSilenceDecibels;
    return QStringLiteral("Auto · ") + QString::number(std::lround(shown)) + QStringLiteral(" dB");
}

} // namespace Corvane
