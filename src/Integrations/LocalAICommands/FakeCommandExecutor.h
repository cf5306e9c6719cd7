#pragma once

#include "Integrations/LocalAICommands/CommandExecutor.h"
#include "Integrations/LocalAICommands/CommandExecutorError.h"

#include <QHash>

#include <deque>
#include <variant>
#include <vector>

namespace Corvane {

// A scripted executor for tests and previews: records every invocation (the
// failing ones too) and answers from per-command queues, first in first
// out; a command with nothing queued gets the empty result (no output,
// exit 0, no time). Answers queued for one command never reach another.
class FakeCommandExecutor final : public CommandExecutor
{
public:
    using QueuedResponse = std::variant<CommandResult, CommandExecutorError>;

    explicit FakeCommandExecutor(QHash<QUuid, std::deque<QueuedResponse>> queuedResponses = {});

    void enqueue(CommandResult result, const QUuid &commandID);
    void enqueue(CommandExecutorError error, const QUuid &commandID);

    QCoro::Task<CommandResult> execute(CommandInvocation invocation, CancellationToken token = {}) override;

    const std::vector<CommandInvocation> &recordedInvocations() const { return m_recorded; }

private:
    QHash<QUuid, std::deque<QueuedResponse>> m_queued;
    std::vector<CommandInvocation> m_recorded;
};

} // namespace Corvane
