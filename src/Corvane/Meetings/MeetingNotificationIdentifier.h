#pragma once

// The vocabulary of meeting notifications: categories, action identifiers
// and the user-info keys an answer is handled by.

#include <QString>

namespace Corvane::MeetingNotificationIdentifier {

inline const QString meetingDetectedCategory = QStringLiteral("MEETING_DETECTED");
inline const QString meetingDetectedProcessCategory = QStringLiteral("MEETING_DETECTED_PROCESS");
inline const QString meetingEndingCategory = QStringLiteral("MEETING_ENDING");

inline const QString recordYesAction = QStringLiteral("RECORD_YES");
inline const QString recordNoThisTimeAction = QStringLiteral("RECORD_NO_THIS_TIME");
inline const QString recordAlwaysForCalendarAction = QStringLiteral("RECORD_ALWAYS_FOR_CALENDAR");
inline const QString recordAlwaysForAppAction = QStringLiteral("RECORD_ALWAYS_FOR_APP");
inline const QString extend5MinAction = QStringLiteral("EXTEND_5MIN");
inline const QString extend15MinAction = QStringLiteral("EXTEND_15MIN");
inline const QString stopNowAction = QStringLiteral("STOP_NOW");

inline const QString sourceIDKey = QStringLiteral("sourceID");
inline const QString titleKey = QStringLiteral("title");
inline const QString platformKey = QStringLiteral("platform");
inline const QString calendarIDKey = QStringLiteral("calendarID");
inline const QString bundleIDKey = QStringLiteral("bundleID");
// Seconds since 1970 (a double).
inline const QString scheduledEndsAtKey = QStringLiteral("scheduledEndsAt");
inline const QString scheduledStartsAtKey = QStringLiteral("scheduledStartsAt");

} // namespace Corvane::MeetingNotificationIdentifier
