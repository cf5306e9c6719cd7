#pragma once

// The contracts every meeting detector keeps. Each makes its event stream
// once, at construction (unbounded, one reader), finishes it only when it is
// destroyed, and keeps reporting on it across stop() and start(). No
// operation throws.

#include "Recording/Meetings/CalendarSummary.h"
#include "Recording/Meetings/MeetingHookEvent.h"
#include "Recording/Meetings/MicActivityEvent.h"
#include "Platform/AsyncChannel.h"

#include <QList>
#include <QSet>

#include <optional>

#include <qcoro/qcorotask.h>

namespace Corvane {

// Reports calendar events with a meeting link shortly before they begin
// (only `MeetingUpcoming`).
class CalendarMeetingHook
{
public:
    virtual ~CalendarMeetingHook() = default;
    virtual AsyncChannel<MeetingHookEvent> events() const = 0;
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<QList<CalendarSummary>> availableCalendars() = 0;
    // The calendars whose events are reported: absent, every calendar; an
    // empty set, none. Applies from the next read of the calendars.
    virtual void setEnabledCalendarIDs(std::optional<QSet<QString>> ids) = 0;
    // Whether the calendars come from the folder the user chooses in the
    // calendars pane ("calendar.vdirFolder"); a hook with its own calendars
    // has no folder to offer.
    virtual bool readsCalendarFolder() const { return false; }
};

// Reports meeting applications showing a call and their quitting (only
// `MeetingDetected` and `MeetingProcessTerminated`).
class ProcessMeetingHook
{
public:
    virtual ~ProcessMeetingHook() = default;
    virtual AsyncChannel<MeetingHookEvent> events() const = 0;
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
};

// Reports the microphone (or a meeting's call window) becoming active or
// inactive. The capture notices let a monitor bound its work to a capture;
// a monitor that only watches the device ignores them.
class MicActivityMonitor
{
public:
    virtual ~MicActivityMonitor() = default;
    virtual AsyncChannel<MicActivityEvent> events() const = 0;
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> captureDidBegin() { co_return; }
    virtual QCoro::Task<void> captureDidEnd() { co_return; }
};

} // namespace Corvane
