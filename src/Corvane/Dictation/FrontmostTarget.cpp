#include "Corvane/Dictation/FrontmostTarget.h"

#include "Platform/ApplicationIdentifier.h"
#include "Platform/Input/InputError.h"
#include "Platform/Input/X11WindowFocus.h"

#include <QFile>
#include <QFileInfo>

namespace Corvane {

QString FrontmostTarget::applicationOfProcess(qint32 pid)
{
    if (pid <= 0)
        return {};
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return applicationIdentifier(QString(), QFileInfo(executable).fileName());
}

DictationTarget FrontmostTarget::capture()
{
    DictationTarget target;
    try {
        const auto window = X11WindowFocus::activeWindow();
        if (!window)
            return target;
        target.window = *window;
        target.pid = X11WindowFocus::windowPid(*window).value_or(0);
    } catch (const InputError &) {
        return DictationTarget{};
    }
    target.applicationID = applicationOfProcess(target.pid);
    return target;
}

} // namespace Corvane
