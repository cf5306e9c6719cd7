/*
 * Runs AacFileWriter on generated sine tones and judges it by the file it leaves behind. The
 * successful cases open a path, write mono float samples in pieces, call finish(), and then probe
 * or decode the result to compare length, format and level. The failing cases check that an open
 * or a finish that cannot succeed returns false and leaves an error text. Reading back comes after
 * finish(), because that call completes the file.
 */
#include "support/AudioProbe.h"
#include "Platform/Media/AacFileWriter.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <vector>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Mono samples at 44100 per second. With amplitude 0.5 the RMS level is 0.5 / sqrt(2), about
// 0.354, which the level check relies on.
std::vector<float> sine(double seconds, double frequency = 440, double amplitude = 0.5)
{
    std::vector<float> samples(std::size_t(seconds * 44100));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(amplitude * std::sin(2 * M_PI * frequency * double(i) / 44100.0));
    return samples;
}

} // namespace

TEST(AacFileWriter, WritesAacMono44100OfTheRightLength)
{
    // With the encoder's thorough search, and with the quick allocation a
    // live capture uses: the same length, format and level.
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick encoding" : "thorough encoding");
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.m4a"));
        AacFileWriter writer;
        AacFileWriter::Options options;
        options.quickEncoding = quick;
        ASSERT_TRUE(writer.open(path, options)) << writer.errorString().toStdString();
        // Three seconds are 132300 samples: 74 chunks of 1777 and a last one of 802. AAC encodes
        // 1024 samples at a time, so chunks do not line up with frames and the remainder must
        // carry over between writes.
        const auto samples = sine(3.0);
        // Odd chunk sizes, as a capture delivers them.
        for (std::size_t offset = 0; offset < samples.size(); offset += 1777)
            ASSERT_TRUE(writer.write(samples.data() + offset, std::min<std::size_t>(1777, samples.size() - offset)));
        // Counted from the samples handed in, 132300 / 44100, so it is exact even before finish().
        EXPECT_NEAR(writer.secondsWritten(), 3.0, 1e-9);
        ASSERT_TRUE(writer.finish()) << writer.errorString().toStdString();
        EXPECT_TRUE(writer.finish()) << "a second finish returns the first result";
        // A recording is readable by its owner only, whatever the umask.
        EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        const auto info = probeAudio(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->codec, QStringLiteral("aac"));
        EXPECT_EQ(info->sampleRate, 44100);
        EXPECT_EQ(info->channels, 1);
        // AAC works in whole frames of about 23 ms and adds some padding, so the length is only
        // checked to 0.1 s.
        EXPECT_NEAR(info->durationSeconds, 3.0, 0.1);
        const auto decoded = decodeAudio(path);
        ASSERT_TRUE(decoded);
        EXPECT_NEAR(double(decoded->size()) / 44100.0, 3.0, 0.1);
        // Measures the middle two seconds, away from the encoder's start and end effects.
        EXPECT_NEAR(rmsBetween(*decoded, 0.5, 2.5), 0.5 / std::sqrt(2.0), 0.05);
    }
}

TEST(AacFileWriter, ReplacesAFileLeftAtTheSameName)
{
    TempDir dir;
    // The old content is large and not audio, so any of it surviving would show up in the probe.
    const QString path = dir.writeFile(QStringLiteral("old.m4a"), QByteArray(100000, 'x'));
    AacFileWriter writer;
    ASSERT_TRUE(writer.open(path));
    const auto samples = sine(1.0);
    ASSERT_TRUE(writer.write(samples.data(), samples.size()));
    ASSERT_TRUE(writer.finish());
    const auto info = probeAudio(path);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->durationSeconds, 1.0, 0.1);
}

TEST(AacFileWriter, UnwritableLocationIsAClearError)
{
    AacFileWriter writer;
    EXPECT_FALSE(writer.open(QStringLiteral("/nonexistent-folder/capture.m4a")));
    EXPECT_FALSE(writer.errorString().isEmpty());
    // Without an open file even an empty write is refused.
    EXPECT_FALSE(writer.write(nullptr, 0));
}

TEST(AacFileWriter, FullDiskIsReportedAsFailureAndKeepsWhatWasWritten)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("full.m4a"));
    // A file-size limit stands in for a full disk: writes beyond it fail.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 40960 bytes. With SIGXFSZ ignored, a write past it returns an error instead of
    // killing the test program.
    rlimit limit{40 * 1024, 40 * 1024};
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    AacFileWriter writer;
    ASSERT_TRUE(writer.open(path, {44100, 128000, std::chrono::milliseconds(1000)}));
    const auto samples = sine(10.0);
    bool accepted = true;
    // Ten seconds make 441000 samples, exactly 100 chunks of 4410, so the last chunk needs no
    // shortening. The loop stops at the first refused chunk.
    for (std::size_t offset = 0; offset < samples.size() && accepted; offset += 4410)
        accepted = writer.write(samples.data() + offset, 4410);
    // Called even after a refused write: finish() must still report the failure.
    const bool finished = writer.finish();
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(accepted && finished) << "a truncated file is never reported as complete";
    EXPECT_FALSE(finished);
    EXPECT_FALSE(writer.errorString().isEmpty());
    // The fragments that reached the disk still decode.
    const auto decoded = decodeAudio(path);
    ASSERT_TRUE(decoded);
    // More than 44100 samples means that over a second of sound survived.
    EXPECT_GT(decoded->size(), 44100u);
}
