/*
 * Keeps the list of calls and its sweep timer in step. Filling the list starts the timer, and each
 * path that can empty it stops the timer again. Listeners are notified after the list has been
 * updated, so a slot reads the new state.
 */
#include "Corvane/AppState/DetectedCallsCoordinator.h"

#include <algorithm>

namespace Corvane {

DetectedCallsCoordinator::DetectedCallsCoordinator(QObject *parent)
    : QObject(parent)
{
    m_sweeper.setInterval(sweepInterval);
    connect(&m_sweeper, &QTimer::timeout, this, [this] { sweep(QDateTime::currentDateTimeUtc()); });
}

void DetectedCallsCoordinator::setDetectedCalls(const QList<DetectedCall> &calls)
{
    if (calls == m_calls)
        return;
    m_calls = calls;
    Q_EMIT detectedCallsChanged();
    if (m_calls.isEmpty())
        stopSweeperIfIdle();
    else if (!m_sweeper.isActive())
        m_sweeper.start();
}

void DetectedCallsCoordinator::add(const DetectedCall &call)
{
    const auto it = std::find_if(m_calls.begin(), m_calls.end(),
                                 [&call](const DetectedCall &listed) { return listed.id == call.id; });
    if (it != m_calls.end())
        *it = call;
    else
        m_calls.append(call);
    Q_EMIT detectedCallsChanged();
    // A running timer is left alone: start() would begin its interval anew, and detections
    // arriving less than 60 s apart could hold the sweep off indefinitely.
    if (!m_sweeper.isActive())
        m_sweeper.start();
}

void DetectedCallsCoordinator::remove(const QString &id)
{
    if (m_calls.removeIf([&id](const DetectedCall &call) { return call.id == id; }) > 0)
        Q_EMIT detectedCallsChanged();
    stopSweeperIfIdle();
}

void DetectedCallsCoordinator::removeAll()
{
    if (m_calls.isEmpty())
        return;
    m_calls.clear();
    Q_EMIT detectedCallsChanged();
    stopSweeperIfIdle();
}

void DetectedCallsCoordinator::sweep(const QDateTime &now)
{
    const auto removed = m_calls.removeIf([&now](const DetectedCall &call) {
        // For a call detected at 10:00:00, a sweep at 11:59:59 gives 7199 and keeps it; one at
        // 12:00:00 gives 7200 and drops it.
        return double(call.detectedAt.msecsTo(now)) / 1000.0 >= staleAfterSeconds;
    });
    if (removed > 0)
        Q_EMIT detectedCallsChanged();
    stopSweeperIfIdle();
}

void DetectedCallsCoordinator::stopSweeperIfIdle()
{
    if (m_calls.isEmpty())
        m_sweeper.stop();
}

} // namespace Corvane

#include "moc_DetectedCallsCoordinator.cpp"
