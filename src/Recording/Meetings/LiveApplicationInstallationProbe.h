#pragma once

#include "Recording/Meetings/ApplicationInstallationProbing.h"

#include <QStringList>

namespace Corvane {

// Installed when "<id>.desktop" lies in an applications folder of the XDG
// data folders (flatpak's exports included), or an executable named <id> is
// on PATH. Stateless.
class LiveApplicationInstallationProbe final : public ApplicationInstallationProbing
{
public:
    QCoro::Task<bool> isInstalled(QString bundleID) override;

    // Where desktop files are looked for, in order.
    static QStringList applicationFolders();
};

} // namespace Corvane
