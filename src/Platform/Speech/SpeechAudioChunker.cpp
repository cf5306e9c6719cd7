#include "Platform/Speech/SpeechAudioChunker.h"

#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Speech/SpeechVoiceActivity.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

constexpr std::size_t kFrame = SpeechVoiceActivity::frameSamples;
// Frames whose relative energies differ by less than this (0.6 dB) are
// equally good places to cut.
constexpr float kNearlyEqualEnergy = 0.01f;

std::size_t secondsToSamples(double seconds)
{
    return std::size_t(std::max(0.0, std::round(seconds * SpeechPipeline::sampleRate)));
}

} // namespace

double SpeechAudioChunker::Chunk::offsetSeconds() const
{
    return double(offsetSamples) / SpeechPipeline::sampleRate;
}

SpeechAudioChunker::SpeechAudioChunker(Settings settings, Sink sink)
    : m_settings(settings)
    , m_sink(std::move(sink))
    // At least two frames, so a cut always has somewhere to go.
    , m_maxSamples(std::max(secondsToSamples(settings.maxChunkSeconds), 2 * kFrame))
    , m_minSamples(std::min(secondsToSamples(settings.minChunkSeconds), m_maxSamples - kFrame))
    , m_marginFrames(std::min(
          std::size_t(std::lround(std::max(0.0, settings.marginSeconds) * SpeechPipeline::sampleRate / kFrame)),
          m_maxSamples / kFrame / 4))
{
    m_buffer.reserve(m_maxSamples);
}

void SpeechAudioChunker::push(std::span<const float> samples)
{
    // Fill up to one window at a time, so a large push never makes the
    // buffer larger than a window.
    while (!samples.empty()) {
        const std::size_t room = m_maxSamples - std::min(m_buffer.size(), m_maxSamples);
        const std::size_t take = std::min(room, samples.size());
        m_buffer.insert(m_buffer.end(), samples.begin(), samples.begin() + std::ptrdiff_t(take));
        samples = samples.subspan(take);
        if (m_buffer.size() >= m_maxSamples)
            cut(false);
    }
}

void SpeechAudioChunker::finish()
{
    cut(true);
}

std::size_t SpeechAudioChunker::voicedEnd(const std::vector<bool> &voiced, std::size_t endFrame) const
{
    std::size_t last = std::min(endFrame, voiced.size());
    while (last > 0 && !voiced[last - 1])
        --last;
    return std::min((last + m_marginFrames) * kFrame, m_buffer.size());
}

void SpeechAudioChunker::cut(bool final)
{
    const auto drop = [this](std::size_t count) {
        count = std::min(count, m_buffer.size());
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(count));
        m_bufferStart += std::int64_t(count);
    };

    while (!m_buffer.empty() && (final || m_buffer.size() >= m_maxSamples)) {
        const std::vector<float> energy = SpeechVoiceActivity::relativeEnergy(m_buffer);
        std::vector<bool> voiced(energy.size());
        for (std::size_t i = 0; i < energy.size(); ++i)
            voiced[i] = energy[i] > m_settings.voiceThreshold;

        const auto firstVoiced = std::size_t(std::find(voiced.begin(), voiced.end(), true) - voiced.begin());
        if (firstVoiced == voiced.size()) {
            // Nothing but silence: keep only the margin that may lead into
            // speech arriving with the next push.
            drop(final ? m_buffer.size() : m_buffer.size() - std::min(m_buffer.size(), m_marginFrames * kFrame));
            if (final)
                return;
            continue;
        }
        if (firstVoiced > m_marginFrames) {
            drop((firstVoiced - m_marginFrames) * kFrame);
            continue;
        }

        // The buffer now starts at speech (within the margin).
        if (final && m_buffer.size() <= m_maxSamples) {
            const std::size_t end = voicedEnd(voiced, voiced.size());
            m_sink(Chunk{m_bufferStart, std::vector<float>(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(end))});
            drop(m_buffer.size());
            return;
        }

        // Cut in the latest pause within the window, leaving the margin
        // before the speech that follows where the pause is long enough;
        // else at the window's quietest frame (the latest of near-equals, for
        // long chunks). The cut falls mid-frame.
        const std::size_t lastFrame = std::min(m_maxSamples / kFrame, voiced.size());
        const std::size_t firstFrame = std::min(m_minSamples / kFrame, lastFrame - 1);
        std::size_t at = lastFrame;
        for (std::size_t f = lastFrame; f-- > firstFrame;) {
            if (!voiced[f]) {
                at = f;
                break;
            }
        }
        if (at < lastFrame) {
            std::size_t pauseStart = at;
            while (pauseStart > 1 && !voiced[pauseStart - 1])
                --pauseStart;
            at = std::max(pauseStart, at - std::min(at, m_marginFrames));
        } else {
            const float quietest = *std::min_element(energy.begin() + std::ptrdiff_t(firstFrame),
                                                     energy.begin() + std::ptrdiff_t(lastFrame));
            at = firstFrame;
            for (std::size_t f = firstFrame; f < lastFrame; ++f)
                if (energy[f] <= quietest + kNearlyEqualEnergy)
                    at = f;
        }
        const std::size_t split = std::min(at * kFrame + kFrame / 2, m_maxSamples);
        const std::size_t end = std::min(voicedEnd(voiced, at + 1), split);
        m_sink(Chunk{m_bufferStart, std::vector<float>(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(end))});
        drop(split);
    }
}

} // namespace Corvane
