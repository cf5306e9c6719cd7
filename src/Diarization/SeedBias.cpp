/*
 * Adds up, for each capture side, the seconds its seeds share with the given assignments, and
 * picks the side with the largest sum. Seeds that overlap one another each count in full.
 */
#include "Diarization/SeedBias.h"

#include <algorithm>
#include <array>

namespace Corvane {

std::optional<AudioSource> dominantSeedSource(const std::vector<DiarizationAssignment> &assignments,
                                              const std::vector<AudioSourceSeed> &seeds)
{
    constexpr std::array order{AudioSource::microphone, AudioSource::systemAudio, AudioSource::unknown};
    std::array<double, order.size()> total{};
    std::array<bool, order.size()> seen{};
    for (const auto &a : assignments)
        for (const auto &seed : seeds) {
            // An assignment of 0–10 s and a seed of 8–12 s share 10 - 8 = 2 s; disjoint spans give
            // a negative number.
            const double overlap = std::min(a.endSeconds, seed.endSeconds)
                - std::max(a.startSeconds, seed.startSeconds);
            if (!(overlap > 0.0))
                continue;
            const auto index = std::size_t(std::find(order.begin(), order.end(), seed.audioSource) - order.begin());
            if (index >= order.size())
                continue;
            total[index] += overlap;
            seen[index] = true;
        }
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (seen[i] && (!best || total[i] > total[*best]))
            best = i;
    if (!best || order[*best] == AudioSource::unknown)
        return std::nullopt;
    return order[*best];
}

} // namespace Corvane
