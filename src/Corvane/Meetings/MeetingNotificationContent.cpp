/*
 * Builds the requests for the three meeting notifications: a calendar meeting starting, a call
 * detected in an application, and a recording about to stop. Each builder sets a category,
 * translated texts and action buttons, and puts into userInfo the values that identify the meeting
 * or its stop time. Nothing is shown or stored here; the functions only return the filled request.
 */
#include "Corvane/Meetings/MeetingNotificationContent.h"

#include "Corvane/Meetings/MeetingNotificationIdentifier.h"

#include <QCoreApplication>

namespace Corvane::MeetingNotificationContent {

namespace Id = MeetingNotificationIdentifier;

namespace {

// qtTrId() returns the id itself when no translation is loaded, so a result equal to the id means
// the English text is used: without a translation, recordYes() is labelled "Record" rather than
// with its id.
QString text(const char *id, const char *english)
{
    const QString translated = qtTrId(id);
    return translated == QLatin1String(id) ? QString::fromUtf8(english) : translated;
}

NotificationAction recordYes()
{
    return {Id::recordYesAction, text("notifications.meetingDetected.action.yes", "Record")};
}

NotificationAction recordNoThisTime()
{
    return {Id::recordNoThisTimeAction, text("notifications.meetingDetected.action.noThisTime", "Not this time")};
}

// Divides as a double to keep the milliseconds: 1500 ms becomes 1.5, where integer division would
// give 1.
double secondsSince1970(const QDateTime &when)
{
    return double(when.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

NotificationRequest meetingDetected(const MeetingUpcoming &event)
{
    NotificationRequest request;
    request.category = Id::meetingDetectedCategory;
    request.summary = text("notifications.meetingDetected.title", "Meeting starting");
    request.body = event.title;
    request.actions = {recordYes(),
                       recordNoThisTime(),
                       {Id::recordAlwaysForCalendarAction,
                        text("notifications.meetingDetected.action.alwaysForCalendar", "Always for this calendar")}};
    // Source, title, platform and both times match the fields of MeetingCaptureRequest; the
    // calendar id is extra, for the choice that covers the whole calendar.
    request.userInfo = {{Id::sourceIDKey, event.sourceID},
                        {Id::titleKey, event.title},
                        {Id::platformKey, event.platform},
                        {Id::calendarIDKey, event.calendarID},
                        {Id::scheduledEndsAtKey, secondsSince1970(event.scheduledEndsAt)},
                        {Id::scheduledStartsAtKey, secondsSince1970(event.scheduledStartsAt)}};
    return request;
}

NotificationRequest meetingDetected(const MeetingDetected &event, const QString &appDisplayName)
{
    NotificationRequest request;
    request.category = Id::meetingDetectedProcessCategory;
    request.summary = text("notifications.meetingDetected.process.title", "Call detected");
    request.body = appDisplayName;
    request.actions = {recordYes(),
                       recordNoThisTime(),
                       {Id::recordAlwaysForAppAction,
                        text("notifications.meetingDetected.process.action.alwaysForApp", "Always for this app")}};
    // A detected call has no schedule, so no times are included. The bundle id fills two keys, as
    // the source and as the application, and the display name serves as the title.
    request.userInfo = {{Id::sourceIDKey, event.bundleID},
                        {Id::titleKey, appDisplayName},
                        {Id::platformKey, event.platform},
                        {Id::bundleIDKey, event.bundleID}};
    return request;
}

NotificationRequest meetingEnding(const QString &title, const QDateTime &scheduledStopAt)
{
    NotificationRequest request;
    request.category = Id::meetingEndingCategory;
    request.summary = text("notifications.meetingEnding.title", "Recording stops soon");
    request.body = title;
    request.actions = {{Id::extend5MinAction, text("notifications.meetingEnding.action.extend5", "5 more minutes")},
                       {Id::extend15MinAction, text("notifications.meetingEnding.action.extend15", "15 more minutes")},
                       {Id::stopNowAction, text("notifications.meetingEnding.action.stopNow", "Stop now")}};
    // Carries only the planned stop time; the title appears in the body but not here.
    request.userInfo = {{Id::scheduledEndsAtKey, secondsSince1970(scheduledStopAt)}};
    return request;
}

} // namespace Corvane::MeetingNotificationContent
