/*
 * Plays back queued answers in place of real command runs. enqueue() adds a result or an error to
 * the back of one command's queue, and execute() notes the invocation, takes the front answer, and
 * returns or throws it.
 */
#include "Integrations/LocalAICommands/FakeCommandExecutor.h"

namespace Corvane {

FakeCommandExecutor::FakeCommandExecutor(QHash<QUuid, std::deque<QueuedResponse>> queuedResponses)
    : m_queued(std::move(queuedResponses))
{
}

void FakeCommandExecutor::enqueue(CommandResult result, const QUuid &commandID)
{
    m_queued[commandID].emplace_back(std::move(result));
}

void FakeCommandExecutor::enqueue(CommandExecutorError error, const QUuid &commandID)
{
    m_queued[commandID].emplace_back(std::move(error));
}

QCoro::Task<CommandResult> FakeCommandExecutor::execute(CommandInvocation invocation, CancellationToken token)
{
    token.throwIfCancelled();
    // Comes after the cancellation check, so a run cancelled beforehand leaves no record and uses
    // up no answer.
    m_recorded.push_back(invocation);
    auto it = m_queued.find(invocation.commandID);
    if (it == m_queued.end() || it->empty())
        co_return CommandResult{};
    QueuedResponse next = std::move(it->front());
    it->pop_front();
    if (auto *error = std::get_if<CommandExecutorError>(&next))
        throw *error;
    co_return std::get<CommandResult>(std::move(next));
}

} // namespace Corvane
