/*
 * Sums two decoded tracks into one encoded file, one block at a time. Each source keeps its own
 * place on the output's time line and adds into the shared block, which the mixing loop zeroes
 * before both add and clamps after. While adding, a source also gathers its own energy per time
 * frame, so the loudness values are complete only once the loop has run to the end. The
 * asynchronous entry point wraps the synchronous mix in a worker call.
 */
#include "Corvane/Pipeline/Downmix.h"
#include "Platform/TextFormat.h"

#include "Corvane/Pipeline/DownmixError.h"
#include "Platform/Media/AacFileWriter.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Worker.h"

#include <QDir>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Corvane {

namespace {

// One source on the output's time line: silence until its offset, then its
// decoded samples, added block by block into the mix.
class PlacedSource
{
public:
    // The offset becomes whole samples: 0.5 s at 16000 Hz is 8000 samples of silence. A negative
    // offset counts as 0.
    PlacedSource(const DownmixTrack &track, int rate)
        : m_decoder(open(track.path, rate))
        , m_leadingSilence(std::max<int64_t>(0, std::llround(std::max(0.0, track.startSeconds) * rate)))
    {
    }

    // Adds up to `count` samples into `out`; returns how many positions it
    // covered (silence included); fewer than asked once the track has ended.
    size_t addInto(float *out, size_t count)
    {
        const size_t covered = fill(out, count);
        // Advanced only after fill(), which computes each sample's position as m_timeline plus its
        // index in the block.
        m_timeline += int64_t(covered);
        return covered;
    }

    TrackLoudness loudness() const { return TrackLoudness(m_sums, m_counts); }

private:
    static constexpr int64_t frameSamples = int64_t(Downmix::sampleRate * TrackLoudness::frameSeconds);

    // Adds the squared sample to the frame that holds position `at`. Growing the vectors fills
    // skipped frames with zero, so leading silence shows as frames with a count of 0.
    void measure(int64_t at, float sample)
    {
        const auto frame = size_t(at / frameSamples);
        if (frame >= m_sums.size()) {
            m_sums.resize(frame + 1, 0.0);
            m_counts.resize(frame + 1, 0.0);
        }
        m_sums[frame] += double(sample) * double(sample);
        m_counts[frame] += 1;
    }

    size_t fill(float *out, size_t count)
    {
        size_t covered = 0;
        while (covered < count) {
            // Silence only moves the position: `out` is left as it is, since the other source may
            // already have added its samples there.
            if (m_leadingSilence > 0) {
                const auto step = size_t(std::min<int64_t>(m_leadingSilence, int64_t(count - covered)));
                m_leadingSilence -= int64_t(step);
                covered += step;
                continue;
            }
            if (m_position == m_buffer.size()) {
                if (m_ended)
                    break;
                m_buffer.clear();
                m_position = 0;
                // A false return only marks the end; samples left in the buffer by that last read
                // are still mixed, because the loop stops only when the buffer is used up as well.
                if (!m_decoder->readFloat(m_buffer))
                    m_ended = true;
                continue;
            }
            const size_t step = std::min(m_buffer.size() - m_position, count - covered);
            for (size_t i = 0; i < step; ++i) {
                const float sample = m_buffer[m_position + i];
                out[covered + i] += sample;
                // Measured before the sum and the clamp, so the loudness is that of this source
                // alone.
                measure(m_timeline + int64_t(covered + i), sample);
            }
            m_position += step;
            covered += step;
        }
        return covered;
    }

    // Static because it runs in the constructor's initialiser list, before the other members
    // exist. Only a missing audio track is translated; other media errors pass through unchanged.
    static std::unique_ptr<AudioDecoder> open(const QString &path, int rate)
    {
        try {
            return std::make_unique<AudioDecoder>(path, rate);
        } catch (const MediaError &error) {
            if (error.reason() == MediaError::Reason::NoAudioTrack)
                throw DownmixError(DownmixError::Code::noAudioTracks,
                                   QStringLiteral("Source files have no audio tracks"));
            throw;
        }
    }

    std::unique_ptr<AudioDecoder> m_decoder;
    int64_t m_leadingSilence;
    // Counts leading silence too, which keeps the loudness frames of both sources aligned.
    int64_t m_timeline = 0; // output position of the next sample
    std::vector<float> m_buffer;
    std::vector<double> m_sums, m_counts;
    size_t m_position = 0;
    bool m_ended = false;
};

} // namespace

// A new UUID per call keeps mixes that run at the same time from sharing a file.
QString Downmix::newOutputPath()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("corvane-downmix-%1.m4a").arg(uuidText(QUuid::createUuid())));
}

DownmixResult Downmix::mix(const DownmixTrack &microphone, const DownmixTrack &systemAudio)
{
    // Both sources are opened before anything is written: a source that
    // cannot be read leaves no output behind.
    PlacedSource mic(microphone, sampleRate);
    PlacedSource system(systemAudio, sampleRate);

    // Owns the path before the writer opens it, so each throw below also deletes the file. The
    // writer is declared later and is therefore destroyed first.
    DownmixFile output(newOutputPath());
    AacFileWriter writer;
    AacFileWriter::Options options;
    options.sampleRate = sampleRate;
    if (!writer.open(output.path(), options))
        throw DownmixError(DownmixError::Code::writeFailed,
                           QStringLiteral("Could not write the downmix: %1").arg(writer.errorString()));

    std::vector<float> block(static_cast<size_t>(sampleRate)); // one second at a time
    for (;;) {
        // addInto() adds to what is there, so samples of the previous second would otherwise be
        // heard again.
        std::ranges::fill(block, 0.0f);
        // Both calls must run, as each adds its own samples. With 6400 samples left on one side
        // and 16000 on the other, 16000 are written, the last 9600 from the longer track alone.
        const size_t covered = std::max(mic.addInto(block.data(), block.size()),
                                        system.addInto(block.data(), block.size()));
        if (covered == 0)
            break;
        // Two samples of 0.8 sum to 1.6 and are held at 1.0.
        for (size_t i = 0; i < covered; ++i)
            block[i] = std::clamp(block[i], -1.0f, 1.0f);
        if (!writer.write(block.data(), covered))
            break; // the writer keeps the failure for finish()
    }
    if (!writer.finish())
        throw DownmixError(DownmixError::Code::writeFailed,
                           QStringLiteral("Could not write the downmix: %1").arg(writer.errorString()));
    return DownmixResult{std::move(output), mic.loudness(), system.loudness()};
}

QCoro::Task<DownmixResult> Downmix::make(DownmixTrack microphone, DownmixTrack systemAudio)
{
    // The tracks move into the closure, so the worker does not depend on this coroutine's
    // parameters.
    auto work = runOnWorker([microphone = std::move(microphone), systemAudio = std::move(systemAudio)] {
        return mix(microphone, systemAudio);
    });
    co_return co_await std::move(work);
}

} // namespace Corvane
