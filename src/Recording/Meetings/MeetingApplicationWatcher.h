#pragma once

// Tells when applications of the meeting table (meeting clients and the
// watched browsers) start and quit. The desktop posts no such notices, so the
// watcher compares the running set every `interval` (a plain timer: a missed
// tick during suspend only delays the notice). The scan is injected: the
// live one reads /proc through the meeting table. Nothing is scanned
// before start() or after stop(). Every scan, the starting point's too, runs
// on a worker (reading every process's files takes long enough on a busy
// machine to hold the GUI thread), one at a time; a scan still under way when
// the watcher stops is dropped. The scan must be safe to call from any
// thread, and what it refers to must outlive a scan under way.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Corvane {

class MeetingApplicationWatcher : public QObject
{
    Q_OBJECT

public:
    using Scan = std::function<QSet<QString>()>;

    explicit MeetingApplicationWatcher(Scan scan, std::chrono::milliseconds interval = std::chrono::seconds(1),
                                       QObject *parent = nullptr);
    // Watches /proc.
    static Scan liveScan();

    // Takes the running set as the starting point (no notices for what runs
    // already), then compares every interval; returns the starting point
    // (empty when a stop() came first).
    QCoro::Task<QSet<QString>> start();
    void stop();
    bool isWatching() const { return m_timer.isActive(); }
    // Compares now, on this thread; a timer's scan still under way is dropped
    // (it may have read the set before this one did).
    void rescan();

Q_SIGNALS:
    void launched(const QString &bundleID);
    void terminated(const QString &bundleID);

private:
    void scanAway();
    static QCoro::Task<void> scanOnWorker(QPointer<MeetingApplicationWatcher> self, Scan scan, quint64 generation,
                                         quint64 rescans);
    void compare(const QSet<QString> &now);

    Scan m_scan;
    QTimer m_timer;
    QSet<QString> m_running;
    quint64 m_generation = 0; // counts starts and stops: a scan of an earlier one is dropped
    quint64 m_rescans = 0; // a worker's scan that began before a rescan() is dropped
    bool m_scanning = false;
};

} // namespace Corvane
