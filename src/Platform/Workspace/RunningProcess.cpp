#include "Platform/Workspace/RunningProcess.h"

#include <QFileInfo>

namespace Corvane {

QString RunningProcess::executableName() const
{
    if (!executable.isEmpty())
        return QFileInfo(executable).fileName();
    return arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
}

} // namespace Corvane
