#pragma once

#include "Transcription/TranscriptionSegmentDTO.h"

#include <QString>

namespace Corvane {

// The outcome of a finished run: every segment in transcript order.
struct TranscriptionResultDTO
{
    QString language;  // never empty by convention ("en" when nothing better is known)
    QString modelName; // model variant id for on-device engines, service model id for cloud ones
    TranscriptionSegmentList segments;

    bool operator==(const TranscriptionResultDTO &) const = default;
};

} // namespace Corvane
