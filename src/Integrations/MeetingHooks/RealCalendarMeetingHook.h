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
//
// The calendars are read on a worker thread, never on the event loop, within
// the store's work limits (per file and per read; a file or a read cut short
// is logged). One read runs at a time: polls asked for meanwhile (a sync tool
// writing many files at once) are served together by one more read when it
// ends. A read still running at stop() reports nothing.

#include "Platform/AsyncChannel.h"
#include "Platform/Calendar/CalendarCollection.h"
#include "Platform/Calendar/VdirCalendarStore.h"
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
                            std::chrono::milliseconds pollInterval = std::chrono::seconds(300),
                            VdirCalendarStore::Limits limits = {});
    ~RealCalendarMeetingHook() override;

    AsyncChannel<MeetingHookEvent> events() const override { return m_events; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<QList<CalendarSummary>> availableCalendars() override;

    // Absent: every calendar; empty: none. Applies from the next poll.
    void setEnabledCalendarIDs(std::optional<QSet<QString>> ids) override;
    bool readsCalendarFolder() const override { return true; }
    // Reads the calendars (or asks the read in progress for one more) and
    // finishes once a read begun after this call has been reported.
    QCoro::Task<void> pollOnce();

    bool isRunning() const { return m_pollCancel.has_value(); }
    int reportedCount() const { return int(m_emitted.size()); }

    // "#RRGGBB" (upper case) from a vdir colour ("#rrggbb" or "#rrggbbaa");
    // nothing for anything else.
    static std::optional<QString> colorHex(const std::optional<QString> &color);
    static CalendarSummary summary(const CalendarCollection &collection);

private:
    struct PollRead;
    // A pollOnce() call waiting for the read that serves it.
    struct PollWaiter
    {
        quint64 ticket = 0;
        AsyncChannel<bool> done; // finished once served (or the hook is gone)
    };

    static QCoro::Task<void> pollLoop(QPointer<RealCalendarMeetingHook> self, std::chrono::milliseconds interval,
                                      CancellationToken token);
    static QCoro::Task<void> runPolls(QPointer<RealCalendarMeetingHook> self);
    static QCoro::Task<void> readAndReport(QPointer<RealCalendarMeetingHook> self);
    void report(const PollRead &read);
    void releaseWaiters(quint64 served);
    void watchCollections(const QList<CalendarCollection> &collections);

    AsyncChannel<MeetingHookEvent> m_events;
    std::function<QString()> m_folder;
    std::chrono::milliseconds m_lookAhead;
    std::chrono::milliseconds m_pollInterval;
    VdirCalendarStore::Limits m_limits;
    std::optional<CancellationSource> m_pollCancel;
    bool m_polling = false;
    quint64 m_pollsAsked = 0;
    quint64 m_pollsDone = 0;
    std::vector<PollWaiter> m_waiters;
    quint64 m_epoch = 0; // moves on at stop(): reads begun before report nothing
    std::optional<QSet<QString>> m_enabled;
    QHash<QString, QDateTime> m_emitted; // occurrence key -> its end
    std::vector<std::unique_ptr<DirectoryWatch>> m_watches;
    QStringList m_watchedPaths;
    Logger m_log;
};

} // namespace Corvane
