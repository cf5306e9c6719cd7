#include "Recording/Meetings/LiveRunningApplicationsProbe.h"

#include "Recording/Meetings/MeetingProcessDetector.h"

namespace Corvane {

namespace {

QString displayOfThisProgram()
{
    const QString x11 = qEnvironmentVariable("DISPLAY");
    return x11.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : x11;
}

} // namespace

LiveRunningApplicationsProbe::LiveRunningApplicationsProbe(ProcessTable processes, std::optional<QString> ownDisplay)
    : m_processes(std::move(processes))
    , m_ownDisplay(ownDisplay.value_or(displayOfThisProgram()))
{
}

QSet<QString> LiveRunningApplicationsProbe::runningBundleIDs() const
{
    QSet<QString> running;
    for (const RunningProcess &process : m_processes.processes()) {
        if (!m_ownDisplay.isEmpty() && !process.display.isEmpty() && process.display != m_ownDisplay)
            continue;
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
