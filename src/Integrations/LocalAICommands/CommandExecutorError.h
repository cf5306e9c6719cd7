#pragma once

#include "Platform/ComponentError.h"

#include <QString>

#include <chrono>

namespace Corvane {

enum class CommandExecutorErrorCode {
    executableUnavailable, // the program at `detail` cannot be run
    unavailable,           // no working helper (not running, wrong wire version); `detail` is the reason
    timedOut,              // the run passed its limit; `timeout` is the invocation's own limit
    infrastructureFailed,  // anything else; `detail` describes it
};

// Why a command produced no result. Equal when the case and the payload are.
// message() is the textual form callers log and record: the case name, then
// the labelled payload, e.g. `timedOut(after: 60.0 seconds)` or
// `unavailable(reason: "helper not available")`.
class CommandExecutorError : public ComponentError<CommandExecutorErrorCode>
{
public:
    using Code = CommandExecutorErrorCode;

    static CommandExecutorError executableUnavailable(QString path);
    static CommandExecutorError unavailable(QString reason);
    static CommandExecutorError timedOut(std::chrono::nanoseconds after);
    static CommandExecutorError infrastructureFailed(QString description);

    const QString &detail() const noexcept { return m_detail; }
    std::chrono::nanoseconds timeout() const noexcept { return m_timeout; }

    friend bool operator==(const CommandExecutorError &a, const CommandExecutorError &b)
    {
        return a.code() == b.code() && a.m_detail == b.m_detail && a.m_timeout == b.m_timeout;
    }

private:
    CommandExecutorError(Code code, QString detail, std::chrono::nanoseconds timeout);

    QString m_detail;
    std::chrono::nanoseconds m_timeout{0};
};

// A quoted string literal: quotes, backslashes and control characters escaped.
QString quotedLiteral(const QString &text);
// Seconds as a decimal with at least one fraction digit: 60 → "60.0", 1.5 → "1.5".
QString secondsText(std::chrono::nanoseconds duration);

} // namespace Corvane
