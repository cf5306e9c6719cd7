#include "Recording/Meetings/FakeRunningApplicationsProbe.h"

namespace Corvane {

QCoro::Task<bool> FakeRunningApplicationsProbe::isRunning(const QString &bundleID)
{
    co_return m_running.contains(bundleID);
}

void FakeRunningApplicationsProbe::setRunning(const QString &bundleID, bool running)
{
    if (running)
        m_running.insert(bundleID);
    else
        m_running.remove(bundleID);
}

} // namespace Corvane
