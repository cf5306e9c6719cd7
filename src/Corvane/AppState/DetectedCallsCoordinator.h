#pragma once

// The calls offered for recording, in order of first detection, at most one
// per id (a new detection of a listed id replaces it in place and starts its
// two-hour lifetime again). While calls are listed a sweeper runs every 60 s
// and drops those detected two hours ago or longer; it stops once the list is
// empty, and with the coordinator. detectedCallsChanged() fires for every
// change and never for writing an equal list. The start-up sequence installs
// onStartCapture. Main thread.

#include "Corvane/AppState/DetectedCall.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Corvane {

class DetectedCallsCoordinator : public QObject
{
    Q_OBJECT

public:
    static constexpr double staleAfterSeconds = 7200;
    static constexpr std::chrono::seconds sweepInterval{60};

    explicit DetectedCallsCoordinator(QObject *parent = nullptr);

    const QList<DetectedCall> &detectedCalls() const { return m_calls; }
    void setDetectedCalls(const QList<DetectedCall> &calls);

    void add(const DetectedCall &call);
    void remove(const QString &id);
    void removeAll();
    bool isSweeping() const { return m_sweeper.isActive(); }

    // Starts capturing a call; none until start-up installs it.
    std::function<void(const DetectedCall &)> onStartCapture;

    // One sweep at `now` (the sweeper passes the current time).
    void sweep(const QDateTime &now);

Q_SIGNALS:
    void detectedCallsChanged();

private:
    void stopSweeperIfIdle();

    QList<DetectedCall> m_calls;
    QTimer m_sweeper;
};

} // namespace Corvane
