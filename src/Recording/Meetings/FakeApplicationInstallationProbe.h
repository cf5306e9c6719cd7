#pragma once

#include "Recording/Meetings/ApplicationInstallationProbing.h"

#include <QSet>

namespace Corvane {

// Installed exactly when the id is in the set it was given (or added since).
class FakeApplicationInstallationProbe final : public ApplicationInstallationProbing
{
public:
    explicit FakeApplicationInstallationProbe(QSet<QString> installedBundleIDs = {})
        : m_installed(std::move(installedBundleIDs))
    {
    }

    QCoro::Task<bool> isInstalled(QString bundleID) override { co_return m_installed.contains(bundleID); }
    void setInstalled(const QString &bundleID, bool installed)
    {
        if (installed)
            m_installed.insert(bundleID);
        else
            m_installed.remove(bundleID);
    }

private:
    QSet<QString> m_installed;
};

} // namespace Corvane
