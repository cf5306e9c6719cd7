#pragma once

namespace Corvane {

// How a whole-file run shares the processor: chunks decoded at the same
// time (workers), each with its own threads. forCores() is the default split
// for the cores this process may use; see SpeechWorkSplit.cpp for the
// measurements behind it.
struct SpeechWorkSplit
{
    int workers = 1;
    int threadsPerWorker = 1;

    // At least 1 × 1 whatever `cores` says.
    static SpeechWorkSplit forCores(int cores);
    // The split with configured counts (0: not configured): both as
    // configured; one of them, the other from what the cores leave (at
    // least 1, at most 16 workers); neither, forCores().
    static SpeechWorkSplit of(int cores, int configuredWorkers, int configuredThreads);

    bool operator==(const SpeechWorkSplit &) const = default;
};

} // namespace Corvane
