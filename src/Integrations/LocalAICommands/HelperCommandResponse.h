#pragma once

// The command helper's one answer to one request: {"success":{...}} with the
// captured output (base64), exit status and elapsed nanoseconds, or
// {"failure":{"_0":<HelperCommandFailure>}}. A reader takes exactly one case
// member (others ignored); two case members, or none, make it unreadable.

#include "Integrations/LocalAICommands/HelperCommandFailure.h"
#include "Platform/ValueCoding.h"

#include <QByteArray>

#include <variant>

namespace Corvane {

struct HelperCommandSuccess
{
    QByteArray stdoutBytes;
    QByteArray stderrBytes;
    qint32 exitCode = 0;
    quint64 wallClockNanoseconds = 0;
    friend bool operator==(const HelperCommandSuccess &, const HelperCommandSuccess &) = default;
};
[[maybe_unused]] constexpr std::string_view corvanePayloadCaseName(const HelperCommandSuccess *)
{
    return "success";
}
void corvanePayloadEncode(Json &json, const HelperCommandSuccess &value);
void corvanePayloadDecode(const Json &json, HelperCommandSuccess &value);

struct HelperCommandFailed
{
    HelperCommandFailure failure;
    friend bool operator==(const HelperCommandFailed &, const HelperCommandFailed &) = default;
};
CORVANE_PAYLOAD_CASE_UNLABELLED(HelperCommandFailed, "failure", failure)

using HelperCommandResponse = std::variant<HelperCommandSuccess, HelperCommandFailed>;

} // namespace Corvane
