#pragma once

// The one way a local AI command is run. What every executor guarantees and
// every caller relies on:
//  1. a returned CommandResult means the program started and ran to its end;
//     its exit status comes back whatever its value;
//  2. every failure to get such a result is a CommandExecutorError, never
//     another error kind (cancellation aside: CancelledError when the
//     caller's token fires);
//  3. timedOut carries the invocation's own timeout;
//  4. one call runs one invocation at most once: no retries.

#include "Integrations/LocalAICommands/CommandInvocation.h"
#include "Integrations/LocalAICommands/CommandResult.h"
#include "Platform/Cancellation.h"

#include <QCoroTask>

namespace Corvane {

class CommandExecutor
{
public:
    virtual ~CommandExecutor() = default;

    virtual QCoro::Task<CommandResult> execute(CommandInvocation invocation, CancellationToken token = {}) = 0;
};

} // namespace Corvane
