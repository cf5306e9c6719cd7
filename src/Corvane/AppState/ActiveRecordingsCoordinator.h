#pragma once

// The captures in progress or being transcribed, oldest first, for every
// screen that shows them. While any meeting is recording or paused a
// once-a-second ticker keeps its elapsed time current (wall time since it
// started, pauses included, never negative); the ticker stops once no such
// meeting is left, and with the coordinator. Writers: the meeting loop, the
// voice-memo and app-audio flows; the start-up sequence installs the stop
// handler. recordingsChanged() fires for every change of the list, and not
// when an equal list is written. Main thread.

#include "Corvane/AppState/ActiveRecordingDescriptor.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace Corvane {

class ActiveRecordingsCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit ActiveRecordingsCoordinator(QObject *parent = nullptr);

    const QList<ActiveRecordingDescriptor> &recordings() const { return m_recordings; }
    void setRecordings(const QList<ActiveRecordingDescriptor> &recordings);

    void add(const ActiveRecordingDescriptor &descriptor);
    void remove(const QUuid &id);
    void markTranscribing(const QUuid &id, std::optional<double> progress);
    void updateTranscribingProgress(const QUuid &id, std::optional<double> progress);
    // Applies `change` to the recording `id` (nothing when it is gone), for
    // what only its writer knows, such as a memo's elapsed time without pauses.
    void update(const QUuid &id, const std::function<void(ActiveRecordingDescriptor &)> &change);

    bool hasActiveMeetings() const;
    QList<ActiveRecordingDescriptor> activeMeetings() const;
    bool isTicking() const { return m_ticker.isActive(); }

    // Stops the current meeting capture; none until start-up installs it.
    std::function<void()> onStopMeeting;

    // One tick of the elapsed-time ticker at `now` (the ticker passes the
    // current wall-clock time).
    void tickMeetingElapsed(const QDateTime &now);

Q_SIGNALS:
    void recordingsChanged();

private:
    void stopTickerIfIdle();

    QList<ActiveRecordingDescriptor> m_recordings;
    QTimer m_ticker;
};

} // namespace Corvane
