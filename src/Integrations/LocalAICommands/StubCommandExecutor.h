#pragma once

// The executor used when the command helper is not installed and enabled:
// it runs nothing and logs what would have run (names of environment
// variables only, never their values). It answers every call with
// unavailable("helper not available"), so the run records the commands as
// skipped and writes nothing into the vault, instead of claiming a success
// that left empty pages and header-only log entries behind.

#include "Integrations/LocalAICommands/CommandExecutor.h"

namespace Corvane {

class StubCommandExecutor final : public CommandExecutor
{
public:
    static inline const QString unavailableReason = QStringLiteral("helper not available");

    QCoro::Task<CommandResult> execute(CommandInvocation invocation, CancellationToken token = {}) override;

    // "[QTX-600 stub] would have run: name=… args=["a", "b"] env=[A,B] wd=…",
    // with the private parts as given (the logger redacts them).
    static QString describe(const CommandInvocation &invocation);
};

} // namespace Corvane
