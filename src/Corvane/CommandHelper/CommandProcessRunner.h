#pragma once

// Runs one requested command and answers for it.
//
// What the runner guarantees:
//  - the program is started as an argument vector, never through a shell
//    (a shell runs only when the command itself is one the user chose); a
//    bare name is looked up on PATH; a path that is no executable file is
//    executableUnavailable;
//  - the working directory must lie in the vault by its real path (links
//    followed), or be the user's home folder exactly; anything else is
//    workingDirectoryOutsideVault and nothing runs;
//  - the process leads its own process group; when the time limit passes,
//    or the token is cancelled (the app went away), the whole group is
//    killed, so nothing the command started outlives it;
//  - standard output and error are captured up to maxCaptureBytes each (the
//    rest is read and dropped, so the command never blocks on a full pipe);
//  - the environment is the helper's own plus the requested variables, at
//    most maxEnvironmentVariables of them and maxEnvironmentBytes in all
//    (a larger request is refused before anything is built from it);
//  - the time limit holds however long it is (up to a century; beyond is
//    no limit);
//  - a command dies with the helper: the helper kills every running group
//    as it exits, and the kernel kills a command whose helper was killed.

#include "Integrations/LocalAICommands/HelperCommandRequest.h"
#include "Integrations/LocalAICommands/HelperCommandResponse.h"
#include "Platform/Cancellation.h"

#include <QCoroTask>

namespace Corvane {

class CommandProcessRunner
{
public:
    static constexpr qsizetype maxCaptureBytes = 16 * 1024 * 1024;
    // Far above what the user's commands need (a few keys and settings) and
    // within what the kernel hands a new program.
    static constexpr qsizetype maxEnvironmentVariables = 1024;
    static constexpr qsizetype maxEnvironmentBytes = 1024 * 1024;

    static QCoro::Task<HelperCommandResponse> run(HelperCommandRequest request, CancellationToken token);

    static std::optional<HelperCommandFailure> refusal(const HelperCommandRequest &request);
    // Kills the process group of every command still running (the helper is
    // about to exit; nothing it started may outlive it).
    static void killAll();
    // The absolute program path for `executablePath`, or "" when none runs.
    static QString resolveExecutable(const QString &executablePath);
};

} // namespace Corvane
