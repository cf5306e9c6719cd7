#pragma once

#include "Platform/Logging/Logger.h"

namespace Corvane {

// The one "TranscriptReading" log handle of the reading screen's parts.
inline const Logger &transcriptReadingLog()
{
    static const Logger log = Logger::make(QStringLiteral("TranscriptReading"));
    return log;
}

} // namespace Corvane
