#include "Corvane/Meetings/MeetingPlatformDisplayName.h"

namespace Corvane {

QString meetingPlatformDisplayName(const QString &platform)
{
    const QString key = platform.toLower();
    if (key == u"zoom")
        return QStringLiteral("Zoom");
    if (key == u"teams")
        return QStringLiteral("Teams");
    if (key == u"webex")
        return QStringLiteral("Webex");
    if (key == u"discord")
        return QStringLiteral("Discord");
    if (key == u"slack")
        return QStringLiteral("Slack");
    if (key == u"meet")
        return QStringLiteral("Google Meet");
    if (platform.isEmpty())
        return platform;
    return platform.left(1).toUpper() + platform.mid(1);
}

} // namespace Corvane
