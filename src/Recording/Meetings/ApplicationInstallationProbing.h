#pragma once

#include <QString>

#include <QCoroTask>

namespace Corvane {

// Whether an application is installed on this machine, by its id (the
// desktop-file id, else the executable name). Never fails: an application
// that cannot be found is not installed.
class ApplicationInstallationProbing
{
public:
    virtual ~ApplicationInstallationProbing() = default;
    virtual QCoro::Task<bool> isInstalled(QString bundleID) = 0;
};

} // namespace Corvane
