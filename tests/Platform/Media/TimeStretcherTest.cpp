/*
 * Checks TimeStretcher with generated sine tones, whose length and pitch can be predicted. Input
 * goes through process(), which appends to an output vector, and flush() then brings out what the
 * filter still holds. The results are judged by sample count, by zero crossings for pitch, and by
 * comparing the two channels frame by frame.
 */
#include "Platform/Media/TimeStretcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Corvane;

namespace {

constexpr int kStretchRate = 44100;

std::vector<float> sineWave(double seconds, double frequency)
{
    std::vector<float> samples(size_t(seconds * kStretchRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.5 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / kStretchRate));
    return samples;
}

// Upward zero crossings per second: the frequency of a clean tone.
double frequencyOf(const std::vector<float> &samples)
{
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
            ++crossings;
    }
    // The wave starts at zero, so its first rise is not counted: 2 s at 440 Hz give 879 crossings
    // over 88200 samples, or 439.5.
    return double(crossings) * kStretchRate / double(samples.size());
}

// Feeds the input in chunks the way the playback thread does.
std::vector<float> stretch(TimeStretcher &stretcher, const std::vector<float> &input)
{
    std::vector<float> out;
    constexpr size_t kChunk = 4096;
    // The last chunk may be short: 22050 samples make five of 4096 and one of 1570.
    for (size_t at = 0; at < input.size(); at += kChunk)
        stretcher.process(input.data() + at, std::min(kChunk, input.size() - at), out);
    stretcher.flush(out);
    return out;
}

TEST(TimeStretcher, AtNormalSpeedSamplesPassThroughUntouched)
{
    TimeStretcher stretcher(kStretchRate, 1);
    const std::vector<float> input = sineWave(0.5, 440.0);
    EXPECT_EQ(stretch(stretcher, input), input);
}

struct TempoCase
{
    double tempo;
};

class TimeStretcherTempo : public testing::TestWithParam<TempoCase>
{
};

// A faster or slower tempo changes the length by the tempo and keeps the pitch.
TEST_P(TimeStretcherTempo, ChangesTheLengthButNotThePitch)
{
    const double tempo = GetParam().tempo;
    TimeStretcher stretcher(kStretchRate, 1);
    stretcher.setTempo(tempo);
    EXPECT_DOUBLE_EQ(stretcher.tempo(), tempo);
    const std::vector<float> input = sineWave(2.0, 440.0);
    const std::vector<float> output = stretch(stretcher, input);
    const double expected = double(input.size()) / tempo;
    // At tempo 1.5, 88200 samples should become 58800, give or take 2940.
    EXPECT_NEAR(double(output.size()), expected, expected * 0.05) << "tempo " << tempo;
    // Merely playing the samples faster would fail here: at tempo 1.5 the tone would rise to 660
    // Hz.
    EXPECT_NEAR(frequencyOf(output), 440.0, 440.0 * 0.03) << "tempo " << tempo;
}

INSTANTIATE_TEST_SUITE_P(Tempos, TimeStretcherTempo, testing::Values(TempoCase{0.5}, TempoCase{1.5}, TempoCase{2.0}));

// Two interleaved channels stay two channels, each stretched alike.
TEST(TimeStretcher, StretchesInterleavedChannelsTogether)
{
    const std::vector<float> mono = sineWave(1.0, 440.0);
    std::vector<float> stereo(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        stereo[2 * i] = mono[i];
        // The second channel mirrors the first, so stretching them at different offsets would
        // break the symmetry checked below.
        stereo[2 * i + 1] = -mono[i];
    }
    TimeStretcher stretcher(kStretchRate, 2);
    stretcher.setTempo(2.0);
    std::vector<float> out;
    // The count is in frames, not floats: 44100 frames for 88200 interleaved values.
    stretcher.process(stereo.data(), mono.size(), out);
    stretcher.flush(out);
    ASSERT_EQ(out.size() % 2, 0u);
    EXPECT_NEAR(double(out.size() / 2), mono.size() / 2.0, mono.size() * 0.05);
    for (size_t i = 0; i < out.size(); i += 2)
        ASSERT_NEAR(out[i], -out[i + 1], 1e-4) << "frame " << i / 2;
}

// After a seek the audio held inside the filter is not played.
TEST(TimeStretcher, ResetForgetsBufferedAudio)
{
    TimeStretcher stretcher(kStretchRate, 1);
    stretcher.setTempo(1.5);
    const std::vector<float> input = sineWave(1.0, 440.0);
    std::vector<float> before;
    // No flush here, so the filter may still hold audio when reset() comes.
    stretcher.process(input.data(), input.size(), before);
    stretcher.reset();
    std::vector<float> after;
    stretcher.flush(after);
    EXPECT_LT(after.size(), size_t(kStretchRate / 10)) << "a second of audio came out after the reset";
}

} // namespace
