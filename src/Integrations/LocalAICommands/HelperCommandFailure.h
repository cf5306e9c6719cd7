/*
 * Lists the reasons a helper can give for a run without a result, one small struct per reason,
 * joined in a variant. The macro after each struct ties it to its JSON case name and names the
 * members to be coded, so those names are part of the wire format.
 * HelperCommandExecutor::resultOf() turns the decoded reason into the error its caller sees.
 */
#pragma once

// Why the command helper produced no run result. Coded as an object with one
// member named after the case, holding the payload by label; a timed-out run
// is {"timedOut":{}}.

#include "Platform/ValueCoding.h"

#include <QString>

#include <variant>

namespace Corvane {

// A helper expecting version 1 that gets version 2 answers
// {"wireVersionMismatch":{"received":2,"expected":1}}.
struct WireVersionMismatch
{
    qint64 received = 0;
    qint64 expected = 0;
    friend bool operator==(const WireVersionMismatch &, const WireVersionMismatch &) = default;
};
CORVANE_PAYLOAD_CASE(WireVersionMismatch, "wireVersionMismatch", received, expected)

struct ExecutableUnavailable
{
    QString path;
    friend bool operator==(const ExecutableUnavailable &, const ExecutableUnavailable &) = default;
};
CORVANE_PAYLOAD_CASE(ExecutableUnavailable, "executableUnavailable", path)

struct WorkingDirectoryOutsideVault
{
    QString workingDirectory;
    QString vaultRoot;
    friend bool operator==(const WorkingDirectoryOutsideVault &, const WorkingDirectoryOutsideVault &) = default;
};
CORVANE_PAYLOAD_CASE(WorkingDirectoryOutsideVault, "workingDirectoryOutsideVault", workingDirectory, vaultRoot)

struct HelperTimedOut
{
    friend bool operator==(const HelperTimedOut &, const HelperTimedOut &) = default;
};
// The JSON name is not the type name here; renaming the struct leaves the wire format alone,
// changing the string does not.
CORVANE_PAYLOAD_CASE(HelperTimedOut, "timedOut")

struct SpawnFailed
{
    QString description;
    friend bool operator==(const SpawnFailed &, const SpawnFailed &) = default;
};
CORVANE_PAYLOAD_CASE(SpawnFailed, "spawnFailed", description)

struct HelperInfrastructureFailed
{
    QString description;
    friend bool operator==(const HelperInfrastructureFailed &, const HelperInfrastructureFailed &) = default;
};
CORVANE_PAYLOAD_CASE(HelperInfrastructureFailed, "infrastructureFailed", description)

using HelperCommandFailure = std::variant<WireVersionMismatch, ExecutableUnavailable, WorkingDirectoryOutsideVault,
                                          HelperTimedOut, SpawnFailed, HelperInfrastructureFailed>;

} // namespace Corvane
