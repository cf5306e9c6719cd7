/*
 * Derives a complete diarization result from the seeds alone: each capture side that occurs
 * becomes a cluster, and each seed becomes one assignment in the seeds' own order. The coroutine
 * awaits nothing and only wraps the static function.
 */
#include "Diarization/FakeDiarizationEngine.h"

#include <map>

namespace Corvane {

DiarizationResult FakeDiarizationEngine::resultForSeeds(const std::vector<AudioSourceSeed> &seeds)
{
    DiarizationResult result;
    // Without seeds there is still one cluster, id 0 with no bias, but no assignment.
    if (seeds.empty()) {
        result.clusters.push_back({0, {}, std::nullopt});
        return result;
    }
    std::map<AudioSource, int> clusterOf;
    for (const AudioSource source : {AudioSource::microphone, AudioSource::systemAudio, AudioSource::unknown}) {
        const bool present = std::any_of(seeds.begin(), seeds.end(),
                                         [&](const AudioSourceSeed &s) { return s.audioSource == source; });
        if (!present)
            continue;
        // Counting the clusters so far keeps ids dense: seeds of systemAudio and unknown alone get
        // 0 and 1.
        const int id = int(result.clusters.size());
        clusterOf[source] = id;
        result.clusters.push_back({id, {}, source == AudioSource::unknown ? std::nullopt : std::optional(source)});
    }
    for (const AudioSourceSeed &seed : seeds)
        result.assignments.push_back({seed.startSeconds, seed.endSeconds, clusterOf.at(seed.audioSource)});
    return result;
}

QCoro::Task<DiarizationResult> FakeDiarizationEngine::diarize(QUrl, std::vector<AudioSourceSeed> seeds, DiarizationHint)
{
    co_return resultForSeeds(seeds);
}

} // namespace Corvane
