#pragma once

#include <QString>

namespace Corvane {

// The name a meeting platform key shows to the user, whatever its letter
// case: "Zoom", "Teams", "Webex", "Discord", "Slack", "Google Meet"; any other
// key capitalised word by word for the current locale ("microsoft teams"
// gives "Microsoft Teams"). Any thread.
QString meetingPlatformDisplayName(const QString &platform);

} // namespace Corvane
