#pragma once

#include "Platform/Workspace/ProcessTable.h"
#include "Recording/Meetings/RunningApplicationsProbing.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace Corvane {

// Running means: some process of this desktop belongs to the application (by
// desktop-file id or executable name, through the meeting table). A process
// started on another display (another session of the same user) is that
// session's meeting, not this one's; one whose display is unknown counts.
//
// A scan reads every process, which takes long enough on a busy machine to
// hold a GUI thread: isRunning() scans on a worker. What a process was read
// as is kept while its identity (ProcessTable::currentIdentity) stays the same, so
// a scan that repeats reads only the processes that are new. Copies share
// what they keep; safe to use from any thread.
class LiveRunningApplicationsProbe final : public RunningApplicationsProbing
{
public:
    // `ownDisplay`: the desktop this program shows on (DISPLAY, else
    // WAYLAND_DISPLAY, when not given); empty counts every process.
    explicit LiveRunningApplicationsProbe(ProcessTable processes = ProcessTable(),
                                          std::optional<QString> ownDisplay = std::nullopt);

    QCoro::Task<bool> isRunning(const QString &bundleID) override;
    // The bundle ids of the table's applications and browsers that run now.
    QSet<QString> runningBundleIDs() const;

private:
    class Known;

    ProcessTable m_processes;
    QString m_ownDisplay;
    std::shared_ptr<Known> m_known;
};

} // namespace Corvane
