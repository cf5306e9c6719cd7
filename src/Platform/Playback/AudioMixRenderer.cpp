/*
 * Decodes the tracks, sums them into one mix, changes its tempo and hands out the result in the
 * amounts asked for. Samples go from each track's pending buffer to m_mix, through the stretcher
 * to m_output, and from there to the caller. The public methods that touch this changing state
 * take the mutex; fillMix() and restartAt() expect it to be held already.
 */
#include "Platform/Playback/AudioMixRenderer.h"

#include <QFileInfo>

#include <algorithm>

namespace Corvane {

AudioMixRenderer::AudioMixRenderer(const QStringList &files)
{
    for (const QString &file : files) {
        Track track;
        try {
            track.decoder = std::make_unique<AudioDecoder>(file, kSampleRate);
        } catch (const MediaError &e) {
            // Thrown again with the file name in front, since with several files the detail alone
            // does not tell which one failed.
            throw MediaError(e.reason(), QFileInfo(file).fileName() + QStringLiteral(": ") + e.detail());
        }
        // The tracks all start at 0, so the longest counts, not the sum: 30 s and 45 s give 45 s.
        m_duration = std::max(m_duration, track.decoder->durationSeconds());
        m_tracks.push_back(std::move(track));
    }
}

void AudioMixRenderer::fillMix(size_t frames)
{
    // Mix at least `frames` source samples, or whatever is left.
    for (Track &t : m_tracks) {
        while (!t.exhausted && t.pending.size() < frames) {
            try {
                if (!t.decoder->readFloat(t.pending))
                    t.exhausted = true;
            } catch (const MediaError &) {
                // A damaged tail ends that track; the other keeps playing.
                t.exhausted = true;
            }
        }
    }
    size_t available = 0;
    for (const Track &t : m_tracks)
        available = std::max(available, t.pending.size());
    // With 4096 frames wanted and 5000 and 1000 samples pending, 4096 are mixed: the first 1000
    // from both tracks, the rest from the longer one, whose last 904 stay pending. When nothing is
    // pending m_mix does not grow, which render() takes as the end.
    const size_t count = std::min(available, frames);
    const size_t base = m_mix.size();
    m_mix.resize(base + count, 0.0f);
    for (Track &t : m_tracks) {
        const size_t take = std::min(count, t.pending.size());
        for (size_t i = 0; i < take; ++i)
            m_mix[base + i] += t.pending[i];
        t.pending.erase(t.pending.begin(), t.pending.begin() + std::ptrdiff_t(take));
    }
}

bool AudioMixRenderer::render(size_t frames, std::vector<float> &out)
{
    std::lock_guard lock(m_mutex);
    // Loops because the stretcher may give back fewer samples than it was fed.
    while (m_output.size() < frames) {
        const size_t before = m_mix.size();
        fillMix(std::max<size_t>(frames, 4096));
        if (m_mix.size() == before) {
            // The stretcher's held-back tail is fetched just once per run to the end; restartAt()
            // clears the flag.
            if (!m_flushed) {
                m_stretcher.flush(m_output);
                m_flushed = true;
            }
            break;
        }
        m_stretcher.process(m_mix.data(), m_mix.size(), m_output);
        m_mix.clear();
    }
    const size_t take = std::min(frames, m_output.size());
    out.insert(out.end(), m_output.begin(), m_output.begin() + std::ptrdiff_t(take));
    m_output.erase(m_output.begin(), m_output.begin() + std::ptrdiff_t(take));
    // One output sample covers m_rate source samples: 44100 samples at rate 1.5 move the position
    // by 1.5 s. An unknown length (0) sets no upper limit.
    m_position += double(take) * m_rate / kSampleRate;
    if (m_duration > 0)
        m_position = std::min(m_position, m_duration);
    return take > 0;
}

void AudioMixRenderer::seek(double seconds)
{
    std::lock_guard lock(m_mutex);
    seconds = std::clamp(seconds, 0.0, std::max(0.0, m_duration));
    restartAt(seconds);
    m_position = seconds;
}

void AudioMixRenderer::restartAt(double seconds)
{
    for (Track &t : m_tracks) {
        t.pending.clear();
        t.exhausted = false;
        try {
            t.decoder->seek(seconds);
        } catch (const MediaError &) {
            // A track that cannot seek there counts as finished, and the others play on.
            t.exhausted = true;
        }
    }
    m_mix.clear();
    m_output.clear();
    m_stretcher.reset();
    m_flushed = false;
}

void AudioMixRenderer::setRate(double rate)
{
    std::lock_guard lock(m_mutex);
    if (rate == m_rate)
        return;
    // Samples already stretched at the old rate are dropped and their source
    // position re-read, so the new speed applies from the current position.
    const double position = m_position;
    m_rate = rate;
    m_stretcher.setTempo(rate);
    // m_position belongs to the next sample to be handed out, so what is dropped here is decoded
    // again from the right place.
    if (!m_output.empty() || !m_mix.empty())
        restartAt(position);
}

double AudioMixRenderer::rate() const
{
    std::lock_guard lock(m_mutex);
    return m_rate;
}

double AudioMixRenderer::renderedPosition() const
{
    std::lock_guard lock(m_mutex);
    return m_position;
}

bool AudioMixRenderer::atEnd() const
{
    std::lock_guard lock(m_mutex);
    // Flushing alone is not the end: a tail of 3000 samples read 1000 at a time still takes three
    // calls.
    return m_flushed && m_output.empty();
}

} // namespace Corvane
