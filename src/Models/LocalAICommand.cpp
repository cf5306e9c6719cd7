#include "Models/LocalAICommand.h"

#include <QHash>

namespace Corvane {

void to_json(Json &json, const LocalAICommand &command)
{
    json = Json::object();
    encodeField(json, "id", command.id);
    encodeField(json, "name", command.name);
    encodeField(json, "executablePath", command.executablePath);
    encodeField(json, "argumentsTemplate", command.argumentsTemplate);
    encodeField(json, "triggerEvent", command.triggerEvent);
    encodeField(json, "outputBehavior", command.outputBehavior);
    encodeField(json, "stdinPayload", command.stdinPayload);
    encodeField(json, "workingDirectory", command.workingDirectory);
    encodeField(json, "timeoutSeconds", command.timeoutSeconds);
    encodeField(json, "enabled", command.enabled);
    encodeField(json, "environmentVariables", command.environmentVariables);
}

void from_json(const Json &json, LocalAICommand &command)
{
    detail::requireObject(json, "LocalAICommand");
    decodeField(json, "id", command.id);
    decodeField(json, "name", command.name);
    decodeField(json, "executablePath", command.executablePath);
    decodeField(json, "argumentsTemplate", command.argumentsTemplate);
    decodeField(json, "triggerEvent", command.triggerEvent);
    decodeField(json, "outputBehavior", command.outputBehavior);
    decodeField(json, "stdinPayload", command.stdinPayload);
    decodeField(json, "workingDirectory", command.workingDirectory);
    decodeField(json, "timeoutSeconds", command.timeoutSeconds);
    decodeField(json, "enabled", command.enabled);
    // Older writers may leave the list out.
    command.environmentVariables = decodeFieldOr(json, "environmentVariables", std::vector<EnvVarSpec>{});
}

size_t qHash(const LocalAICommand &command, size_t seed)
{
    return ::qHash(encodeJson(command), seed);
}

} // namespace Corvane
