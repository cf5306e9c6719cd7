/*
 * Stands in for a real executor by formatting an invocation as one line of text, logging it and
 * then failing the call. The two helpers build the argument and variable parts, and both
 * describe() and execute() use them, so the two texts must be kept in step.
 */
#include "Integrations/LocalAICommands/StubCommandExecutor.h"

#include "Integrations/LocalAICommands/CommandExecutorError.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

const Logger &stubLog()
{
    static const auto log = Logger::make(QStringLiteral("ai-ingest-stub"));
    return log;
}

QString argumentList(const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted << quotedLiteral(argument);
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString variableNames(const CommandInvocation &invocation)
{
    // Sorted so that the text does not depend on the order in which the environment yields its
    // keys.
    QStringList names = invocation.environment.keys();
    names.sort();
    return names.join(QLatin1Char(','));
}

} // namespace

QString StubCommandExecutor::describe(const CommandInvocation &invocation)
{
    // The multi-argument arg() fills all placeholders in one pass, so a "%2" inside a command name
    // is not replaced.
    return QStringLiteral("[QTX-600 stub] would have run: name=%1 args=%2 env=[%3] wd=%4")
        .arg(invocation.commandName, argumentList(invocation.resolvedArguments), variableNames(invocation),
             invocation.workingDirectory);
}

QCoro::Task<CommandResult> StubCommandExecutor::execute(CommandInvocation invocation, CancellationToken token)
{
    // Checked first, so a cancelled run ends as cancelled and not as unavailable.
    token.throwIfCancelled();
    stubLog().info(u"[QTX-600 stub] would have run: name=%1 args=%2 env=[%3] wd=%4", priv(invocation.commandName),
                   priv(argumentList(invocation.resolvedArguments)), priv(variableNames(invocation)),
                   priv(invocation.workingDirectory));
    throw CommandExecutorError::unavailable(unavailableReason);
    // Never reached, but it makes this function a coroutine, so the throw above arrives when the
    // task is awaited.
    co_return CommandResult{};
}

} // namespace Corvane
