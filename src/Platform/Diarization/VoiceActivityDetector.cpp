#include "Platform/Diarization/VoiceActivityDetector.h"

#include <algorithm>

namespace Corvane {

namespace {

float percentile(std::vector<float> values, double p)
{
    const auto index = std::size_t(p * double(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
    return values[index];
}

} // namespace

std::vector<VoiceActivityDetector::Region> VoiceActivityDetector::detect(std::span<const float> energyDb) const
{
    std::vector<Region> regions;
    if (energyDb.empty())
        return regions;

    const std::vector<float> values(energyDb.begin(), energyDb.end());
    const float loud = percentile(values, 0.98);
    const float quiet = percentile(values, 0.05);
    // The noise margin only makes sense when the quiet end is noise. When a
    // recording is (nearly) all speech, the quiet end is speech too and the
    // margin would lift the threshold above every frame, so it never climbs
    // past the middle between the two ends.
    const float aboveNoise = std::min(quiet + m_config.aboveNoiseDb, (quiet + loud) / 2.0f);
    const float threshold = std::max({m_config.absoluteFloorDb, loud - m_config.belowPeakDb, aboveNoise});

    // Raw runs above the threshold, joined across short pauses.
    const int count = int(energyDb.size());
    for (int i = 0; i < count;) {
        if (energyDb[std::size_t(i)] < threshold) {
            ++i;
            continue;
        }
        int end = i;
        while (end < count && energyDb[std::size_t(end)] >= threshold)
            ++end;
        if (!regions.empty() && i - regions.back().endFrame <= m_config.maxGapFrames)
            regions.back().endFrame = end;
        else
            regions.push_back({i, end});
        i = end;
    }
    std::erase_if(regions, [&](const Region &r) { return r.endFrame - r.firstFrame < m_config.minSpeechFrames; });
    return regions;
}

} // namespace Corvane
