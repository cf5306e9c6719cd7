#pragma once

#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/TimeStretcher.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace Corvane {

// Produces the samples of one or more audio files laid from time 0 and summed
// without normalising (each track keeps its recorded level), at a speed that
// leaves the pitch alone. Mono float at `kSampleRate`.
//
// Thread-safe: the audio thread renders while the owner seeks and changes speed.
class AudioMixRenderer
{
public:
    static constexpr int kSampleRate = 44100;

    // Opens every file; throws MediaError naming the file that failed.
    explicit AudioMixRenderer(const QStringList &files);

    // The longest track, in seconds (0 when no track tells its length).
    double duration() const { return m_duration; }

    // Appends up to `frames` samples to `out`; returns false once every track
    // is exhausted and nothing is left to play.
    bool render(size_t frames, std::vector<float> &out);

    void seek(double seconds);
    void setRate(double rate);
    double rate() const;
    // Source position (seconds into the recording) of the next sample render() gives.
    double renderedPosition() const;
    bool atEnd() const;

private:
    void fillMix(size_t frames);
    // Drops everything decoded or stretched and reads every track again from
    // `seconds`; the caller holds the lock.
    void restartAt(double seconds);

    struct Track
    {
        std::unique_ptr<AudioDecoder> decoder;
        std::vector<float> pending;
        bool exhausted = false;
    };

    mutable std::mutex m_mutex;
    std::vector<Track> m_tracks;
    TimeStretcher m_stretcher{kSampleRate, 1};
    std::vector<float> m_mix;    // source-rate samples waiting for the stretcher
    std::vector<float> m_output; // stretched samples waiting to be rendered
    double m_duration = 0;
    double m_rate = 1.0;
    double m_position = 0; // source seconds of the next output sample
    bool m_flushed = false;
};

} // namespace Corvane
