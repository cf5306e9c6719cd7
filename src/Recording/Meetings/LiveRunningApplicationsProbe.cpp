#include "Recording/Meetings/LiveRunningApplicationsProbe.h"

#include "Recording/Meetings/MeetingProcessDetector.h"

namespace Corvane {

LiveRunningApplicationsProbe::LiveRunningApplicationsProbe(ProcessTable processes)
    : m_processes(std::move(processes))
{
}

QSet<QString> LiveRunningApplicationsProbe::runningBundleIDs() const
{
    QSet<QString> running;
    for (const RunningProcess &process : m_processes.processes()) {
        if (std::optional<QString> bundleID = MeetingProcessDetector::bundleIDFor(process))
            running.insert(*bundleID);
    }
    return running;
}

QCoro::Task<bool> LiveRunningApplicationsProbe::isRunning(const QString &bundleID)
{
    co_return runningBundleIDs().contains(bundleID);
}

} // namespace Corvane
