#pragma once

#include "support/SpeechFixture.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace Corvane::Testing {

// The speech model the project trains for its tests (tools/speech-model):
// a small English-only model in the speech library's real file layout that
// recognises espeak-ng speech of a closed vocabulary (about 370 words of
// numbers, dates, names and office talk; tests/fixtures/speech-model/README.md).
// Anything outside that vocabulary it cannot write. The compressed fixture is
// unpacked by the build; these helpers find it.

// The unpacked model file.
QString trainedSpeechModelFile();
// A variant folder under `parent` holding "ggml-<variant>.bin", a copy of the
// trained model, as an installed model looks; returns the folder path, or an
// empty string (with a test failure) when the copy fails.
QString makeTrainedSpeechModelFolder(const QString &parent, const QString &variant = QStringLiteral("tiny.en"));

// A sentence the model never saw in training, with the voice that speaks it.
struct HeldOutUtterance
{
    QString text;
    SpokenVoice voice;
};
// The held-out set (tests/fixtures/speech-model/heldout.tsv): 120 sentences,
// each once in a voice the model was trained on and once in "en-us+m2",
// which it never heard.
QList<HeldOutUtterance> heldOutUtterances();
// The voice no training example used.
inline const QString kHeldOutVoice = QStringLiteral("en-us+m2");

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

} // namespace Corvane::Testing
