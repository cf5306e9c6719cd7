#pragma once

#include "Recording/Meetings/RunningApplicationsProbing.h"

#include <QSet>

namespace Corvane {

class FakeRunningApplicationsProbe final : public RunningApplicationsProbing
{
public:
    explicit FakeRunningApplicationsProbe(QSet<QString> runningBundleIDs = {})
        : m_running(std::move(runningBundleIDs))
    {
    }

    QCoro::Task<bool> isRunning(const QString &bundleID) override;
    void setRunning(const QString &bundleID, bool running);

private:
    QSet<QString> m_running;
};

} // namespace Corvane
