#include "Platform/Speech/SpeechWorkSplit.h"

#include <algorithm>

namespace Corvane {

namespace {
// More workers mean more decoding states in memory at once (each holds its
// own caches and compute buffers: about 0.15 GB for the tiny model and 0.6
// GB for large-v3), so past this count the cores go to threads instead.
constexpr int kMostWorkers = 8;
} // namespace

SpeechWorkSplit SpeechWorkSplit::forCores(int cores)
{
    // One single-threaded worker per core. Measured on 8 cores under load
    // (a 10-minute recording with pauses, 22 chunks, the tiny model), against
    // whisper-cli with 4 threads on the same file (71 s): 8 × 1 took 22 s,
    // 4 × 2 43 s and 2 × 4 (the earlier default) 164 s. On 2 cores, with
    // whisper-cli on 2 threads: 2 × 1 took 64 s on that file (the tool 99 s)
    // and 59 s on five minutes without pauses (the tool 137 s).
    //
    // A worker with several threads meets its threads at a barrier after
    // every step of the graph; when the machine is busy one late thread holds
    // up the others, and the decoder's small steps barely gain from more
    // threads anyway. A worker with one thread never waits.
    cores = std::max(1, cores);
    const int threads = (cores + kMostWorkers - 1) / kMostWorkers;
    return {cores / threads, threads};
}

SpeechWorkSplit SpeechWorkSplit::of(int cores, int configuredWorkers, int configuredThreads)
{
    cores = std::max(1, cores);
    if (configuredWorkers > 0 && configuredThreads > 0)
        return {configuredWorkers, configuredThreads};
    if (configuredWorkers > 0)
        return {configuredWorkers, std::max(1, cores / configuredWorkers)};
    if (configuredThreads > 0)
        return {std::clamp(cores / configuredThreads, 1, 16), configuredThreads};
    return forCores(cores);
}

} // namespace Corvane
