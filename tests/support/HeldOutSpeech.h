#pragma once

#include "support/SpeechFixture.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace Corvane::Testing {

// Speech the project never tunes against: ordinary English sentences
// (tests/fixtures/speech/heldout-sentences.txt) and two longer readings,
// spoken by natural piper voices. A test measures words on them; nothing in
// the product is shaped to them, and no test picks sentences for how well
// they come out.

// A sentence with the voice that speaks it.
struct HeldOutUtterance
{
    QString text;
    SpokenVoice voice;
};

// The two voices of the held-out set: an American woman's and man's.
QList<SpokenVoice> heldOutVoices();

// The held-out set: every sentence in the first voice, then every sentence
// in the second (heldOutSentenceCount() of each).
QList<HeldOutUtterance> heldOutSpeech();
// The sentences alone, in one voice.
QList<HeldOutUtterance> heldOutSpeech(const SpokenVoice &voice);
qsizetype heldOutSentenceCount();

// The readings: continuous prose, a sentence an utterance, about three and
// about ten minutes long when spoken with the pauses readingPause gives.
enum class Reading {
    ThreeMinutes,  // tests/fixtures/speech/reading-3min.txt
    TenMinutes,    // tests/fixtures/speech/reading-10min.txt
};
QList<HeldOutUtterance> readingUtterances(Reading reading, const SpokenVoice &voice = SpokenVoice::piper(kPiperVoiceLjspeech));
// The whole text of a reading, as one reference.
QString readingText(Reading reading);
// The pause between a reading's sentences, as a reader takes a breath.
inline constexpr double kReadingPauseSeconds = 0.6;

// Speaks `utterances` into one 16 kHz mono WAV with `pauseSeconds` of
// silence between them (and half of it before the first), for recordings
// of several sentences. False (with a test failure) when a tool fails.
[[nodiscard]] bool speakUtterancesToWav(const QList<HeldOutUtterance> &utterances, const QString &wavPath,
                                        double pauseSeconds = 1.0);

// Where one utterance lies in a file made of several.
struct SpokenSpan
{
    double startSeconds = 0;
    double endSeconds = 0;
};
// The same with `leadSeconds` of silence before the first utterance and a
// pause of its own after each (`pausesAfter[i]` seconds after utterance i);
// where each utterance starts and ends in the file, or nullopt (with a test
// failure) when a tool fails.
[[nodiscard]] std::optional<std::vector<SpokenSpan>> speakUtterancesToWav(const QList<HeldOutUtterance> &utterances,
                                                                         const QString &wavPath, double leadSeconds,
                                                                         const std::vector<double> &pausesAfter);

// The texts of `utterances` joined with spaces: the reference for a file
// made of them.
QString spokenText(const QList<HeldOutUtterance> &utterances);

} // namespace Corvane::Testing
