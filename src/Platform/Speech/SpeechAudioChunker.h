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
//   decoding at all.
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
    };

    struct Chunk
    {
        std::int64_t offsetSamples = 0; // first sample's position in the stream
        std::vector<float> samples;
        double offsetSeconds() const;
    };

    using Sink = std::function<void(Chunk chunk)>;

    SpeechAudioChunker(Settings settings, Sink sink);

    // Adds samples; hands every chunk that is complete to the sink.
    void push(std::span<const float> samples);
    // Ends the stream: hands over what is left.
    void finish();

private:
    void cut(bool final);
    std::size_t voicedEnd(const std::vector<bool> &voiced, std::size_t endFrame) const;

    Settings m_settings;
    Sink m_sink;
    std::vector<float> m_buffer;
    std::int64_t m_bufferStart = 0; // stream position of m_buffer[0]
    std::size_t m_maxSamples = 0;
    std::size_t m_minSamples = 0;
    std::size_t m_marginFrames = 0;
};

} // namespace Corvane
