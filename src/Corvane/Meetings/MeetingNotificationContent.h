#pragma once

// The meeting notifications themselves: a detected calendar meeting, a
// meeting application's call, and a capture about to stop, each with its
// category's actions (in the category's order) and the user info its answer
// is handled by. Action titles come from the translation tables by id,
// English when there is no table.

#include "Platform/Notifications/NotificationRequest.h"
#include "Recording/Meetings/MeetingHookEvent.h"

namespace Corvane::MeetingNotificationContent {

NotificationRequest meetingDetected(const MeetingUpcoming &event);
NotificationRequest meetingDetected(const MeetingDetected &event, const QString &appDisplayName);
NotificationRequest meetingEnding(const QString &title, const QDateTime &scheduledStopAt);

} // namespace Corvane::MeetingNotificationContent
