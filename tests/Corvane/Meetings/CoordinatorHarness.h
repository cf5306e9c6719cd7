/*
 * Puts the coordinator under test among doubles and real parts, so that a test can send events in
 * and read back the calls that result. Events enter through report() on the scripted sources,
 * which matters only once the coordinator's start() has run, or by direct calls to its handlers.
 * The microphone, presenter and detected-calls doubles write to one shared log, so the order of
 * calls can be checked across all three. The bus bridge already runs when the constructor returns,
 * while the coordinator itself is left unstarted.
 */
#pragma once

// The notifications coordinator over scripted detectors, a real lifecycle
// (scripted recorder, SQLite store), the real launcher adapter, and
// presenter and detected-calls doubles that keep what they were asked.

#include "Corvane/Meetings/DetectedCallsList.h"
#include "Corvane/Meetings/MeetingLifecycleBusBridge.h"
#include "Corvane/Meetings/MeetingLifecycleLauncherAdapter.h"
#include "Corvane/Meetings/MeetingNotificationsCoordinator.h"
#include "Corvane/Meetings/MeetingToastPresenter.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Recording/Meetings/LifecycleHarness.h"
#include "Recording/Meetings/MeetingDetectors.h"

#include <QMap>
#include <QStringList>

namespace Corvane::Testing {

// A hook or monitor whose reports the test sends.
template<typename Event, typename Interface>
class ScriptedSource : public Interface
{
public:
    // Finishing the channel lets a loop that still waits on it come to an end. events() hands out
    // a copy, so copies have to share one queue for report() to reach the reader.
    ~ScriptedSource() override { m_events.finish(); }
    AsyncChannel<Event> events() const override { return m_events; }
    QCoro::Task<void> start() override
    {
        ++starts;
        running = true;
        co_return;
    }
    QCoro::Task<void> stop() override
    {
        ++stops;
        running = false;
        co_return;
    }
    // Sends whether or not the source is running, which lets a test report something after stop()
    // and check that nobody acts on it.
    void report(const Event &event) { m_events.send(event); }

    int starts = 0;
    int stops = 0;
    bool running = false;

private:
    AsyncChannel<Event> m_events;
};

class ScriptedCalendarHook final : public ScriptedSource<MeetingHookEvent, CalendarMeetingHook>
{
public:
    QCoro::Task<QList<CalendarSummary>> availableCalendars() override { co_return QList<CalendarSummary>{}; }
    // The filter is kept for inspection and not applied: report() sends events of any calendar.
    void setEnabledCalendarIDs(std::optional<QSet<QString>> ids) override { enabledCalendarIDs = std::move(ids); }

    std::optional<QSet<QString>> enabledCalendarIDs;
};

using ScriptedProcessHook = ScriptedSource<MeetingHookEvent, ProcessMeetingHook>;

class ScriptedMicMonitor final : public ScriptedSource<MicActivityEvent, MicActivityMonitor>
{
public:
    // Writes to the shared log once callLog is set and to the monitor's own list otherwise, so the
    // double also works outside the harness.
    QCoro::Task<void> captureDidBegin() override
    {
        (callLog ? *callLog : calls) << QStringLiteral("captureDidBegin");
        co_return;
    }
    QCoro::Task<void> captureDidEnd() override
    {
        (callLog ? *callLog : calls) << QStringLiteral("captureDidEnd");
        co_return;
    }
    QStringList *callLog = nullptr;
    QStringList calls;
};

class RecordingToastPresenter final : public MeetingToastPresenter
{
public:
    struct StartToast
    {
        QString sourceID;
        std::optional<QString> title;
        QString platform;
        std::optional<QDateTime> scheduledEndAt;
        bool autoRecordOnTimeout = false;
    };

    // Leaves the log alone, unlike the two end-toast methods, so offers don't count in tests that
    // compare the log's size.
    void presentStartToast(const QString &sourceID, const std::optional<QString> &title, const QString &platform,
                           const std::optional<QDateTime> &scheduledEndAt, bool autoRecordOnTimeout) override
    {
        startToasts.push_back({sourceID, title, platform, scheduledEndAt, autoRecordOnTimeout});
        // Nothing here takes an ID out again, so a source offered once counts as pending for as
        // long as the presenter lives.
        pending.insert(sourceID);
    }
    void scheduleEndToast(const PersistentIdentifier &meetingID, const QString &title,
                          const QDateTime &scheduledStopAt) override
    {
        // Keyed by meeting, so scheduling again after an extension replaces the entry and the size
        // stays 1.
        endToasts[meetingID] = {title, scheduledStopAt};
        (*log) << QStringLiteral("scheduleEndToast");
    }
    void cancelEndToast(const PersistentIdentifier &meetingID) override
    {
        endToasts.remove(meetingID);
        (*log) << QStringLiteral("cancelEndToast");
    }
    bool hasPendingStartToast(const QString &sourceID) const override { return pending.contains(sourceID); }

