#pragma once

// Reports calendar events with a meeting link shortly before they begin.
// The calendars are the vdir folder that `calendarFolder` names (read afresh
// at every poll, so a changed setting applies at the next one). A poll runs
// at start(), then `pollInterval` after the end of the previous one on the
// continuous clock, and whenever an .ics file of a watched calendar changes.
// Each occurrence overlapping [now, now + lookAhead) in the enabled
// calendars whose location, URL or notes hold a meeting link is reported once
// as `upcoming`; occurrences of a recurring event are reported one by one
// (the source id is the event's uid, with "@<original start>" for a
// recurring one). Reported keys are forgotten once the occurrence has ended,
// and all of them at stop(). A missing or unreadable folder reports nothing.

#include "Platform/AsyncChannel.h"
#include "Platform/Calendar/CalendarCollection.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Recording/Meetings/MeetingDetectors.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class DirectoryWatch;

class RealCalendarMeetingHook final : public QObject, public CalendarMeetingHook
{
    Q_OBJECT

public:
    RealCalendarMeetingHook(std::function<QString()> calendarFolder,
                            std::chrono::milliseconds lookAhead = std::chrono::seconds(300),
                            std::chrono::milliseconds pollInterval = std::chrono::seconds(300));
    ~RealCalendarMeetingHook() override;

    AsyncChannel<MeetingHookEvent> events() const override { return m_events; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<QList<CalendarSummary>> availableCalendars() override;

    // Absent: every calendar; empty: none. Applies from the next poll.
    void setEnabledCalendarIDs(std::optional<QSet<QString>> ids);
    void pollOnce();

    bool isRunning() const { return m_pollCancel.has_value(); }
    int reportedCount() const { return int(m_emitted.size()); }

    // "#RRGGBB" (upper case) from a vdir colour ("#rrggbb" or "#rrggbbaa");
    // nothing for anything else.
    static std::optional<QString> colorHex(const std::optional<QString> &color);
    static CalendarSummary summary(const CalendarCollection &collection);

private:
    static QCoro::Task<void> pollLoop(QPointer<RealCalendarMeetingHook> self, std::chrono::milliseconds interval,
                                      CancellationToken token);
    void watchCollections(const QList<CalendarCollection> &collections);

    AsyncChannel<MeetingHookEvent> m_events;
    std::function<QString()> m_folder;
    std::chrono::milliseconds m_lookAhead;
    std::chrono::milliseconds m_pollInterval;
    std::optional<CancellationSource> m_pollCancel;
    std::optional<QSet<QString>> m_enabled;
    QHash<QString, QDateTime> m_emitted; // occurrence key -> its end
    std::vector<std::unique_ptr<DirectoryWatch>> m_watches;
    QStringList m_watchedPaths;
    Logger m_log;
};

} // namespace Corvane
