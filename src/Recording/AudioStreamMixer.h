#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace Corvane {

// Sums several mono streams of one sample rate into one, sample by sample.
// Each stream delivers in bursts on its own schedule, so the mixer holds what
// one stream delivered until the others catch up; a stream that falls more
// than `maxLag` samples behind (it is paused, or plays nothing) counts as
// silence for what the others delivered meanwhile. A stream that ends has its
// queued samples mixed out at once, so no audio is lost. Thread-safe; the
// output is called with the mixer's lock held and must be quick.
class AudioStreamMixer
{
public:
    using Output = std::function<void(const float *samples, size_t count)>;

    AudioStreamMixer(Output output, size_t maxLag);

    void addStream(uint32_t key);
    void removeStream(uint32_t key);
    // Samples of a stream added before (others are dropped).
    void push(uint32_t key, const float *samples, size_t count);

private:
    void mixOut(size_t count);
    void drainLocked();

    std::mutex m_mutex;
    std::map<uint32_t, std::deque<float>> m_queues;
    Output m_output;
    size_t m_maxLag;
};

} // namespace Corvane
