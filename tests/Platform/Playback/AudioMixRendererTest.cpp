/*
 * Renders WAV files of constant level through the mixer and checks the result by its length and
 * its average level. Since a track is one flat value, the mean over a window tells which tracks
 * were sounding there. The cases cover summing, double speed, seeking and a file that cannot be
 * opened. Lengths are compared with a tolerance, not sample by sample.
 */
#include "Platform/Media/MediaError.h"
#include "Platform/Playback/AudioMixRenderer.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

constexpr int kRate = AudioMixRenderer::kSampleRate;

// A WAV file holding one constant level, so that a mix is easy to read.
QString levelFile(const TempDir &dir, const QString &name, double seconds, int16_t level)
{
    // The sample count is seconds times rate, so 0.5 s gives half of kRate samples.
    const QString path = dir.filePath(name);
    EXPECT_TRUE(writeWav(path, std::vector<int16_t>(size_t(seconds * kRate), level), kRate));
    return path;
}

// render() appends to `out` and returns false once nothing is left, which ends the loop.
std::vector<float> renderAll(AudioMixRenderer &renderer)
{
    std::vector<float> out;
    while (renderer.render(2048, out)) {}
    return out;
}

// Averages the half-open range [from, to). `to` must be greater than `from` and no larger than the
// sample count.
double mean(const std::vector<float> &samples, size_t from, size_t to)
{
    return std::accumulate(samples.begin() + std::ptrdiff_t(from), samples.begin() + std::ptrdiff_t(to), 0.0)
        / double(to - from);
}

class AudioMixRendererTest : public testing::Test
{
protected:
    // Declared first because the track members below write their files into it while they are
    // being initialised.
    TempDir dir;
    // 1 s at a quarter of full scale, 0.5 s at an eighth.
    QString longTrack = levelFile(dir, QStringLiteral("long.wav"), 1.0, 8192);
    QString shortTrack = levelFile(dir, QStringLiteral("short.wav"), 0.5, 4096);
};

TEST_F(AudioMixRendererTest, SumsTracksFromTimeZeroWithoutNormalising)
{
    AudioMixRenderer renderer({longTrack, shortTrack});
    EXPECT_NEAR(renderer.duration(), 1.0, 0.01);
    const std::vector<float> out = renderAll(renderer);
    ASSERT_NEAR(double(out.size()), kRate, kRate * 0.01);
    // 8192 / 32768 is 0.25 and 4096 / 32768 is 0.125, so the plain sum is 0.375. The windows, 0.1
    // to 0.4 s and 0.6 to 0.9 s, keep clear of the short track's end at 0.5 s.
    EXPECT_NEAR(mean(out, kRate / 10, kRate * 4 / 10), 0.375, 0.005);    // both tracks
    EXPECT_NEAR(mean(out, kRate * 6 / 10, kRate * 9 / 10), 0.25, 0.005); // the long one alone
    EXPECT_TRUE(renderer.atEnd());
    EXPECT_NEAR(renderer.renderedPosition(), 1.0, 0.01);
    std::vector<float> more;
    EXPECT_FALSE(renderer.render(512, more));
    EXPECT_TRUE(more.empty());
}

TEST_F(AudioMixRendererTest, DoubleSpeedPlaysTheRecordingInHalfTheSamples)
{
    AudioMixRenderer renderer({longTrack});
    renderer.setRate(2.0);
    EXPECT_DOUBLE_EQ(renderer.rate(), 2.0);
    const std::vector<float> out = renderAll(renderer);
    EXPECT_NEAR(double(out.size()), kRate / 2.0, kRate * 0.05);
    EXPECT_NEAR(mean(out, kRate / 10, kRate * 4 / 10), 0.25, 0.01); // level kept
    // The position counts time in the recording, so it reaches 1.0 although only about half a
    // second was produced.
    EXPECT_NEAR(renderer.renderedPosition(), 1.0, 0.05);
}

TEST_F(AudioMixRendererTest, SeekingPlaysFromThatPointAndClampsToTheLength)
{
    AudioMixRenderer renderer({longTrack, shortTrack});
    std::vector<float> head;
    // Puts the renderer in mid-stream, so the seek has to drop the old position.
    renderer.render(1024, head);
    renderer.seek(0.75);
    EXPECT_NEAR(renderer.renderedPosition(), 0.75, 0.01);
    const std::vector<float> rest = renderAll(renderer);
    // From 0.75 s to the end at 1.0 s leaves a quarter of a second.
    EXPECT_NEAR(double(rest.size()), kRate * 0.25, kRate * 0.01);
    EXPECT_NEAR(mean(rest, 0, rest.size()), 0.25, 0.005); // the short track is over

    renderer.seek(5.0); // past the end: at the end
    EXPECT_NEAR(renderer.renderedPosition(), 1.0, 0.01);
    EXPECT_TRUE(renderAll(renderer).empty());
}

TEST_F(AudioMixRendererTest, AFileThatDoesNotOpenIsNamedInTheError)
{
    const QString broken = dir.writeFile(QStringLiteral("broken.m4a"), QByteArray("not audio at all"));
    try {
        // The first track is valid, so the message has to name the file that failed and not just
        // the first in the list.
        AudioMixRenderer renderer({longTrack, broken});
        FAIL() << "opened a file that is not audio";
    } catch (const MediaError &error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("broken.m4a")), -1) << error.what();
    }
}

} // namespace
