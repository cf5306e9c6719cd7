#pragma once

// How the meeting applications of the detection table show up on this
// desktop: the first of an application's desktop-file ids found in the XDG
// applications folders gives its name (Name=) and its icon (Icon=, a theme
// name or an absolute file). Reads the files on every call; never fails (an
// unreadable or hidden entry is not installed).

#include "Recording/Meetings/MeetingApplication.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

struct InstalledApplication
{
    QString desktopFile;
    QString name;
    QString icon;

    bool operator==(const InstalledApplication &) const = default;
};

namespace MeetingApplicationDirectory {

// The installed entry of `application`, looked for in `folders` in order.
std::optional<InstalledApplication> find(const MeetingApplication &application, const QStringList &folders);
// The [Desktop Entry] of one file; none when it is unreadable, not an
// application, or hidden (Hidden=true or NoDisplay=true).
std::optional<InstalledApplication> read(const QString &desktopFile);

} // namespace MeetingApplicationDirectory

} // namespace Corvane
