#pragma once

#include "Platform/Logging/Logger.h"

namespace Corvane {

// The one "IgnoredRuleEngine" log handle: the engine and the seeding of its rules.
inline const Logger &ignoredRuleEngineLog()
{
    static const Logger log = Logger::make(QStringLiteral("IgnoredRuleEngine"));
    return log;
}

} // namespace Corvane
