/*
 * Holds the shared list of captures, looks entries up by id and announces changes with a signal
 * that carries no data, so listeners read recordings() again. Adding a live meeting starts the
 * ticker; removing an entry or moving it to transcribing checks whether the ticker still has work.
 * Each tick works out elapsed times afresh from the start times.
 */
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"

#include <algorithm>

namespace Corvane {

ActiveRecordingsCoordinator::ActiveRecordingsCoordinator(QObject *parent)
    : QObject(parent)
{
    m_ticker.setInterval(1000);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] { tickMeetingElapsed(QDateTime::currentDateTimeUtc()); });
}

void ActiveRecordingsCoordinator::setRecordings(const QList<ActiveRecordingDescriptor> &recordings)
{
    if (recordings == m_recordings)
        return;
    m_recordings = recordings;
    Q_EMIT recordingsChanged();
}

void ActiveRecordingsCoordinator::add(const ActiveRecordingDescriptor &descriptor)
{
    // Appending keeps the list oldest first only if captures are added in the order they started.
    // Ids are not checked for duplicates: remove() would drop all entries with the id, the other
    // lookups change only the first.
    m_recordings.append(descriptor);
    Q_EMIT recordingsChanged();
    // Calling start() on a running QTimer restarts its interval, so a meeting added 700 ms into a
    // second would put the next tick off for the others.
    if (descriptor.isLiveMeeting() && !m_ticker.isActive())
        m_ticker.start();
}

void ActiveRecordingsCoordinator::remove(const QUuid &id)
{
    m_recordings.removeIf([&id](const ActiveRecordingDescriptor &descriptor) { return descriptor.id == id; });
    Q_EMIT recordingsChanged();
    stopTickerIfIdle();
}

void ActiveRecordingsCoordinator::markTranscribing(const QUuid &id, std::optional<double> progress)
{
    const auto it = std::find_if(m_recordings.begin(), m_recordings.end(),
                                 [&id](const ActiveRecordingDescriptor &descriptor) { return descriptor.id == id; });
    if (it != m_recordings.end()) {
        it->state = ActiveRecordingDescriptor::State::transcribing(progress);
        Q_EMIT recordingsChanged();
    }
    // A transcribing meeting is no longer live, so this may have been the last one that needed the
    // ticker.
    stopTickerIfIdle();
}

void ActiveRecordingsCoordinator::updateTranscribingProgress(const QUuid &id, std::optional<double> progress)
{
    const auto it = std::find_if(m_recordings.begin(), m_recordings.end(),
                                 [&id](const ActiveRecordingDescriptor &descriptor) { return descriptor.id == id; });
    if (it == m_recordings.end())
        return;
    // Progress never turns a running capture into a transcribing one.
    if (it->state.kind == ActiveRecordingDescriptor::State::Kind::transcribing)
        it->state.progress = progress;
    Q_EMIT recordingsChanged();
}

void ActiveRecordingsCoordinator::update(const QUuid &id,
                                         const std::function<void(ActiveRecordingDescriptor &)> &change)
{
    // The change is made on a copy, so that setRecordings() can compare it with the old list;
    // edited in place, the two would be equal and no signal would go out. The copy then replaces
    // the whole list, so `change` must not call this object's writers: an entry added there would
    // be lost.
    QList<ActiveRecordingDescriptor> recordings = m_recordings;
    const auto it = std::find_if(recordings.begin(), recordings.end(),
                                 [&id](const ActiveRecordingDescriptor &descriptor) { return descriptor.id == id; });
    if (it == recordings.end())
        return;
    change(*it);
    setRecordings(recordings);
}

bool ActiveRecordingsCoordinator::hasActiveMeetings() const
{
    // Counts meetings in any state, so this can be true for one being transcribed while the ticker
    // is stopped.
    return std::any_of(m_recordings.begin(), m_recordings.end(), [](const ActiveRecordingDescriptor &descriptor) {
        return descriptor.mode == ActiveRecordingDescriptor::Mode::meeting;
    });
}

QList<ActiveRecordingDescriptor> ActiveRecordingsCoordinator::activeMeetings() const
{
    QList<ActiveRecordingDescriptor> meetings;
    for (const auto &descriptor : m_recordings) {
        if (descriptor.mode == ActiveRecordingDescriptor::Mode::meeting)
            meetings.append(descriptor);
    }
    return meetings;
}

void ActiveRecordingsCoordinator::tickMeetingElapsed(const QDateTime &now)
{
    for (auto &descriptor : m_recordings) {
        if (!descriptor.isLiveMeeting())
            continue;
        // Taken from the start time rather than added up, so a late or missed tick corrects itself
        // at the next: a start at 12:00:00 and a tick at 12:01:05.5 give 65.5. A clock set back
        // before the start would give a negative value, hence the floor of 0.
        const double seconds = double(descriptor.startedAt.msecsTo(now)) / 1000.0;
        descriptor.elapsedSeconds = std::max(0.0, seconds);
        Q_EMIT recordingsChanged();
    }
}

void ActiveRecordingsCoordinator::stopTickerIfIdle()
{
    const bool anyLive = std::any_of(
        m_recordings.begin(), m_recordings.end(),
        [](const ActiveRecordingDescriptor &descriptor) { return descriptor.isLiveMeeting(); });
    if (!anyLive)
        m_ticker.stop();
}

} // namespace Corvane

#include "moc_ActiveRecordingsCoordinator.cpp"
