#include "Platform/Speech/SpeechAudioChunker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Corvane;

namespace {

constexpr int kChunkerRate = 16000;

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
        const auto count = std::int64_t(std::lround(piece.seconds * kChunkerRate));
        const auto start = std::int64_t(signal.samples.size());
        for (std::int64_t i = 0; i < count; ++i)
            signal.samples.push_back(
                piece.voice ? float(0.5 * std::sin(2 * std::numbers::pi * 300.0 * double(i) / kChunkerRate)) : 0.0f);
        if (piece.voice)
            signal.voiced.emplace_back(start, start + count);
    }
    return signal;
}

std::vector<SpeechAudioChunker::Chunk> chunk(const Signal &signal, std::size_t blockSamples)
{
    std::vector<SpeechAudioChunker::Chunk> chunks;
    SpeechAudioChunker chunker({}, [&chunks](SpeechAudioChunker::Chunk c) { chunks.push_back(std::move(c)); });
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
    };
    const Case cases[] = {
        {"only silence", {{40, false}}, {}},
        {"speech with silence around it", {{2, false}, {3, true}, {2, false}}, {1.7}},
        // The pause at 20 s is the latest one within the first window.
        {"two stretches of speech with a pause", {{20, true}, {1, false}, {20, true}}, {0, 20.7}},
        // A minute of silence costs nothing.
        {"a long silence between two stretches", {{5, true}, {60, false}, {5, true}}, {0, 64.7}},
        // No pause at all: cut at the window's end, and again, with nothing lost.
        {"speech that never pauses", {{70, true}}, {0, 29.95, 59.9}},
        // Short pauses: the cut goes to the latest one that fits the window.
        {"pauses every eight seconds",
         {{7, true}, {1, false}, {7, true}, {1, false}, {7, true}, {1, false}, {7, true}, {1, false}, {7, true}},
         {0, 23.7}},
    };
    for (const Case &c : cases) {
        const Signal signal = makeSignal(c.pieces);
        // Pushing in small blocks or all at once cuts the same chunks.
        for (const std::size_t block : {std::size_t(1000), signal.samples.size() + 1}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            const auto chunks = chunk(signal, block);
            ASSERT_EQ(chunks.size(), c.expectedOffsets.size());
            std::int64_t previousEnd = 0;
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                const auto &piece = chunks[i];
                EXPECT_NEAR(piece.offsetSeconds(), c.expectedOffsets[i], 0.1) << "chunk " << i;
                EXPECT_LE(piece.samples.size(), std::size_t(30 * kChunkerRate)) << "chunk " << i;
                EXPECT_GE(piece.offsetSamples, previousEnd) << "chunks overlap or go back in time";
                previousEnd = piece.offsetSamples + std::int64_t(piece.samples.size());
                // The chunk is the stream's own samples at its offset.
                ASSERT_LE(std::size_t(previousEnd), signal.samples.size());
                EXPECT_TRUE(std::equal(piece.samples.begin(), piece.samples.end(),
                                       signal.samples.begin() + std::ptrdiff_t(piece.offsetSamples)));
            }
            // Every voiced sample lies in some chunk.
            for (const auto &[start, end] : signal.voiced) {
                for (std::int64_t at = start; at < end; at += kChunkerRate / 10) {
                    const bool covered = std::any_of(chunks.begin(), chunks.end(), [at](const auto &piece) {
                        return at >= piece.offsetSamples
                            && at < piece.offsetSamples + std::int64_t(piece.samples.size());
                    });
                    ASSERT_TRUE(covered) << "voice at sample " << at << " was dropped";
                }
            }
        }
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
