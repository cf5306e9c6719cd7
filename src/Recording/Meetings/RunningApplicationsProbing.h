#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace Corvane {

// Whether an application of the meeting table (by bundle id) is running now.
class RunningApplicationsProbing
{
public:
    virtual ~RunningApplicationsProbing() = default;
    virtual QCoro::Task<bool> isRunning(const QString &bundleID) = 0;
};

} // namespace Corvane
