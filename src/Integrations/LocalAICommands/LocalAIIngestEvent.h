#pragma once

// The progress of one run, in the order it happened: runStarted, then per
// command that was taken up commandStarted and exactly one of
// commandCompleted, commandFailed or commandSkipped (nothing ran: no helper
// could run it), then runFinished. A command the run's cancellation reached
// before it started has a commandSkipped ("cancelled") alone. Durations are
// seconds of wall-clock time.

#include <QString>
#include <QUuid>

#include <variant>

namespace Corvane {

struct RunStarted
{
    qint64 commandCount = 0;
    friend bool operator==(const RunStarted &, const RunStarted &) = default;
};

struct CommandStarted
{
    QUuid commandID;
    QString commandName;
    friend bool operator==(const CommandStarted &, const CommandStarted &) = default;
};

struct CommandCompleted
{
    QUuid commandID;
    QString commandName;
    qint32 exitCode = 0;
    qint64 stdoutByteCount = 0;
    QString stdoutSample;
    double duration = 0;
    friend bool operator==(const CommandCompleted &, const CommandCompleted &) = default;
};

struct CommandFailed
{
    QUuid commandID;
    QString commandName;
    QString reason;
    double duration = 0;
    friend bool operator==(const CommandFailed &, const CommandFailed &) = default;
};

struct CommandSkipped
{
    QUuid commandID;
    QString commandName;
    QString reason;
    friend bool operator==(const CommandSkipped &, const CommandSkipped &) = default;
};

struct RunFinished
{
    qint64 succeeded = 0;
    qint64 failed = 0;
    qint64 skipped = 0;
    double duration = 0;
    friend bool operator==(const RunFinished &, const RunFinished &) = default;
};

using LocalAIIngestEvent =
    std::variant<RunStarted, CommandStarted, CommandCompleted, CommandFailed, CommandSkipped, RunFinished>;

} // namespace Corvane
