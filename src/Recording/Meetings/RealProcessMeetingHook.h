#pragma once

// Notices meeting applications, and web browsers showing a Google Meet call,
// that have a call open, and meeting applications that quit.
//
// When a meeting application starts, or is already running when the hook
// starts (so a call already in progress is not missed), its window titles
// are polled every `pollInterval` until one shows a call or `pollDeadline`
// has passed (continuous clock); a call is reported once as `detected` until
// the application quits. Running or starting browsers are polled without a
// deadline for a Meet call, reported under the synthetic Meet id until any
// watched browser quits. A meeting application that quits is reported as
// `processTerminated`. Nothing is polled while `titlesReadable` says no
// (a desktop without X11). stop() forgets every report; the stream stays.

#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Recording/Meetings/MeetingApplicationWatcher.h"
#include "Recording/Meetings/MeetingDetectors.h"
#include "Recording/Meetings/MeetingWindowTitleReader.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane {

class RealProcessMeetingHook final : public QObject, public ProcessMeetingHook
{
    Q_OBJECT

public:
    using StatusProvider = std::function<QCoro::Task<bool>()>;

    RealProcessMeetingHook(StatusProvider titlesReadable, std::shared_ptr<MeetingWindowTitleReader> titleReader,
                           MeetingApplicationWatcher *watcher,
                           std::chrono::milliseconds pollDeadline = std::chrono::seconds(30),
                           std::chrono::milliseconds pollInterval = std::chrono::seconds(5));
    ~RealProcessMeetingHook() override;

    AsyncChannel<MeetingHookEvent> events() const override { return m_events; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;

    QCoro::Task<void> handleLaunch(QString bundleID);
    QCoro::Task<void> handleTerminate(QString bundleID);
    QCoro::Task<void> startMeetBrowserPoll(QString browserBundleID);

    bool isRunning() const { return m_running; }
    QSet<QString> emittedBundleIDs() const { return m_emitted; }
    QList<QString> polledBundleIDs() const { return m_polls.keys(); }

private:
    static QCoro::Task<void> applicationPoll(QPointer<RealProcessMeetingHook> self, QString bundleID, QString platform,
                                             std::shared_ptr<MeetingWindowTitleReader> reader,
                                             std::chrono::milliseconds interval, std::chrono::milliseconds deadline,
                                             CancellationToken token);
    static QCoro::Task<void> browserPoll(QPointer<RealProcessMeetingHook> self, QString browserBundleID,
                                         std::shared_ptr<MeetingWindowTitleReader> reader,
                                         std::chrono::milliseconds interval, CancellationToken token);
    QCoro::Task<void> emitDetected(QString bundleID, QString platform);
    QCoro::Task<void> emitMeetDetected(QString browserBundleID);
    void dropPoll(const QString &bundleID, const QString &reason);
    void cancelPoll(const QString &bundleID);

    AsyncChannel<MeetingHookEvent> m_events;
    StatusProvider m_titlesReadable;
    std::shared_ptr<MeetingWindowTitleReader> m_reader;
    QPointer<MeetingApplicationWatcher> m_watcher;
    std::chrono::milliseconds m_pollDeadline;
    std::chrono::milliseconds m_pollInterval;
    bool m_running = false;
    QSet<QString> m_emitted;
    QHash<QString, CancellationSource> m_polls;
    QList<QMetaObject::Connection> m_connections;
    Logger m_log;
};

} // namespace Corvane
