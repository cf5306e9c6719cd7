// Review of a finished memo: discard, defer to the queue, playback.

#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Corvane/VoiceMemos/VoiceMemoFormat.h"
#include "Corvane/VoiceMemos/VoiceMemoStoredRecord.h"
#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Take.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/CorvaneError.h"
#include "Recording/Playback/PlaybackControlling.h"
#include "Recording/RecordingBookmark.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace Corvane {

// Handles a memo once it is Ready: discarding it, leaving it stored for later transcription, and
// playing it back; insertMarks turns pending marks into rows tied to their recording.
// confirmDiscard and transcribeLater both deal with the store first and call resetToNewMemo only
// if that worked, so a failure leaves the memo, its marks and the Ready state in place. The player
// is created on the first play, shared through m_playback, and must be torn down before the flow
// moves to another memo.
void VoiceMemoFlow::insertMarks(PersistTransaction &transaction, const std::shared_ptr<Recording> &recording,
                                const std::vector<PendingTake> &takes, const std::vector<PendingMarker> &markers,
                                const std::vector<PendingNote> &notes)
{
    for (const PendingTake &take : takes) {
        auto row = Take::make(take.id, take.index, take.startOffsetSeconds, 0.0);
        transaction.insert(row);
        row->setRecording(recording);
    }
    for (const PendingMarker &marker : markers) {
        // A marker without a label is stored with an empty string.
        auto row = Marker::make(marker.id, marker.timecodeSeconds, marker.label.value_or(QString()));
        transaction.insert(row);
        row->setRecording(recording);
    }
    for (const PendingNote &note : notes) {
        auto row = Note::make(note.id, note.timecodeSeconds, note.body, std::nullopt);
        transaction.insert(row);
        row->setRecording(recording);
    }
}

void VoiceMemoFlow::clearPendingMarks()
{
    // Only the lists in memory are emptied; rows already stored are not touched.
    m_pendingTakes.clear();
    m_pendingMarkers.clear();
    m_pendingNotes.clear();
    Q_EMIT marksChanged();
}

void VoiceMemoFlow::discard()
{
    if (!std::holds_alternative<VoiceMemoState::Ready>(m_state)) {
        m_log.debug(u"discard() ignored — not in .ready state");
        return;
    }
    // Nothing is removed yet: this only raises the question, and confirmDiscard does the work.
    setDiscardConfirmationVisible(true);
}

void VoiceMemoFlow::confirmDiscard()
{
    const auto *ready = std::get_if<VoiceMemoState::Ready>(&m_state);
    if (!ready) {
        m_log.debug(u"confirmDiscard() ignored — not in .ready state");
        // The question is taken down even when there is nothing left to discard, or it would stay
        // on screen after the state had moved on.
        setDiscardConfirmationVisible(false);
        return;
    }
    // The address is copied because `ready` points into m_state and dangles once the state is
    // replaced.
    const QUrl url = ready->audioURL;
    // The player goes before the file it reads is removed. If the discard then fails,
    // togglePlayback builds a new one, starting from position 0.
    tearDownPlayback();
    // The row goes first: a row that cannot be deleted keeps its audio.
    if (m_record && !m_record->remove()) {
        m_log.error(u"Voice Memo discard failed — the memo and its audio are kept");
        setDiscardConfirmationVisible(false);
        return;
    }
    m_record.reset();
    QFile file(url.toLocalFile());
    // A failed removal is only logged. The row is already gone by now, so the memo leaves the
    // booth either way.
    if (file.remove())
        m_log.info(u"Voice Memo discarded — removed %1", priv(url.fileName()));
    else
        m_log.error(u"Voice Memo discard removeItem failed: %1", pub(file.errorString()));
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("voice_memo_discarded"));
    resetToNewMemo();
    setDiscardConfirmationVisible(false);
}

void VoiceMemoFlow::transcribeLater()
{
    const auto *ready = std::get_if<VoiceMemoState::Ready>(&m_state);
    if (!ready) {
        m_log.debug(u"transcribeLater() ignored — not in .ready state");
        return;
    }
    // The memo has been in the store since its start: it takes its final
    // title and length, and any mark a failed save left out.
    if (!m_record)
        m_record = std::make_unique<VoiceMemoStoredRecord>(m_services.modelContext, ready->recordingID,
                                                           m_recordingName, ready->audioURL);
    // On failure m_record, the pending marks and the Ready state all stay, so calling
    // transcribeLater again retries the save with the same marks.
    if (!saveRecord(ready->audioURL)) {
        m_log.error(u"Voice Memo transcribeLater save failed");
        if (m_services.errorAnalytics)
            m_services.errorAnalytics->record(
                {ErrorDomain::storage, ErrorKind::storageWriteFailed, 0, false, true, std::nullopt});
        m_lastTranscriptionError = VoiceMemoTranscriptionError::deferFailed;
        Q_EMIT transcriptionChanged();
        return;
    }
    // The counts are logged before resetToNewMemo empties the lists; afterwards they would all be
    // 0.
    m_log.info(u"Voice Memo deferred to Queue — id=%1, takes=%2 markers=%3 notes=%4",
               pub(ready->recordingID.toString(QUuid::WithoutBraces)), pub(qint64(m_pendingTakes.size())),
               pub(qint64(m_pendingMarkers.size())), pub(qint64(m_pendingNotes.size())));
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("voice_memo_deferred"),
                                      {{QStringLiteral("elapsed_seconds"), qint64(std::floor(m_elapsedSeconds))}});
    // Only the error of an earlier failed deferral is cleared; any other transcription error is
    // left standing.
    if (m_lastTranscriptionError == VoiceMemoTranscriptionError::deferFailed) {
        m_lastTranscriptionError.reset();
        Q_EMIT transcriptionChanged();
    }
    tearDownPlayback();
    // Lets go of the record without calling remove(), unlike confirmDiscard, so the stored memo
    // stays.
    m_record.reset();
    resetToNewMemo();
    // Set last, so whoever reacts to the change finds the booth already reset.
    assign(m_didDeferToQueue, true, &VoiceMemoFlow::didDeferToQueueChanged);
}

