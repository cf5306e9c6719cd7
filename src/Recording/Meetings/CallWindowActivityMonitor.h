#pragma once

// The microphone-activity monitor of the production build: it does not
// listen to the device. Between captureDidBegin() and captureDidEnd() (and
// only while started) it polls the window titles of the watched meeting
// applications every `pollInterval` on the continuous clock, remembers which
// of them show a call window, and reports `becameInactive` for each
// application that showed one and no longer does, with that application's
// bundle id, so that only a capture of that application reacts. It never
// reports `becameActive`. The first poll comes one interval after
// captureDidBegin(); every start of polling forgets what was seen before.

#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Recording/Meetings/MeetingDetectors.h"
#include "Recording/Meetings/MeetingWindowTitleReader.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace Corvane {

class CallWindowActivityMonitor final : public QObject, public MicActivityMonitor
{
    Q_OBJECT

public:
    // Without a list: every meeting application of the table (not the
    // browser meeting id), sorted by bundle id.
    CallWindowActivityMonitor(std::shared_ptr<MeetingWindowTitleReader> titleReader,
                              std::chrono::milliseconds pollInterval = std::chrono::seconds(5),
                              std::optional<QStringList> watchedBundleIDs = std::nullopt);
    ~CallWindowActivityMonitor() override;

    AsyncChannel<MicActivityEvent> events() const override { return m_events; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> captureDidBegin() override;
    QCoro::Task<void> captureDidEnd() override;

    // One poll; true when it reported a disappearance.
    QCoro::Task<bool> poll(std::shared_ptr<MeetingWindowTitleReader> titleReader, QStringList watchedBundleIDs);
    QCoro::Task<bool> pollOnce();

    const QSet<QString> &activeBundleIDs() const { return m_active; }
    bool isStarted() const { return m_started; }
    bool isPolling() const { return m_pollCancel.has_value(); }
    const QStringList &watchedBundleIDs() const { return m_watched; }

private:
    static QCoro::Task<void> pollLoop(QPointer<CallWindowActivityMonitor> self,
                                      std::shared_ptr<MeetingWindowTitleReader> titleReader,
                                      std::chrono::milliseconds interval, QStringList watched, CancellationToken token);
    void cancelPolling();

    AsyncChannel<MicActivityEvent> m_events;
    std::shared_ptr<MeetingWindowTitleReader> m_reader;
    std::chrono::milliseconds m_interval;
    QStringList m_watched;
    QSet<QString> m_active;
    bool m_started = false;
    std::optional<CancellationSource> m_pollCancel;
    Logger m_log;
};

} // namespace Corvane
