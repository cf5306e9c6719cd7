#pragma once

#include "support/HeldOutSpeech.h"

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

// The held-out set (tests/fixtures/speech-model/heldout.tsv): 120 sentences,
// each once in a voice the model was trained on and once in "en-us+m2",
// which it never heard.
QList<HeldOutUtterance> heldOutUtterances();
// The voice no training example used.
inline const QString kHeldOutVoice = QStringLiteral("en-us+m2");

} // namespace Corvane::Testing
