#pragma once

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaOrigin.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane {

// Decodes the first audio track of any file FFmpeg can read (audio or video
// containers) to mono PCM, chunk by chunk, so that long files never need to
// sit in memory whole. All channels are mixed down to one, as their mean.
class AudioDecoder
{
public:
    // Opens the file and its first audio stream, to be delivered at
    // `sampleRate` (0 keeps the track's own rate); throws MediaError
    // (CannotOpen, NoAudioTrack or DecoderUnavailable). `origin` says how a
    // fragmented file cut inside a fragment is read (see MediaOrigin).
    explicit AudioDecoder(const QString &path, int sampleRate = 0,
                          MediaOrigin origin = MediaOrigin::ownRecording);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    int outputSampleRate() const;
    int sourceSampleRate() const;
    int sourceChannels() const;
    QString codecName() const;
    // Container duration in seconds, or a negative number when unknown.
    double durationSeconds() const;
    // Output samples the whole track should give, from the container's
    // duration (0 when unknown, capped for absurd declarations): what a
    // whole-file read reserves so its buffer never regrows.
    size_t estimatedSampleCount() const;

    // Appends the next decoded chunk to `out`; returns false once the stream
    // is exhausted (and everything buffered was flushed). Throws
    // MediaError(DecodeFailed) when the stream is broken,
    // MediaError(EndsEarly) at the end of a read from the start that fell
    // short of the length the container declares (a file cut short; a track
    // whose container declares no length reads to its last whole piece, and
    // a fragmented recording cut off by a kill in its last fragment reads up
    // to the cut; an imported fragmented file that ends inside a fragment is
    // refused), and
    // MediaError(DecoderUnavailable) on the first read of a track whose
    // declared format is not audio (sample rate outside 1–768 kHz, more than
    // 64 channels).
    bool readInt16(std::vector<int16_t> &out);
    bool readFloat(std::vector<float> &out);

    // Moves to `seconds` from the start (clamped at 0), sample-accurately:
    // the next read starts there. Throws MediaError(DecodeFailed).
    void seek(double seconds);

    // Convenience: the whole track at once (for short clips only).
    static std::vector<float> decodeAllFloat(const QString &path, int sampleRate,
                                             MediaOrigin origin = MediaOrigin::ownRecording);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace Corvane
