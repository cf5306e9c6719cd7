#pragma once

#include "Transcription/TranscriptionSegmentDTO.h"

#include <QString>

#include <optional>

namespace Corvane {

// The outcome of a finished run: every segment in transcript order.
struct TranscriptionResultDTO
{
    QString language;  // never empty by convention ("en" when nothing better is known)
    QString modelName; // model variant id for on-device engines, service model id for cloud ones
    TranscriptionSegmentList segments;
    // Something the user should know about a transcript that is still a
    // result: the audio file ended early, so the segments cover only its
    // first part. Absent for a whole run.
    std::optional<QString> warning = std::nullopt;

    bool operator==(const TranscriptionResultDTO &) const = default;
};

} // namespace Corvane