    std::vector<StartToast> startToasts;
    QSet<QString> pending;
    QHash<PersistentIdentifier, std::pair<QString, QDateTime>> endToasts;
    // Has to be set before an end toast is scheduled or cancelled, since both write through it
    // unchecked.
    QStringList *log = nullptr;
};

class RecordingDetectedCalls final : public DetectedCallsList
{
public:
    void add(const DetectedCall &call) override
    {
        // A second add with the same ID replaces the call but still adds a log line.
        calls[call.id] = call;
        (*log) << QStringLiteral("add ") + call.id;
    }
    void remove(const QString &id) override
    {
        calls.remove(id);
        (*log) << QStringLiteral("remove ") + id;
    }
    void removeAll() override
    {
        calls.clear();
        (*log) << QStringLiteral("removeAll");
    }
    QMap<QString, DetectedCall> calls;
    QStringList *log = nullptr;
};

class CoordinatorHarness
{
public:
    explicit CoordinatorHarness(NotificationCenter *notifications = nullptr, bool withPresenter = true)
        : lifecycleHarness(30, /*collectEvents*/ false)
        , launcher(lifecycleHarness.lifecycle)
        , bridge(lifecycleHarness.lifecycle, bus)
    {
        // The log is declared after the doubles that point to it, but all members exist by the
        // time this body runs. The pointers are set before the coordinator can call a double.
        presenter.log = &log;
        detectedCalls.log = &log;
        mic.callLog = &log;
        coordinator = std::make_unique<MeetingNotificationsCoordinator>(MeetingNotificationsCoordinator::Dependencies{
            calendar, process, mic, launcher, lifecycleHarness.lifecycle, lifecycleHarness.context(), bus,
            withPresenter ? &presenter : nullptr, &detectedCalls, notifications,
            [](const QString &id) -> std::optional<QString> {
                return id == QLatin1String("us.zoom.Zoom") ? std::optional(QStringLiteral("zoom")) : std::nullopt;
            },
            [](const QString &id) -> std::optional<QString> {
                // Zoom gets no name here, so a test that expects "Zoom" shows that the name can
                // come from elsewhere.
                return id == QLatin1String("teams-for-linux") ? std::optional(QStringLiteral("Teams for Linux"))
                                                              : std::nullopt;
            }});
        bridge.start();
    }

    ModelContext &context() { return lifecycleHarness.context(); }
    MeetingLifecycle &lifecycle() { return lifecycleHarness.lifecycle; }

    // Saves at once, so the rule is in the store before the next event is handled. The tests set
    // just one of the two IDs.
    void addRule(std::optional<QString> calendarID, std::optional<QString> bundleID, bool enabled, bool always)
    {
        context().insert(MeetingAutoRecordRule::make(QUuid::createUuid(), calendarID, bundleID, enabled, always));
        context().save();
    }

    // Lets the loops take what was sent.
    static void settle()
    {
        // One resumed coroutine can queue work for the next round, hence several passes. The
        // number is fixed, so this suits checks that nothing happened; arrivals are awaited with
        // waitUntil.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    // Members are built in this order and destroyed in reverse: the lifecycle and the bus must
    // exist before the launcher and the bridge that take them, and the coordinator, declared last,
    // goes before everything it was given.
    LifecycleHarness lifecycleHarness;
    AppEventBus bus;
    ScriptedCalendarHook calendar;
    ScriptedProcessHook process;
    ScriptedMicMonitor mic;
    MeetingLifecycleLauncherAdapter launcher;
    MeetingLifecycleBusBridge bridge;
    RecordingToastPresenter presenter;
    RecordingDetectedCalls detectedCalls;
    QStringList log;
    std::unique_ptr<MeetingNotificationsCoordinator> coordinator;
};

} // namespace Corvane::Testing
