#include "Corvane/Screens/VoiceMemo/BoothMeter.h"

#include "Corvane/DesignSystem/StudioSegmentMeter.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

// The level the meter shows as nothing at all.
constexpr double kMeterFloorDecibels = -80;

} // namespace

double BoothMeter::meterValue(double decibels)
{
    if (std::isnan(decibels))
        return 0;
    return std::clamp((decibels - kMeterFloorDecibels) / -kMeterFloorDecibels, 0.0, 1.0);
}

bool BoothMeter::segmentLit(int index, int segments, double level)
{
    return StudioSegmentMeter::lit(index, segments, level);
}

int BoothMeter::segmentTone(int index, int segments, double level)
{
    return int(StudioSegmentMeter::tone(index, segments, level));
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

std::optional<long> BoothMeter::gainStep(double decibels)
{
    // The recorder reports −160 dB or less (or no number) for no input at
    // all; a figure like that means nothing to a person.
    if (!std::isfinite(decibels) || decibels <= kMeterFloorDecibels)
        return std::nullopt;
    return std::lround(decibels);
}

QString BoothMeter::gainLabel(double decibels)
{
    const std::optional<long> step = gainStep(decibels);
    if (!step)
        //% "Auto · silent"
        return qtTrId("voiceMemo.booth.gain.silent");
    //% "Auto · %1 dB"
    return qtTrId("voiceMemo.booth.gain.decibels").arg(*step);
}

} // namespace Corvane

#include "moc_BoothMeter.cpp"
