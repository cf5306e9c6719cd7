/*
 * Keeps one queue per stream and, on every push or removal, sums and emits as many samples as the
 * queues and the lag limit allow.
 */
#include "Recording/AudioStreamMixer.h"

#include <algorithm>
#include <vector>

namespace Corvane {

AudioStreamMixer::AudioStreamMixer(Output output, size_t maxLag)
    : m_output(std::move(output))
    , m_maxLag(maxLag)
{
}

void AudioStreamMixer::addStream(uint32_t key)
{
    const std::lock_guard lock(m_mutex);
    m_queues.try_emplace(key);
}

void AudioStreamMixer::removeStream(uint32_t key)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_queues.find(key);
    if (it == m_queues.end())
        return;
    // Must come before the erase: it emits the ending stream's whole queue, with the others adding
    // what they hold.
    mixOut(it->second.size());
    m_queues.erase(key);
    // The removed stream may have been the one holding the rest back.
    drainLocked();
}

void AudioStreamMixer::push(uint32_t key, const float *samples, size_t count)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_queues.find(key);
    if (it == m_queues.end())
        return;
    it->second.insert(it->second.end(), samples, samples + count);
    drainLocked();
}

void AudioStreamMixer::drainLocked()
{
    if (m_queues.empty())
        return;
    size_t shortest = SIZE_MAX;
    size_t longest = 0;
    for (const auto &[key, queue] : m_queues) {
        shortest = std::min(shortest, queue.size());
        longest = std::max(longest, queue.size());
    }
    // With a limit of 100 and queues of 250 and 0, 150 samples go out and 100 stay queued for the
    // late stream.
    const size_t overdue = longest > m_maxLag ? longest - m_maxLag : 0;
    mixOut(std::max(shortest, overdue));
}

void AudioStreamMixer::mixOut(size_t count)
{
    if (count == 0)
        return;
    std::vector<float> mixed(count, 0.0f);
    for (auto &[key, queue] : m_queues) {
        const size_t available = std::min(count, queue.size());
        for (size_t i = 0; i < available; ++i)
            mixed[i] += queue[i];
        queue.erase(queue.begin(), queue.begin() + ptrdiff_t(available));
    }
    // Sums can leave the valid range: 0.8 + 0.7 becomes 1.0.
    for (float &sample : mixed)
        sample = std::clamp(sample, -1.0f, 1.0f);
    if (m_output)
        m_output(mixed.data(), mixed.size());
}

} // namespace Corvane
