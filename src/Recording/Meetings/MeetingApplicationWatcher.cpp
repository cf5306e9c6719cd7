#include "Recording/Meetings/MeetingApplicationWatcher.h"

#include "Recording/Meetings/LiveRunningApplicationsProbe.h"

#include <algorithm>

namespace Corvane {

MeetingApplicationWatcher::MeetingApplicationWatcher(Scan scan, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_scan(std::move(scan))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &MeetingApplicationWatcher::rescan);
}

MeetingApplicationWatcher::Scan MeetingApplicationWatcher::liveScan()
{
    return [probe = LiveRunningApplicationsProbe()] { return probe.runningBundleIDs(); };
}

QSet<QString> MeetingApplicationWatcher::start()
{
    m_running = m_scan();
    m_timer.start();
    return m_running;
}

void MeetingApplicationWatcher::stop()
{
    m_timer.stop();
    m_running.clear();
}

void MeetingApplicationWatcher::rescan()
{
    const QSet<QString> now = m_scan();
    QStringList started;
    QStringList quit;
    for (const QString &id : now) {
        if (!m_running.contains(id))
            started.append(id);
    }
    for (const QString &id : std::as_const(m_running)) {
        if (!now.contains(id))
            quit.append(id);
    }
    m_running = now;
    // Sorted, so that notices come in an order tests and logs can rely on.
    std::sort(started.begin(), started.end());
    std::sort(quit.begin(), quit.end());
    for (const QString &id : std::as_const(quit))
        Q_EMIT terminated(id);
    for (const QString &id : std::as_const(started))
        Q_EMIT launched(id);
}

} // namespace Corvane
