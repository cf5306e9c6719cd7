#pragma once

#include <QByteArray>

#include <chrono>

namespace Corvane {

// A run that reached its end: the captured bytes unaltered, the exit status
// whatever its value (non-zero is the caller's business, never an error).
struct CommandResult
{
    QByteArray stdoutBytes;
    QByteArray stderrBytes;
    qint32 exitCode = 0;
    std::chrono::nanoseconds wallClock{0};

    friend bool operator==(const CommandResult &, const CommandResult &) = default;
};

} // namespace Corvane
