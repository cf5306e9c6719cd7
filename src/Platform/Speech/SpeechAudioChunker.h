#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Corvane {

// Cuts a stream of 16 kHz mono samples into chunks for decoding, at pauses
// found by our voice-activity measure (SpeechVoiceActivity), so that:
// - no chunk is longer than one decoding window (`maxChunkSeconds`), so
//   each chunk costs one encoder pass when decoded on its own;
// - a chunk ends in the latest pause that still keeps it within the window
//   (as long as the window allows, so long speech needs few chunks), and in
//   the quietest moment when the speech never pauses;
// - silence before, between and after the speech is dropped, short of a
//   margin kept around every voiced stretch, so silent stretches cost no
//   decoding at all;
// - a pause longer than `longestPauseSeconds` is shortened to that length
//   (its middle is dropped), so that a window holds speech rather than the
//   silence between it: a recording with long pauses needs fewer chunks,
//   each a full encoder pass. The words either side are untouched, and a
//   chunk maps its own times back to the stream's (Chunk::streamSample).
// Chunks come out in time order with their offset in the stream. The
// chunker holds at most one window of samples plus what one push adds, so
// memory stays bounded by the chunk whatever the length of the recording.
class SpeechAudioChunker
{
public:
    struct Settings
    {
        double maxChunkSeconds = 30.0; // the decoder's window
        double minChunkSeconds = 15.0; // a cut is never sought before this
        double voiceThreshold =
            0.2; // relative energy (0 at -60 dBFS, 1 at full scale) above which a 100 ms frame is voice
        double marginSeconds = 0.3; // silence kept before and after voice
        double longestPauseSeconds = 1.0; // longer pauses are shortened to this; 0 keeps them whole
    };

    struct Chunk
    {
        // Where the chunk's audio continues at another place in the stream,
        // after a shortened pause.
        struct Join
        {
            std::int64_t chunkSample = 0;
            std::int64_t streamSample = 0;
            bool operator==(const Join &) const = default;
        };

        std::int64_t offsetSamples = 0; // first sample's position in the stream
        std::vector<float> samples;
        std::vector<Join> joins; // in order, none when no pause was shortened
        double offsetSeconds() const;
        // The stream position of the chunk's sample (or time) `at`.
        std::int64_t streamSample(std::int64_t at) const;
        double streamSeconds(double seconds) const;
    };

    using Sink = std::function<void(Chunk chunk)>;

    SpeechAudioChunker(Settings settings, Sink sink);

    // Adds samples; hands every chunk that is complete to the sink.
    void push(std::span<const float> samples);
    // Ends the stream: hands over what is left.
    void finish();

private:
    // The pause-shortening stage in front of the buffer.
    void takeFrame(std::span<const float> frame);
    void append(std::span<const float> samples);
    void cut(bool final);
    Chunk chunkOf(std::size_t end) const;
    std::int64_t streamOf(std::int64_t kept) const;
    std::size_t voicedEnd(const std::vector<bool> &voiced, std::size_t endFrame) const;

    Settings m_settings;
    Sink m_sink;
    std::vector<float> m_buffer;
    // Positions count the samples kept (the stream without what shortened
    // pauses dropped); m_joins maps them back, oldest first, from the last
    // one at or before m_bufferStart.
    std::int64_t m_bufferStart = 0; // kept position of m_buffer[0]
    std::int64_t m_streamAt = 0; // stream position of the next sample taken
    struct Mark
    {
        std::int64_t kept = 0;
        std::int64_t stream = 0;
    };
    std::vector<Mark> m_joins{Mark{}};
    // The pause in progress: the frame being filled, how long the silence
    // has lasted since the last voice, and its latest part held back until
    // it is known whether it is dropped.
    std::vector<float> m_frame;
    bool m_heardVoice = false;
    std::size_t m_silentSamples = 0;
    std::vector<float> m_heldSilence;
    bool m_dropping = false;
    std::size_t m_maxSamples = 0;
    std::size_t m_minSamples = 0;
    std::size_t m_marginFrames = 0;
    std::size_t m_pauseHead = 0; // samples kept at each end of a shortened pause
};

} // namespace Corvane
