#pragma once

// What the meeting hooks report. The first field of each case names its
// source (the calendar event, or the application's id) and is the key that
// de-duplicates reports and ties a capture to the report that started it.

#include <QDateTime>
#include <QString>

#include <variant>

namespace Corvane {

struct MeetingUpcoming
{
    QString sourceID; // the calendar event's identifier
    QString title;
    QString platform; // "zoom", "teams", "meet", "webex"
    QDateTime scheduledStartsAt;
    QDateTime scheduledEndsAt;
    QString calendarID;

    bool operator==(const MeetingUpcoming &) const = default;
};

struct MeetingDetected
{
    QString bundleID; // desktop-file id, else the executable name
    QString platform;
    QDateTime detectedAt;

    bool operator==(const MeetingDetected &) const = default;
};

struct MeetingProcessTerminated
{
    QString bundleID;
    QDateTime terminatedAt;

    bool operator==(const MeetingProcessTerminated &) const = default;
};

using MeetingHookEvent = std::variant<MeetingUpcoming, MeetingDetected, MeetingProcessTerminated>;

} // namespace Corvane
