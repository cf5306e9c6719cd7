/*
 * Reads the active X11 window once and fills the target from it, leaving the target empty when
 * there is no display or no active window.
 */
#include "Corvane/Dictation/FrontmostTarget.h"

#include "Platform/ApplicationIdentifier.h"
#include "Platform/Workspace/X11Connection.h"

#include <QFile>
#include <QFileInfo>

namespace Corvane {

QString FrontmostTarget::applicationOfProcess(qint32 pid)
{
    // Zero or less is no process id, so /proc is not asked.
    if (pid <= 0)
        return {};
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return applicationIdentifier(QString(), QFileInfo(executable).fileName());
}

DictationTarget FrontmostTarget::capture()
{
    DictationTarget target;
    std::optional<WorkspaceWindow> active;
    try {
        const auto connection = X11Connection::open();
        active = connection->activeWindow();
    } catch (const std::exception &) {
        return target; // no display: nothing captured
    }
    if (!active)
        return target;
    target.window = active->id;
    target.pid = qint32(active->processId);
    target.applicationID = applicationOfProcess(target.pid);
    // When /proc gives no executable name, the window's own class instance stands in, so the
    // target can still be matched by application.
    if (target.applicationID.isEmpty())
        target.applicationID = active->classInstance;
    return target;
}

} // namespace Corvane
