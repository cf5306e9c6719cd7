#include "Platform/Speech/SpeechAudioChunker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Corvane;

namespace {

constexpr int kRate = 16000;

// A stretch of the test signal: a loud tone (speech) or digital silence.
struct Piece
{
    double seconds;
    bool voice;
};

struct Signal
{
    std::vector<float> samples;
    std::vector<std::pair<std::int64_t, std::int64_t>> voiced; // [start, end) of each tone
};

Signal makeSignal(const std::vector<Piece> &pieces)
{
    Signal signal;
    for (const Piece &piece : pieces) {
        const auto count = std::int64_t(std::lround(piece.seconds * kRate));
        const auto start = std::int64_t(signal.samples.size());
        for (std::int64_t i = 0; i < count; ++i)
            signal.samples.push_back(
                piece.voice ? float(0.5 * std::sin(2 * std::numbers::pi * 300.0 * double(i) / kRate)) : 0.0f);
        if (piece.voice)
            signal.voiced.emplace_back(start, start + count);
    }
    return signal;
}

std::vector<SpeechAudioChunker::Chunk> chunk(const Signal &signal, std::size_t blockSamples,
                                             SpeechAudioChunker::Settings settings = {})
{
    std::vector<SpeechAudioChunker::Chunk> chunks;
    SpeechAudioChunker chunker(settings, [&chunks](SpeechAudioChunker::Chunk c) { chunks.push_back(std::move(c)); });
    const std::span<const float> all(signal.samples);
    for (std::size_t at = 0; at < all.size(); at += blockSamples)
        chunker.push(all.subspan(at, std::min(blockSamples, all.size() - at)));
    chunker.finish();
    return chunks;
}

} // namespace

TEST(SpeechAudioChunker, CutsAtPausesWithinTheWindowAndDropsSilence)
{
    struct Case
    {
        const char *name;
        std::vector<Piece> pieces;
        std::vector<double> expectedOffsets; // seconds, within one 100 ms frame
        double longestPause = 1.0;
    };
    const Case cases[] = {
        {"only silence", {{40, false}}, {}},
        {"speech with silence around it", {{2, false}, {3, true}, {2, false}}, {1.7}},
        // The pause at 20 s is the latest one within the first window.
        {"two stretches of speech with a pause", {{20, true}, {1, false}, {20, true}}, {0, 20.7}},
        // A minute of silence costs nothing: it shrinks to a second, and
        // both stretches fit one window.
        {"a long silence between two stretches", {{5, true}, {60, false}, {5, true}}, {0}},
        // Kept whole, it is dropped between two chunks.
        {"a long silence kept whole", {{5, true}, {60, false}, {5, true}}, {0, 64.7}, 0},
        // Sentences with five-second pauses: three to a window once the
        // pauses are shortened, where two fit with the pauses whole.
        {"sentences with long pauses",
         {{8, true}, {5, false}, {8, true}, {5, false}, {8, true}, {5, false}, {8, true}, {5, false}, {8, true},
          {5, false}, {8, true}},
         {0, 38.65}},
        {"sentences with long pauses kept whole",
         {{8, true}, {5, false}, {8, true}, {5, false}, {8, true}, {5, false}, {8, true}, {5, false}, {8, true},
          {5, false}, {8, true}},
         {0, 25.65, 51.65},
         0},
        // No pause at all: cut at the window's end, and again, with nothing lost.
        {"speech that never pauses", {{70, true}}, {0, 29.95, 59.9}},
        // Short pauses: the cut goes to the latest one that fits the window.
        {"pauses every eight seconds",
         {{7, true}, {1, false}, {7, true}, {1, false}, {7, true}, {1, false}, {7, true}, {1, false}, {7, true}},
         {0, 23.7}},
    };
    for (const Case &c : cases) {
        const Signal signal = makeSignal(c.pieces);
        SpeechAudioChunker::Settings settings;
        settings.longestPauseSeconds = c.longestPause;
        // Pushing in small blocks or all at once cuts the same chunks.
        for (const std::size_t block : {std::size_t(1000), signal.samples.size() + 1}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            const auto chunks = chunk(signal, block, settings);
            ASSERT_EQ(chunks.size(), c.expectedOffsets.size());
            std::vector<bool> covered(signal.samples.size(), false);
            std::int64_t previousEnd = 0;
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                const auto &piece = chunks[i];
                EXPECT_NEAR(piece.offsetSeconds(), c.expectedOffsets[i], 0.1) << "chunk " << i;
                EXPECT_LE(piece.samples.size(), std::size_t(30 * kRate)) << "chunk " << i;
                ASSERT_FALSE(piece.samples.empty());
                EXPECT_GE(piece.offsetSamples, previousEnd) << "chunks overlap or go back in time";
                EXPECT_EQ(piece.streamSample(0), piece.offsetSamples);
                // Every sample of the chunk is the stream's own at the
                // place the chunk maps it to, in order.
                std::int64_t previous = piece.offsetSamples - 1;
                for (std::size_t at = 0; at < piece.samples.size(); ++at) {
                    const std::int64_t streamAt = piece.streamSample(std::int64_t(at));
                    ASSERT_GT(streamAt, previous) << "chunk " << i << " sample " << at;
                    ASSERT_LT(std::size_t(streamAt), signal.samples.size());
                    ASSERT_EQ(piece.samples[at], signal.samples[std::size_t(streamAt)]);
                    covered[std::size_t(streamAt)] = true;
                    previous = streamAt;
                }
                previousEnd = previous + 1;
            }
            // Every voiced sample lies in some chunk.
            for (const auto &[start, end] : signal.voiced)
                for (std::int64_t at = start; at < end; ++at)
                    ASSERT_TRUE(covered[std::size_t(at)]) << "voice at sample " << at << " was dropped";
        }
    }
}

TEST(SpeechAudioChunker, ChunkTimesMapBackAcrossShortenedPauses)
{
    // 4 s of speech, 10 s of silence, 4 s of speech: one chunk whose second
    // stretch begins 1 s after the first ends (half a second of the pause
    // kept on either side).
    const Signal signal = makeSignal({{4, true}, {10, false}, {4, true}});
    const auto chunks = chunk(signal, 1000);
    ASSERT_EQ(chunks.size(), 1u);
    const auto &only = chunks.front();
    EXPECT_NEAR(double(only.samples.size()) / kRate, 4 + 1 + 4, 0.11);
    ASSERT_EQ(only.joins.size(), 1u);
    EXPECT_EQ(only.joins.front(), (SpeechAudioChunker::Chunk::Join{4 * kRate + kRate / 2, 13 * kRate + kRate / 2}));
    struct Case
    {
        double chunkSeconds;
        double streamSeconds;
    };
    for (const Case c : {Case{0, 0}, Case{3.99, 3.99}, Case{4.4, 4.4}, Case{4.5, 13.5}, Case{5.0, 14.0},
                         Case{8.25, 17.25}}) {
        SCOPED_TRACE(c.chunkSeconds);
        EXPECT_NEAR(only.streamSeconds(c.chunkSeconds), c.streamSeconds, 1e-4);
    }
}

TEST(SpeechAudioChunker, AClickTooShortForAFrameIsStillHandedOn)
{
    // A stream shorter than one 100 ms frame holds no measurable voice;
    // a quarter frame of loud sound counts.
    struct Case
    {
        double seconds;
        std::size_t expectedChunks;
    };
    for (const Case c : {Case{0.01, 0}, Case{0.05, 1}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(chunk(makeSignal({{c.seconds, true}}), 1000).size(), c.expectedChunks);
    }
}
