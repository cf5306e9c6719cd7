#pragma once

// Real speech for tests: espeak-ng speaks a text into a WAV file (mono 16-bit,
// 22050 Hz as espeak-ng makes it, or resampled with sox/ffmpeg when a rate is
// asked for).
//
//   ASSERT_TRUE(speakToWav(u"hello from the test", dir.filePath("hello.wav")));

#include <QString>

#include <optional>

namespace Corvane::Testing {

// An espeak-ng voice with its speed (words a minute) and pitch (0-99); unset
// values are espeak-ng's defaults.
struct SpokenVoice
{
    QString name = QStringLiteral("en");
    std::optional<int> wordsPerMinute;
    std::optional<int> pitch;
};

// False, with a test failure that says what is missing or what failed, when
// the tools are not installed or the file could not be made.
[[nodiscard]] bool speakToWav(const QString &text, const QString &wavPath, const QString &voice = QStringLiteral("en"),
                              std::optional<int> sampleRate = std::nullopt);

[[nodiscard]] bool speakToWav(const QString &text, const QString &wavPath, const SpokenVoice &voice,
                              std::optional<int> sampleRate = std::nullopt);

// True when espeak-ng (and, for resampling, sox or ffmpeg) can be found.
bool speechToolsAvailable(bool needResampler = false);

} // namespace Corvane::Testing
