#include "Recording/Meetings/LiveApplicationInstallationProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Corvane {

QStringList LiveApplicationInstallationProbe::applicationFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    const QString home = QDir::homePath();
    for (const QString &folder : {home + QStringLiteral("/.local/share/flatpak/exports/share/applications"),
                                  QStringLiteral("/var/lib/flatpak/exports/share/applications")}) {
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QCoro::Task<bool> LiveApplicationInstallationProbe::isInstalled(QString bundleID)
{
    // An id is a file name, never a path.
    if (bundleID.isEmpty() || bundleID.contains(QLatin1Char('/')) || bundleID.startsWith(QLatin1Char('.')))
        co_return false;
    for (const QString &folder : applicationFolders()) {
        if (QFileInfo(QDir(folder).filePath(bundleID + QStringLiteral(".desktop"))).isFile())
            co_return true;
    }
    co_return !QStandardPaths::findExecutable(bundleID).isEmpty();
}

} // namespace Corvane
