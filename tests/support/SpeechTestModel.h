#pragma once

#include "support/HeldOutSpeech.h"

#include <QString>

namespace Corvane::Testing {

// The Whisper model the tests decode speech with: the published tiny model
// (openai/whisper-tiny.en, or openai/whisper-tiny for other languages) from
// the model hub, converted to the speech library's file by
// scripts/test-models/convert_whisper.py. scripts/test.sh fetches and
// converts it once per machine into a cache every checkout shares; a test
// that cannot find it fails and says why, it never falls back to another.
enum class SpeechModelLanguages {
    English,      // ggml-tiny.en.bin
    Multilingual, // ggml-tiny.bin
};

// The converted model file, or an empty string (with a test failure naming
// what is missing) when it has not been fetched.
QString speechTestModelFile(SpeechModelLanguages languages = SpeechModelLanguages::English);

// A variant folder under `parent` holding "ggml-<variant>.bin", a copy of the
// model, as an installed model looks (a copy: a test may damage or delete
// its file). Returns the folder path, or an empty string (with a test
// failure) when the model is missing or the copy fails.
QString makeSpeechTestModelFolder(const QString &parent, const QString &variant = QStringLiteral("tiny.en"),
                                  SpeechModelLanguages languages = SpeechModelLanguages::English);

} // namespace Corvane::Testing