void VoiceMemoFlow::resetToNewMemo()
{
    // m_record and m_playback are not touched here: callers must have released both first, as
    // confirmDiscard and transcribeLater do.
    setRecordingName(QString());
    m_takes.clear();
    Q_EMIT takesChanged();
    clearBoothOverlays();
    clearPendingMarks();
    clearLiveTranscript();
    // The state changes after everything else is cleared, so listeners to New do not see the old
    // memo's takes or marks.
    setState(VoiceMemoState::New{});
}

// ---- playback ----------------------------------------------------------------

void VoiceMemoFlow::tearDownPlayback()
{
    if (m_playback) {
        m_playback->stop();
        m_playback.reset();
    }
    // Both fields are set directly so that one signal covers them. The chosen speed is kept for
    // the next memo.
    m_isPlaying = false;
    m_playbackPosition = 0;
    Q_EMIT playbackChanged();
}

PlaybackControlling *VoiceMemoFlow::ensurePlaybackController(const QUrl &audioURL)
{
    // An existing player is returned without comparing audioURL, so without tearDownPlayback in
    // between, a new memo would play the old one's audio.
    if (m_playback)
        return m_playback.get();
    m_playback = m_services.makePlayback ? m_services.makePlayback(audioURL) : nullptr;
    if (!m_playback)
        return nullptr;
    // The callbacks hold a QPointer rather than `this`, so a call that arrives after the flow is
    // gone does nothing.
    QPointer<VoiceMemoFlow> self(this);
    m_playback->onTick = [self](double fraction) {
        if (!self)
            return;
        // Each whole second the playhead passes is told once, not every tick.
        const double seconds = self->m_playback ? self->m_playback->duration() : 0.0;
        const auto second = [seconds](double at) { return std::floor(at * seconds); };
        // Compared before the position is updated below. With a 10 s memo, going from 0.19 to 0.21
        // crosses from second 1 to 2 and is logged; 0.21 to 0.24 is not. A duration of 0 logs
        // nothing.
        if (seconds > 0 && second(fraction) > second(self->m_playbackPosition))
            self->m_playbackLog.debug(u"Playhead (voiceMemo) at %1 s", pub(qint64(second(fraction))));
        self->assign(self->m_playbackPosition, fraction, &VoiceMemoFlow::playbackChanged);
    };
    m_playback->onPlaybackEnded = [self] {
        if (!self)
            return;
        self->m_playbackLog.info(u"Playback (voiceMemo) reached the end");
        self->assign(self->m_isPlaying, false, &VoiceMemoFlow::playbackChanged);
    };
    return m_playback.get();
}

void VoiceMemoFlow::togglePlayback()
{
    if (m_isPlaying) {
        if (m_playback)
            m_playback->pause();
        assign(m_isPlaying, false, &VoiceMemoFlow::playbackChanged);
        m_playbackLog.info(u"Toggle playback (voiceMemo) → paused");
        return;
    }
    const auto *ready = std::get_if<VoiceMemoState::Ready>(&m_state);
    if (!ready) {
        m_playbackLog.debug(u"togglePlayback (voiceMemo) ignored — not in .ready state");
        return;
    }
    PlaybackControlling *player = ensurePlaybackController(ready->audioURL);
    if (!player) {
        m_playbackLog.error(u"togglePlayback (voiceMemo): no player was given for this memo");
        return;
    }
    // Position and speed are handed over on each play, so a seek or speed change made before any
    // player existed still counts. m_isPlaying turns true only if the player accepts.
    if (player->play(m_playbackPosition, m_playbackSpeed)) {
        assign(m_isPlaying, true, &VoiceMemoFlow::playbackChanged);
        m_playbackLog.info(u"Toggle playback (voiceMemo) → playing");
    } else {
        m_playbackLog.error(u"togglePlayback (voiceMemo): the player could not play %1", priv(ready->audioURL.fileName()));
    }
}

void VoiceMemoFlow::seek(double fraction)
{
    // NaN is caught first because std::clamp would let it through: its comparisons with NaN are
    // all false. Other values are held to the range, so 1.3 becomes 1.0 and -0.2 becomes 0.0.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    assign(m_playbackPosition, clamped, &VoiceMemoFlow::playbackChanged);
    // No player is created just to seek; the stored position is used at the next play.
    if (m_playback)
        m_playback->seek(clamped);
    m_playbackLog.info(u"Seek (voiceMemo) → %1", pub(QString::number(clamped, 'f', 3)));
}

void VoiceMemoFlow::setPlaybackSpeed(double rate)
{
    // The snapped rate, not the requested one, is stored, shown and given to the player.
    const double speed = VoiceMemoFormat::snapSpeed(rate);
    assign(m_playbackSpeed, speed, &VoiceMemoFlow::playbackChanged);
    if (m_playback)
        m_playback->setRate(speed);
    m_playbackLog.info(u"Playback speed (voiceMemo) → %1×", pub(QString::number(speed, 'f', 2)));
}

} // namespace Corvane
