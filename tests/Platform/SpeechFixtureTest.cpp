/*
 * Speaks two short texts into WAV files and reads the sample rate back from their headers, once at
 * the rate the synthesiser gives and once resampled to 16000 Hz.
 */
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Corvane::Testing;

namespace {
quint32 wavSampleRate(const QByteArray &wav)
{
    // The rate is four little-endian bytes at offset 24, hence the minimum of 28; anything else
    // gives 0, which equals neither expected rate.
    return wav.size() >= 28 && wav.startsWith("RIFF") ? qFromLittleEndian<quint32>(wav.constData() + 24) : 0;
}
} // namespace

TEST(SpeechFixtureTest, SpeaksAtTheNativeAndAnAskedRate)
{
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng and sox/ffmpeg are needed";
    TempDir dir;
    ASSERT_TRUE(
        speakToWav(QStringLiteral("hello from the test; --not an option"), dir.filePath(QStringLiteral("a.wav"))));
    ASSERT_TRUE(
        speakToWav(QStringLiteral("hello again"), dir.filePath(QStringLiteral("b.wav")), QStringLiteral("en"), 16000));
    const QByteArray native = dir.readFile(QStringLiteral("a.wav"));
    const QByteArray resampled = dir.readFile(QStringLiteral("b.wav"));
    EXPECT_EQ(wavSampleRate(native), 22050u);
    EXPECT_EQ(wavSampleRate(resampled), 16000u);
    EXPECT_GT(native.size(), 22050); // more than half a second of 16-bit speech
}
