#pragma once

#include "Platform/Logging/Logger.h"

namespace Corvane {

// Log handles of the automation surface, each shared by the files that write to it.
inline const Logger &automationLog()
{
    static const Logger log = Logger::make(QStringLiteral("Automation"));
    return log;
}
inline const Logger &desktopSearchLog()
{
    static const Logger log = Logger::make(QStringLiteral("DesktopSearch"));
    return log;
}

} // namespace Corvane
