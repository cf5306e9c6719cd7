#pragma once

#include <QString>
#include <QStringList>

namespace Corvane {

// One application of the meeting table as it shows up on this desktop. The
// bundle id is the name rules and events carry; a running program or window
// belongs to the application when its desktop-file id, executable name or
// WM_CLASS is one of the listed names (exact, case-sensitive: deb, Flatpak
// and Snap installs of one client differ only there).
struct MeetingApplication
{
    QString bundleID;
    QString platform; // the platform key; empty for a browser
    QStringList desktopFileIds;
    QStringList executables;
    QStringList windowClasses;

    bool operator==(const MeetingApplication &) const = default;
};

} // namespace Corvane
