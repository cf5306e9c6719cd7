#pragma once

#include "Transcription/TranscriptionResultDTO.h"

#include <QByteArray>
#include <QString>

namespace Corvane {

// The "verbose_json" transcription answer of OpenAI-format services:
// required "text" (unused), optional "language", optional "segments" with
// start, end and text. Throws CloudSTTError (responseDecoding
// "OpenAI verbose_json decode failed: …") for any other shape.
TranscriptionResultDTO decodeOpenAIVerboseResponse(const QByteArray &body, const QString &modelName);

} // namespace Corvane
