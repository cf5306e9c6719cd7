#pragma once

#include <QString>

namespace Corvane {

// The name a meeting platform key shows to the user, whatever its letter
// case: "Zoom", "Teams", "Webex", "Discord", "Slack", "Google Meet"; any other
// key with its first letter capitalised.
QString meetingPlatformDisplayName(const QString &platform);

} // namespace Corvane
