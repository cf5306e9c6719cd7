/*
 * Runs a command by asking a separate helper over its socket. execute() turns the invocation into
 * JSON through makeRequest(), exchanges it for one answer, decodes that and hands it to
 * resultOf(), which returns the result or throws. Trouble reaching the helper surfaces as
 * `unavailable`, encoding and decoding trouble as `infrastructureFailed`, and a failure the helper
 * reports is mapped case by case. The retry loop covers just the connect step, since a request
 * that may have arrived must not be sent again.
 */
#include "Integrations/LocalAICommands/HelperCommandExecutor.h"

#include "Integrations/LocalAICommands/CommandExecutorError.h"
#include "Integrations/LocalAICommands/CommandHelperWire.h"
#include "Platform/CancellableSleep.h"
#include "Platform/DecodingError.h"
#include "Platform/HelperConnection/HelperConnectionClient.h"
#include "Platform/HelperConnection/HelperConnectionError.h"
#include "Platform/HelperConnection/HelperRecordFraming.h"
#include "Platform/Logging/Logger.h"

#include <limits>
#include <optional>

namespace Corvane {

namespace {

const Logger &executorLog()
{
    static const auto log = Logger::make(QStringLiteral("HelperCommandExecutor"));
    return log;
}

// Keeps a lone "/" as it is, since chopping it would leave an empty path: "/vault//" becomes
// "/vault", "/" stays "/".
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// How long a helper that is still starting gets to open its socket.
constexpr int kConnectAttempts = 20;
// With 20 attempts there are at most 19 pauses, about 2.85 s of waiting on top of the time the
// attempts take.
constexpr std::chrono::milliseconds kConnectRetryInterval{150};

// The answer may carry a command's whole captured output.
const JsonLimits kResponseLimits{qsizetype(HelperRecordFraming::kMaxRecordBytes), 16};

} // namespace

HelperCommandExecutor::HelperCommandExecutor(QString socketPath, std::chrono::milliseconds grace)
    : m_socketPath(std::move(socketPath))
    , m_grace(grace)
{
}

HelperCommandRequest HelperCommandExecutor::makeRequest(const CommandInvocation &invocation)
{
    HelperCommandRequest request;
    request.wireVersion = CommandHelperWire::wireVersion;
    request.commandID = invocation.commandID;
    request.commandName = invocation.commandName;
    request.executablePath = invocation.executablePath;
    request.arguments = invocation.resolvedArguments;
    request.stdinBytes = invocation.stdinBytes;
    // Both paths lose their trailing slashes, so a root given as "/vault/" and a directory given
    // as "/vault" reach the helper spelled alike.
    request.workingDirectoryPath = withoutTrailingSlash(invocation.workingDirectory);
    request.vaultRootPath = withoutTrailingSlash(invocation.vaultRoot);
    request.environment = invocation.environment;
    // A negative limit becomes 0 here; cast straight to unsigned, -1 would turn into the largest
    // 64-bit value.
    request.timeoutNanoseconds = quint64(std::max<qint64>(invocation.timeout.count(), 0));
    return request;
}

// `timeout` serves one case alone: the helper's time-out answer carries no duration, so the error
// reports the limit the caller asked for.
CommandResult HelperCommandExecutor::resultOf(const HelperCommandResponse &response, std::chrono::nanoseconds timeout)
{
    if (const auto *success = std::get_if<HelperCommandSuccess>(&response)) {
        // The helper reports an unsigned count, while nanoseconds here are signed; a count above
        // the signed maximum is capped rather than turning negative.
        constexpr quint64 maxSigned = quint64(std::numeric_limits<qint64>::max());
        return CommandResult{success->stdoutBytes, success->stderrBytes, success->exitCode,
                             std::chrono::nanoseconds(qint64(std::min(success->wallClockNanoseconds, maxSigned)))};
    }
    const HelperCommandFailure &failure = std::get<HelperCommandFailed>(response).failure;
    // Each branch throws, so control never comes back from the visit. A new failure case without a
    // branch of its own lands in the last one and must then have a `description` member to
    // compile.
    std::visit(
        [timeout](const auto &reason) {
            using Case = std::decay_t<decltype(reason)>;
            if constexpr (std::is_same_v<Case, WireVersionMismatch>)
                throw CommandExecutorError::unavailable(
                    QStringLiteral("wire version mismatch (received %1, expected %2)")
                        .arg(reason.received)
                        .arg(reason.expected));
            else if constexpr (std::is_same_v<Case, ExecutableUnavailable>)
                throw CommandExecutorError::executableUnavailable(reason.path);
            else if constexpr (std::is_same_v<Case, WorkingDirectoryOutsideVault>)
                throw CommandExecutorError::infrastructureFailed(
                    QStringLiteral("helper rejected working directory %1 outside vault root %2")
                        .arg(reason.workingDirectory, reason.vaultRoot));
            else if constexpr (std::is_same_v<Case, HelperTimedOut>)
                throw CommandExecutorError::timedOut(timeout);
            else if constexpr (std::is_same_v<Case, SpawnFailed>)
                throw CommandExecutorError::infrastructureFailed(QStringLiteral("spawn failed: ") + reason.description);
            else
                throw CommandExecutorError::infrastructureFailed(reason.description);
        },
        failure);
    Q_UNREACHABLE();
}

QCoro::Task<CommandResult> HelperCommandExecutor::execute(CommandInvocation invocation, CancellationToken token)
{
    QByteArray requestBytes;
    try {
        requestBytes = encodeJson(makeRequest(invocation));
    } catch (const std::exception &error) {
        const QString description = QString::fromUtf8(error.what());
        executorLog().error(u"encode HelperCommandRequest failed: %1", pub(description));
        throw CommandExecutorError::infrastructureFailed(QStringLiteral("request encode failed: ") + description);
    }

    // The grace gives the helper's own time-out answer room to arrive before this wait gives up: a
    // 30 s limit with the default 10 s grace waits 40 s.
    const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(invocation.timeout) + m_grace;
    QByteArray answer;
    for (int attempt = 1;; ++attempt) {
        // Carried out of the handler because C++ does not allow co_await inside a catch block, and
        // the retry below has to wait.
        std::optional<HelperConnectionError> failure;
        try {
            auto exchange = HelperConnectionClient::exchange(m_socketPath, requestBytes, bound, token);
            answer = co_await std::move(exchange);
        } catch (const HelperConnectionError &error) {
            failure = error;
        }
        if (!failure)
            break;
        // A helper started a moment ago (at launch, when nothing answered)
        // may not listen yet. Nothing reached it, so asking again cannot run
        // the command twice.
        if (failure->code() == HelperConnectionErrorCode::connectFailed && attempt < kConnectAttempts) {
            auto pause = cancellableSleep(kConnectRetryInterval, token);
            co_await std::move(pause);
            continue;
        }
        // This is the helper not answering at all; a command that ran too long is reported by
        // resultOf() as `timedOut` instead.
        if (failure->code() == HelperConnectionErrorCode::timedOut)
            throw CommandExecutorError::unavailable(
                QStringLiteral("helper did not answer within %1 s").arg(secondsText(bound)));
        throw CommandExecutorError::unavailable(QStringLiteral("helper connection error: ") + failure->message());
    }
    // A cancellation that came in while the answer was on its way wins over the answer, even a
    // successful one.
    token.throwIfCancelled();

    HelperCommandResponse response;
    try {
        response = decodeJson<HelperCommandResponse>(answer, kResponseLimits);
    } catch (const std::exception &error) {
        const QString description = QString::fromUtf8(error.what());
        executorLog().error(u"decode HelperCommandResponse failed: %1", pub(description));
        throw CommandExecutorError::infrastructureFailed(QStringLiteral("response decode failed: ") + description);
    }
    co_return resultOf(response, invocation.timeout);
}

} // namespace Corvane
