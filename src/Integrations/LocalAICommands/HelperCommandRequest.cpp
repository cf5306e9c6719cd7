/*
 * Writes and reads the request as one JSON object. The two functions must use the same keys, which
 * match the member names except that `stdinBytes` travels as "stdin".
 */
#include "Integrations/LocalAICommands/HelperCommandRequest.h"

namespace Corvane {

void to_json(Json &json, const HelperCommandRequest &request)
{
    // Starts from an empty object, so nothing the caller's value held before gets into the
    // request.
    json = Json::object();
    encodeField(json, "wireVersion", request.wireVersion);
    encodeField(json, "commandID", request.commandID);
    encodeField(json, "commandName", request.commandName);
    encodeField(json, "executablePath", request.executablePath);
    encodeField(json, "arguments", request.arguments);
    encodeField(json, "stdin", request.stdinBytes);
    encodeField(json, "workingDirectoryPath", request.workingDirectoryPath);
    encodeField(json, "vaultRootPath", request.vaultRootPath);
    encodeField(json, "environment", request.environment);
    encodeField(json, "timeoutNanoseconds", request.timeoutNanoseconds);
}

void from_json(const Json &json, HelperCommandRequest &request)
{
    // The shape is checked before any member is looked up, as the lookups by key need an object.
    detail::requireObject(json, "HelperCommandRequest");
    decodeField(json, "wireVersion", request.wireVersion);
    decodeField(json, "commandID", request.commandID);
    decodeField(json, "commandName", request.commandName);
    decodeField(json, "executablePath", request.executablePath);
    decodeField(json, "arguments", request.arguments);
    decodeField(json, "stdin", request.stdinBytes);
    decodeField(json, "workingDirectoryPath", request.workingDirectoryPath);
    decodeField(json, "vaultRootPath", request.vaultRootPath);
    decodeField(json, "environment", request.environment);
    decodeField(json, "timeoutNanoseconds", request.timeoutNanoseconds);
}

} // namespace Corvane
