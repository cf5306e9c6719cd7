#pragma once

// The production executor: sends each invocation to the command helper over
// its socket (one connection per run) and maps the answer.
//
// What it guarantees beyond the executor contract:
//  - it never starts a process itself and never falls back to running
//    anything locally;
//  - the wait for the helper is bounded by the invocation's timeout plus a
//    grace period; a helper that does not answer in that time, is not
//    running, or runs as another user is `unavailable`;
//  - the request carries the real vault root, so the helper can refuse a
//    working directory outside it;
//  - cancelling the token closes the connection, which makes the helper
//    stop the command's whole process group.

#include "Integrations/LocalAICommands/CommandExecutor.h"
#include "Integrations/LocalAICommands/HelperCommandRequest.h"
#include "Integrations/LocalAICommands/HelperCommandResponse.h"

#include <QString>

#include <chrono>

namespace Corvane {

class HelperCommandExecutor final : public CommandExecutor
{
public:
    static constexpr std::chrono::seconds defaultGrace{10};

    explicit HelperCommandExecutor(QString socketPath, std::chrono::milliseconds grace = defaultGrace);

    QCoro::Task<CommandResult> execute(CommandInvocation invocation, CancellationToken token = {}) override;

    static HelperCommandRequest makeRequest(const CommandInvocation &invocation);
    // The result of a success; throws CommandExecutorError for a failure.
    static CommandResult resultOf(const HelperCommandResponse &response, std::chrono::nanoseconds timeout);

    const QString &socketPath() const { return m_socketPath; }

private:
    QString m_socketPath;
    std::chrono::milliseconds m_grace;
};

} // namespace Corvane
