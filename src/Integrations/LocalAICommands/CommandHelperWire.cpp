#include "Integrations/LocalAICommands/CommandHelperWire.h"

#include "Platform/AppPaths.h"

namespace Corvane {

QString CommandHelperWire::socketPath()
{
    const QString configured = qEnvironmentVariable(socketPathVariable);
    if (!configured.isEmpty())
        return configured;
    return AppPaths::runtimeDir() + QStringLiteral("/corvane/command-helper.sock");
}

} // namespace Corvane
