#pragma once

// Where the meeting signals meet the user. start() starts the calendar hook,
// the process hook and the microphone monitor and reads, side by side, their
// reports, the lifecycle's events (from the application bus) and the
// answers to meeting notifications; each loop handles one item to the end
// before taking the next, and no error ends a loop.
//
// A detected meeting (calendar or application) is started at once when an
// enabled always-record rule covers it; otherwise it is offered (the toast
// presenter's countdown, which records by itself when an enabled rule
// exists; without a presenter, a desktop notification) and listed as a
// detected call. An offer is made once: a report whose source is being
// captured, offered or was declined in the last ten minutes is dropped, so a
// repeated report neither queues a second offer nor fails a second start.
//
// Quit and microphone reports go on to the lifecycle, which owns automatic
// stops. Lifecycle events keep the detected calls, the ending toast and the
// monitor's capture notices current (a capture that ends in failure ends the
// monitor's watch too). Notification answers start, remember always-record
// rules, extend or stop captures. Main thread.

#include "Corvane/Meetings/MeetingCaptureRequest.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Notifications/NotificationRequest.h"
#include "Recording/Meetings/MeetingHookEvent.h"
#include "Recording/Meetings/MicActivityEvent.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AppEventBus;
class CalendarMeetingHook;
class DetectedCallsList;
class MeetingAutoRecordRule;
class MeetingCaptureLauncher;
class MeetingLifecycle;
class MeetingToastPresenter;
class MicActivityMonitor;
class ModelContext;
class NotificationCenter;
class ProcessMeetingHook;
struct AppEvent;

class MeetingNotificationsCoordinator : public QObject
{
    Q_OBJECT

public:
    using NameLookup = std::function<std::optional<QString>(const QString &bundleID)>;

    struct Dependencies
    {
        CalendarMeetingHook &calendarHook;
        ProcessMeetingHook &processHook;
        MicActivityMonitor &micActivityMonitor;
        MeetingCaptureLauncher &launcher;
        MeetingLifecycle &lifecycle;
        ModelContext &modelContext;
        AppEventBus &appEventBus;
        // Absent: offers go out as notifications (when there is a centre).
        MeetingToastPresenter *toastPresenter = nullptr;
        // Absent: no detected-calls bookkeeping.
        DetectedCallsList *detectedCalls = nullptr;
        // Absent: no notification is posted or answered.
        NotificationCenter *notifications = nullptr;
        // The platform key of a known meeting application.
        NameLookup meetingAppPlatform;
        // The name an installed application shows.
        NameLookup installedAppName;
    };

    // How long a declined (or unanswered notification) offer is not made again.
    static constexpr std::chrono::minutes kDeclineMemory{10};

    explicit MeetingNotificationsCoordinator(Dependencies dependencies, QObject *parent = nullptr);
    ~MeetingNotificationsCoordinator() override;

    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    bool isStarted() const { return bool(m_running); }

    QCoro::Task<void> handleHookEvent(MeetingHookEvent event);
    QCoro::Task<void> handleMicActivity(MicActivityEvent event);
    QCoro::Task<void> handleAppEvent(AppEvent event);
    QCoro::Task<void> handleResponse(NotificationResponse response);
    QCoro::Task<void> handleEndingAction(QString actionIdentifier);

    // The user turned an offer down (a toast's "not now").
    void noteDeclined(const QString &sourceID);

    // The presenter can come after the coordinator (the toast windows need
    // the main window's engine); offers made meanwhile went out as
    // notifications. Whoever installs one clears it before it goes.
    void setToastPresenter(MeetingToastPresenter *presenter) { m_deps.toastPresenter = presenter; }
    MeetingToastPresenter *toastPresenter() const { return m_deps.toastPresenter; }

    // The installed application's name, else the capitalised platform key
    // of a known meeting application, else the id itself.
    QString appDisplayName(const QString &bundleID) const;

private:
    QCoro::Task<void> decideCalendar(MeetingUpcoming event);
    QCoro::Task<void> decideApplication(MeetingDetected event);
    QCoro::Task<void> offer(MeetingHookEvent event, std::optional<QString> title, QString sourceID, QString platform,
                            std::optional<QDateTime> scheduledEndAt, bool autoRecordOnTimeout);
    QCoro::Task<void> startMeetingCapture(MeetingCaptureRequest request, QString reason);
    bool isAlreadyHandled(const QString &sourceID);
    std::shared_ptr<MeetingAutoRecordRule> ruleForCalendar(const QString &calendarID);
    std::shared_ptr<MeetingAutoRecordRule> ruleForApp(const QString &bundleID);
    void setAlwaysRecord(std::optional<QString> calendarID, std::optional<QString> bundleID);

    template<typename T>
    using Handler = QCoro::Task<void> (MeetingNotificationsCoordinator::*)(T);
    template<typename T>
    static QCoro::Task<void> consume(QPointer<MeetingNotificationsCoordinator> self, AsyncChannel<T> channel,
                                     CancellationToken token, Handler<T> handler);

    Dependencies m_deps;
    std::unique_ptr<CancellationSource> m_running;
    // Offers made as notifications and not answered yet: source -> when. A
    // notification the desktop let expire gives no answer, so an offer counts
    // as out only for as long as a declined one is remembered.
    QHash<QString, QDateTime> m_notificationOffers;
    QHash<QString, QDateTime> m_declinedAt;
    Logger m_log;
};

} // namespace Corvane
