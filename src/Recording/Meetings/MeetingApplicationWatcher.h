#pragma once

// Tells when applications of the meeting table (meeting clients and the
// watched browsers) start and quit. The desktop posts no such notices, so the
// watcher compares the running set every `interval` (a plain timer: a missed
// tick during suspend only delays the notice). The scan is injected: the
// live one reads /proc through the meeting table.

#include <QObject>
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
    // already) and returns it.
    QSet<QString> start();
    void stop();
    bool isWatching() const { return m_timer.isActive(); }
    // Compares now (also what the timer does).
    void rescan();

Q_SIGNALS:
    void launched(const QString &bundleID);
    void terminated(const QString &bundleID);

private:
    Scan m_scan;
    QTimer m_timer;
    QSet<QString> m_running;
};

} // namespace Corvane
