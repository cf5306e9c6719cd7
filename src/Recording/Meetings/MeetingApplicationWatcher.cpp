#include "Recording/Meetings/MeetingApplicationWatcher.h"

#include "Platform/Worker.h"
#include "Recording/Meetings/LiveRunningApplicationsProbe.h"

#include <algorithm>
#include <optional>

namespace Corvane {

MeetingApplicationWatcher::MeetingApplicationWatcher(Scan scan, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_scan(std::move(scan))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &MeetingApplicationWatcher::scanAway);
}

MeetingApplicationWatcher::Scan MeetingApplicationWatcher::liveScan()
{
    return [probe = LiveRunningApplicationsProbe()] { return probe.runningBundleIDs(); };
}

QCoro::Task<QSet<QString>> MeetingApplicationWatcher::start()
{
    const QPointer self(this);
    const quint64 generation = ++m_generation;
    m_scanning = false;
    m_timer.stop();
    m_running.clear();
    auto scanning = runOnWorker([scan = m_scan] { return scan(); });
    QSet<QString> found;
    try {
        QSet<QString> now = co_await std::move(scanning);
        found = std::move(now);
    } catch (const std::exception &) {
        // No starting point: what runs is noticed as launched at the first tick.
    }
    if (!self || self->m_generation != generation)
        co_return QSet<QString>();
    self->m_running = found;
    self->m_timer.start();
    co_return found;
}

void MeetingApplicationWatcher::stop()
{
    ++m_generation;
    m_scanning = false;
    m_timer.stop();
    m_running.clear();
}

void MeetingApplicationWatcher::rescan()
{
    // A scan under way on a worker may have read the set before this one:
    // its older answer must not undo what this compare reports.
    ++m_rescans;
    compare(m_scan());
}

void MeetingApplicationWatcher::scanAway()
{
    // A slow scan delays the next instead of piling up behind it.
    if (m_scanning)
        return;
    m_scanning = true;
    scanOnWorker(QPointer(this), m_scan, m_generation, m_rescans);
}

QCoro::Task<void> MeetingApplicationWatcher::scanOnWorker(QPointer<MeetingApplicationWatcher> self, Scan scan,
                                                          quint64 generation, quint64 rescans)
{
    auto scanning = runOnWorker([scan = std::move(scan)] { return scan(); });
    std::optional<QSet<QString>> now;
    try {
        QSet<QString> found = co_await std::move(scanning);
        now = std::move(found);
    } catch (const std::exception &) {
        // No answer this time: the next tick scans again.
    }
    if (!self || self->m_generation != generation)
        co_return;
    self->m_scanning = false;
    if (now && self->m_rescans == rescans)
        self->compare(*now);
}

void MeetingApplicationWatcher::compare(const QSet<QString> &now)
{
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

#include "moc_MeetingApplicationWatcher.cpp"
