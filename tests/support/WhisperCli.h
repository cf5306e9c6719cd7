#pragma once

#include "Platform/Speech/SpeechDecodingOptions.h"

#include <QString>

#include <optional>

namespace Corvane::Testing {

// whisper.cpp's command-line transcriber, built with the tests from the
// engine's own copy of the library (tests/support/whisper-cli): the
// yardstick the engine's words are held against.
//
// Its transcript of a 16 kHz WAV file with `options` mapped onto its flags
// (greedy decoding with the same fallback temperatures, candidates and
// thresholds, timestamps on as the engine decodes), the segments joined with
// spaces; nullopt, with a test failure saying why, when it cannot run or
// fails. Like the engine's pass, the tool conditions each window after the
// first on the text of the windows before it in the same file (its default
// context). whisper-cli always suppresses a blank first token, which the
// engine's options may not ask for: on speech that rarely matters.
std::optional<QString> whisperCliTranscript(const QString &modelFile, const QString &wavFile,
                                            const SpeechDecodingOptions &options, int threads);

} // namespace Corvane::Testing
