// The booth's marks: new takes, markers with their undo toast, and notes.

#include "Corvane/VoiceMemos/BoothAnalytics.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Corvane/VoiceMemos/VoiceMemoFormat.h"
#include "Corvane/VoiceMemos/VoiceMemoStoredRecord.h"
#include "Platform/CorvaneError.h"
#include "Recording/AudioRecorder.h"

namespace Corvane {

// Adds takes, markers and notes to a live recording. The recorder is asked first and awaited, and
// the id it returns for a marker or note is the one kept in the pending list and passed to
// m_record when there is one. Takes differ: startNewTake only makes the request, while the row and
// the pending entry are added in onTakeStarted. The flow may be destroyed during a wait, so each
// coroutine checks a QPointer before it touches members again.
QString VoiceMemoFlow::takeOneName() const
{
    //% "Take 01"
    return qtTrId("studio.booth.takeNumber.01");
}

void VoiceMemoFlow::setNoteComposerBody(const QString &body)
{
    // Unchanged text emits nothing, so an editor that writes back the text it was just given does
    // not set off another round of marksChanged.
    if (!m_noteComposer || m_noteComposer->body == body)
        return;
    m_noteComposer->body = body;
    Q_EMIT marksChanged();
}

QCoro::Task<void> VoiceMemoFlow::startNewTake()
{
    if (!isLive()) {
        m_log.debug(u"startNewTake() ignored — recording not live");
        co_return;
    }
    QPointer<VoiceMemoFlow> self(this);
    TakeStart take;
    try {
        auto starting = m_services.recorder->startNewTake();
        take = co_await std::move(starting);
    } catch (const std::exception &error) {
        if (self)
            m_log.error(u"recorder.startNewTake failed: %1", pub(errorDescription(error)));
        co_return;
    }
    // Only analytics are told here. Adding the row as well would show the take twice, because
    // onTakeStarted adds it.
    if (self)
        m_boothAnalytics->takeStarted(take.index, m_elapsedSeconds);
}

void VoiceMemoFlow::onTakeStarted(const RecorderEvent::TakeStarted &take)
{
    if (!isLive())
        return; // a take of some other capture on the shared recorder
    // At most one row may be live: openNoteComposer takes its name from the first live row it
    // finds, so the older ones are cleared before the new one is added.
    for (TakeViewData &row : m_takes)
        row.isLive = false;
    //% "Take %1"
    const QString name = qtTrId("studio.booth.takeNumber.format").arg(take.index, 2, 10, QLatin1Char('0'));
    // The index is padded to two digits in the name: 3 gives "03", 12 stays "12" and 100 keeps its
    // three digits.
    m_takes.push_back(
        TakeViewData{QUuid::createUuid(), name, VoiceMemoFormat::formatElapsed(take.atSeconds), std::nullopt, true});
    Q_EMIT takesChanged();
    m_pendingTakes.push_back(PendingTake{take.id, take.index, take.atSeconds});
    if (m_record)
        m_record->addTake(m_pendingTakes.back());
    Q_EMIT marksChanged();
    // Until new words arrive, the last confirmed stretch moves from the current line to the dim
    // one, so the new take starts with an empty line unless words are still tentative.
    rollLiveTranscript();
}

QCoro::Task<void> VoiceMemoFlow::dropMarker()
{
    if (!isLive()) {
        m_log.debug(u"dropMarker() ignored — recording not live");
        co_return;
    }
    QPointer<VoiceMemoFlow> self(this);
    QUuid id;
    try {
        auto dropping = m_services.recorder->dropMarker(std::nullopt);
        id = co_await std::move(dropping);
    } catch (const std::exception &error) {
        if (self)
            m_log.error(u"recorder.dropMarker failed: %1", pub(errorDescription(error)));
        co_return;
    }
    if (!self)
        co_return;
    // The position is read once the recorder has answered; a note's time is instead fixed when its
    // composer opens.
    const double t = recordedPosition();
    m_pendingMarkers.push_back(PendingMarker{id, t, std::nullopt, now()});
    if (m_record)
        m_record->addMarker(m_pendingMarkers.back());
    // The toast is also what allows undoMarker to act; once it is reset, the marker can no longer
    // be undone there.
    m_markerToast = MarkerToastState{VoiceMemoFormat::formatElapsed(t)};
    m_activeMarkPill = MarkPill::marker;
    Q_EMIT marksChanged();
    m_boothAnalytics->markerDropped(t, false);
    m_log.info(u"Marker dropped at %1s — id=%2", pub(t), pub(id.toString(QUuid::WithoutBraces)));
    scheduleMarkerToastDismiss();
}

void VoiceMemoFlow::scheduleMarkerToastDismiss()
{
    m_markerToastTimer.start(); // restarts: the toast stays 2 s after the latest drop
}

void VoiceMemoFlow::undoMarker()
{
    // One undo per toast: after markers A and B are dropped in quick succession, the first call
    // removes B and resets the toast, so a second call leaves A in place.
    if (!m_markerToast || m_pendingMarkers.empty()) {
        m_log.debug(u"undoMarker() ignored — no pending marker");
        return;
    }
    // This is a copy, not a reference: pop_back destroys the element, and its id, time and drop
    // moment are still needed below.
    const PendingMarker marker = m_pendingMarkers.back();
    m_pendingMarkers.pop_back();
    if (m_record)
        m_record->removeMarker(marker.id);
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(now() - marker.droppedAt).count();
    m_markerToastTimer.stop();
    m_markerToast.reset();
    m_activeMarkPill.reset();
    Q_EMIT marksChanged();
    m_boothAnalytics->markerUndone(marker.timecodeSeconds, ms);
    m_log.info(u"Marker undone after %1ms — id=%2", pub(ms), pub(marker.id.toString(QUuid::WithoutBraces)));
}

void VoiceMemoFlow::openNoteComposer()
{
    if (!isLive()) {
        m_log.debug(u"openNoteComposer() ignored — recording not live");
        return;
    }
    // Opening again would replace the composer and lose the text and time it already holds.
    if (m_noteComposer) {
        m_log.debug(u"openNoteComposer() ignored — composer already open");
        return;
    }
    const double t = recordedPosition();
    // With no live row in m_takes the note is shown under the first take's name.
    QString takeName = takeOneName();
    for (const TakeViewData &row : m_takes) {
        if (row.isLive) {
            takeName = row.displayName;
            break;
        }
    }
    m_noteComposer = NoteComposerState{VoiceMemoFormat::formatElapsed(t), t, takeName, QString()};
    m_activeMarkPill = MarkPill::note;
    Q_EMIT marksChanged();
}

void VoiceMemoFlow::cancelNoteComposer()
{
    if (!m_noteComposer)
        return;
    m_noteComposer.reset();
    m_activeMarkPill.reset();
    Q_EMIT marksChanged();
    m_log.debug(u"Note composer cancelled (Esc)");
}

QCoro::Task<void> VoiceMemoFlow::saveNoteComposer()
{
    if (!m_noteComposer)
        co_return;
    // Time and text are copied before the wait, since cancelNoteComposer can empty m_noteComposer
    // while the recorder is working.
    const double pinned = m_noteComposer->timecodeSeconds;
    const QString body = m_noteComposer->body.trimmed();
    if (body.isEmpty()) {
        m_log.debug(u"saveNoteComposer() — empty body; treating as cancel");
        m_noteComposer.reset();
        m_activeMarkPill.reset();
        Q_EMIT marksChanged();
        co_return;
    }
    QPointer<VoiceMemoFlow> self(this);
    QUuid id;
    try {
        auto attaching = m_services.recorder->attachNote(body);
        id = co_await std::move(attaching);
    } catch (const std::exception &error) {
        if (self)
            m_log.error(u"recorder.attachNote failed: %1", pub(errorDescription(error)));
        co_return; // the composer stays open with its text
    }
    if (!self)
        co_return;
    // The note keeps the time its composer was opened: opened at 12 s and saved at 30 s, it is
    // stored at 12 s.
    m_pendingNotes.push_back(PendingNote{id, pinned, body});
    if (m_record)
        m_record->addNote(m_pendingNotes.back());
    // Analytics get the length of the note, not its words.
    m_boothAnalytics->noteAttached(pinned, body.size());
    m_log.info(u"Note attached at %1s — id=%2", pub(pinned), pub(id.toString(QUuid::WithoutBraces)));
    m_noteComposer.reset();
    m_activeMarkPill.reset();
    Q_EMIT marksChanged();
}

} // namespace Corvane
