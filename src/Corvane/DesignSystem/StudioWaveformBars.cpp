/*
 * Computes bar frames and opacities, and picks tints, from the arguments alone, with no stored
 * state.
 */
#include "Corvane/DesignSystem/StudioWaveformBars.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Corvane {

std::vector<StudioWaveformBar> studioWaveformBars(double width, double height, int bars, int seed, bool faded)
{
    // Written as a negation so that a NaN width is refused too.
    if (!(width >= 1) || bars <= 0)
        return {};
    // Width 10 with 20 bars asked gives 10 bars, each (10 - 9) / 10 = 0.1 wide.
    const int count = int(std::min<double>(bars, std::floor(width)));
    const double barWidth = (width - (count - 1)) / count;
    const double s = double(seed) * 78.233;
    const double base = faded ? 0.25 : 0.5;

    std::vector<StudioWaveformBar> result;
    result.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double v = std::sin(i * 12.9898 + s) * 43758.5453;
        // The fraction left of the scaled sine serves as repeatable noise from 0 up to 1.
        const double noise = std::abs(v - std::trunc(v));
        const double envelope = std::sin(double(i) / count * std::numbers::pi);
        const double h = std::max((noise * 0.85 * envelope + 0.15) * height, 2.0);
        result.push_back({QRectF(i * (1 + barWidth), (height - h) * 0.5, barWidth, h), envelope * 0.5 + base});
    }
    return result;
}

StudioHeroBarTone studioHeroBarTone(int index, int count)
{
    // The max avoids dividing by zero: a single bar sits at position 0, so d is 0.5 and it gets
    // accentDeep.
    const double position = double(index) / std::max(count - 1, 1);
    const double d = std::abs(position - 0.5);
    if (d < 0.05)
        return StudioHeroBarTone::text;
    return d < 0.25 ? StudioHeroBarTone::accent : StudioHeroBarTone::accentDeep;
}

} // namespace Corvane
