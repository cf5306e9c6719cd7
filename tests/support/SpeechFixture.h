#pragma once

// Real speech for tests: espeak-ng or a piper voice speaks a text into a WAV
// file (mono 16-bit at the synthesizer's own rate, 22050 Hz for both, or
// resampled with sox/ffmpeg when a rate is asked for).
//
//   ASSERT_TRUE(speakToWav(u"hello from the test", dir.filePath("hello.wav")));
//   ASSERT_TRUE(speakToWav(text, path, SpokenVoice::piper(kPiperVoiceLjspeech), 16000));

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace Corvane::Testing {

enum class Synthesizer {
    EspeakNg,
    // A neural voice from the model hub (rhasspy/piper-voices), fetched with
    // the test models (scripts/test-models.sh); what it says is kept in the
    // speech cache, so each sentence is synthesized once per machine.
    Piper,
};

// A voice: an espeak-ng voice with its speed (words a minute) and pitch
// (0-99), unset values being espeak-ng's defaults; or a piper voice by name
// (speed and pitch are the voice's own).
struct SpokenVoice
{
    QString name = QStringLiteral("en");
    std::optional<int> wordsPerMinute;
    std::optional<int> pitch;
    Synthesizer synthesizer = Synthesizer::EspeakNg;

    static SpokenVoice piper(const QString &name) { return {name, std::nullopt, std::nullopt, Synthesizer::Piper}; }
};

// The piper voices the test models fetch: two American (a woman's, a man's)
// and a British woman's.
inline const QString kPiperVoiceLjspeech = QStringLiteral("en_US-ljspeech-medium");
inline const QString kPiperVoiceJohn = QStringLiteral("en_US-john-medium");
inline const QString kPiperVoiceCori = QStringLiteral("en_GB-cori-high");

// False, with a test failure that says what is missing or what failed, when
// the tools are not installed or the file could not be made.
[[nodiscard]] bool speakToWav(const QString &text, const QString &wavPath, const QString &voice = QStringLiteral("en"),
                              std::optional<int> sampleRate = std::nullopt);

[[nodiscard]] bool speakToWav(const QString &text, const QString &wavPath, const SpokenVoice &voice,
                              std::optional<int> sampleRate = std::nullopt);

// Speaks every text whose voice is a piper voice ahead of use, in one run
// of the synthesizer (it loads each voice once): for a test that speaks many
// sentences. speakToWav does the same for one. False, with a test failure,
// when the voices or the synthesizer cannot be had.
[[nodiscard]] bool prepareSpeech(const QList<std::pair<QString, SpokenVoice>> &textsAndVoices);

// True when espeak-ng (and, for resampling, sox or ffmpeg) can be found.
bool speechToolsAvailable(bool needResampler = false);

} // namespace Corvane::Testing
