#pragma once

#include "Platform/Workspace/ProcessTable.h"
#include "Recording/Meetings/RunningApplicationsProbing.h"

#include <QSet>

namespace Corvane {

// Running means: some process of the machine belongs to the application
// (by desktop-file id or executable name, through the meeting table).
class LiveRunningApplicationsProbe final : public RunningApplicationsProbing
{
public:
    explicit LiveRunningApplicationsProbe(ProcessTable processes = ProcessTable());

    QCoro::Task<bool> isRunning(const QString &bundleID) override;
    // The bundle ids of the table's applications and browsers that run now.
    QSet<QString> runningBundleIDs() const;

private:
    ProcessTable m_processes;
};

} // namespace Corvane
