#pragma once

#include "Platform/Logging/Logger.h"

namespace Corvane {

// The one "Playback" log handle shared by the controller, its engines and the
// screens that drive them.
inline const Logger &playbackLog()
{
    static const Logger log = Logger::make(QStringLiteral("Playback"));
    return log;
}

} // namespace Corvane
