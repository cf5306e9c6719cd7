/*
 * Codes the inside of the "success" member by hand, with "stdout" and "stderr" as keys for
 * `stdoutBytes` and `stderrBytes`. Encoder and decoder must keep the same keys.
 */
#include "Integrations/LocalAICommands/HelperCommandResponse.h"

namespace Corvane {

void corvanePayloadEncode(Json &json, const HelperCommandSuccess &value)
{
    encodeField(json, "stdout", value.stdoutBytes);
    encodeField(json, "stderr", value.stderrBytes);
    encodeField(json, "exitCode", value.exitCode);
    encodeField(json, "wallClockNanoseconds", value.wallClockNanoseconds);
}

void corvanePayloadDecode(const Json &json, HelperCommandSuccess &value)
{
    decodeField(json, "stdout", value.stdoutBytes);
    decodeField(json, "stderr", value.stderrBytes);
    decodeField(json, "exitCode", value.exitCode);
    // Unsigned on the wire; HelperCommandExecutor::resultOf() caps it to the signed range.
    decodeField(json, "wallClockNanoseconds", value.wallClockNanoseconds);
}

} // namespace Corvane
