#pragma once

// The one mapping of automation failures to what each surface reports: the
// script error number scripts have always seen (only for the command
// failures that have one), the error name a bus caller receives, and the
// exit code of the `corvane` subcommands. A bus error name that is not ours
// (a caller's own failure, a time-out) maps back to `pipelineFailed`.

#include "Corvane/Automation/AutomationError.h"

#include <QString>

#include <optional>
#include <span>

namespace Corvane {

struct AutomationErrorMapping
{
    AutomationErrorCode code;
    std::optional<int> scriptNumber;
    const char *busErrorName;
    int exitCode;
};

class AutomationErrorTable
{
public:
    // Exit codes of the client that have no error code behind them.
    static constexpr int exitSuccess = 0;
    static constexpr int exitUsage = 64;      // the command line itself is wrong
    static constexpr int exitNotRunning = 69; // no running application answered on the bus

    static std::span<const AutomationErrorMapping> rows();
    static const AutomationErrorMapping &mapping(AutomationErrorCode code);
    static std::optional<AutomationErrorCode> codeForBusErrorName(const QString &name);
};

} // namespace Corvane
