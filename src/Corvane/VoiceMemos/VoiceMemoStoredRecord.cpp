/*
 * Mirrors one voice memo into the store and remembers which parts have arrived there. Additions
 * flow through storeMissing(), which first makes sure the row exists, then filters out marks whose
 * ids are already recorded and commits the rest. Deletions go straight through the context and
 * save(). The m_stored flag and the id list change only after a successful save, so a failed call
 * can simply be repeated.
 */
#include "Corvane/VoiceMemos/VoiceMemoStoredRecord.h"

#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Models/Marker.h"
#include "Models/Recording.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"

#include <algorithm>
#include <iterator>

namespace Corvane {

namespace {

// Surrounding whitespace is dropped: "  Ideas " is stored as "Ideas", while "   " counts as blank
// and gets the default title. The creation time is kept in UTC, so it is converted first to make
// that title show local time.
QString storedTitle(const QString &title, const QDateTime &createdAt)
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? defaultRecordingTitle(createdAt.toLocalTime()) : trimmed;
}

} // namespace

VoiceMemoStoredRecord::VoiceMemoStoredRecord(ModelContext &context, const QUuid &recordingID, const QString &title,
                                             const std::optional<QUrl> &audioURL)
    : m_context(context)
    , m_log(Logger::make(QStringLiteral("VoiceMemoFlowViewModel")))
{
    const QDateTime createdAt = QDateTime::currentDateTimeUtc();
    m_recording = Recording::make(recordingID, createdAt, 0.0, std::nullopt, RecordingSource::microphone,
                                  storedTitle(title, createdAt));
    m_recording->setTranscriptionPending(true);
    if (audioURL)
        m_recording->setAudioFileURL(RecordingBookmark::makeBookmark(*audioURL));
    PersistTransaction transaction(m_context);
    transaction.insert(m_recording);
    try {
        // A failure here does not escape the constructor. m_recording stays a usable object and
        // m_stored stays false, which is what makes storeMissing() insert the same object again
        // later.
        transaction.commit();
        m_stored = true;
        m_log.info(u"Voice Memo stored as pending from its start — id=%1",
                   pub(recordingID.toString(QUuid::WithoutBraces)));
    } catch (const std::exception &error) {
        m_log.error(u"Voice Memo could not be stored at its start: %1", pub(errorDescription(error)));
    }
}

// Takes, markers and notes share one id list, so an id counts as held whichever kind of mark it
// belongs to.
bool VoiceMemoStoredRecord::holds(const QUuid &id) const
{
    return std::find(m_savedMarks.begin(), m_savedMarks.end(), id) != m_savedMarks.end();
}

bool VoiceMemoStoredRecord::storeMissing(const std::vector<PendingTake> &takes,
                                         const std::vector<PendingMarker> &markers,
                                         const std::vector<PendingNote> &notes)
{
    if (!m_stored) {
        // The row itself never reached the store: try once more.
        PersistTransaction transaction(m_context);
        transaction.insert(m_recording);
        try {
            transaction.commit();
            m_stored = true;
        } catch (const std::exception &error) {
            m_log.error(u"Voice Memo could not be stored: %1", pub(errorDescription(error)));
            return false;
        }
    }
    // With takes A and B passed in and A already saved, only B is inserted. The filter looks at
    // earlier saves alone, so ids within one call must be distinct.
    std::vector<PendingTake> newTakes;
    std::vector<PendingMarker> newMarkers;
    std::vector<PendingNote> newNotes;
    std::copy_if(takes.begin(), takes.end(), std::back_inserter(newTakes), [this](const auto &t) { return !holds(t.id); });
    std::copy_if(markers.begin(), markers.end(), std::back_inserter(newMarkers),
                 [this](const auto &m) { return !holds(m.id); });
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(newNotes), [this](const auto &n) { return !holds(n.id); });
    if (newTakes.empty() && newMarkers.empty() && newNotes.empty())
        return true;
    // The row was committed separately above, so a failure from here on leaves m_stored true and
    // the next attempt goes directly to the marks. The three kinds share one commit and succeed or
    // fail together.
    PersistTransaction transaction(m_context);
    VoiceMemoFlow::insertMarks(transaction, m_recording, newTakes, newMarkers, newNotes);
    try {
        transaction.commit();
    } catch (const std::exception &error) {
        m_log.error(u"Voice Memo marks could not be saved: %1; they are kept for the next save",
                    pub(errorDescription(error)));
        return false;
    }
    // Ids are recorded only after the commit. Recorded earlier, a mark whose save failed would
    // look stored and be skipped by every retry.
    for (const auto &take : newTakes)
        m_savedMarks.push_back(take.id);
    for (const auto &marker : newMarkers)
        m_savedMarks.push_back(marker.id);
    for (const auto &note : newNotes)
        m_savedMarks.push_back(note.id);
    return true;
}

// Passes on this take alone. An earlier take that failed is not picked up here; the caller has to
// hand it to storeMissing() again. An id that is already held returns true without a write.
bool VoiceMemoStoredRecord::addTake(const PendingTake &take)
{
    return storeMissing({take}, {}, {});
}

bool VoiceMemoStoredRecord::addMarker(const PendingMarker &marker)
{
    return storeMissing({}, {marker}, {});
}

bool VoiceMemoStoredRecord::addNote(const PendingNote &note)
{
    return storeMissing({}, {}, {note});
}

bool VoiceMemoStoredRecord::removeMarker(const QUuid &markerID)
{
    // A marker that never reached the store has nothing to delete, so this counts as success.
    if (!holds(markerID))
        return true;
    FetchDescriptor<Marker> byID;
    byID.predicate = Marker::Keys::id == markerID;
    try {
        for (const auto &marker : m_context.fetch(byID))
            m_context.deleteModel(marker);
    } catch (const std::exception &error) {
        m_log.error(u"Voice Memo marker could not be read back: %1", pub(errorDescription(error)));
        return false;
    }
    if (!save("marker removal"))
        return false;
    // The id is forgotten last, because after a failed save the marker is still stored and a
    // repeated call must get past the holds() check.
    m_savedMarks.erase(std::remove(m_savedMarks.begin(), m_savedMarks.end(), markerID), m_savedMarks.end());
    return true;
}

bool VoiceMemoStoredRecord::update(const QString &title, double durationSeconds, const std::optional<QUrl> &audioURL)
{
    // Three empty lists store just the row, which has to exist before its fields can be updated.
    if (!m_stored && !storeMissing({}, {}, {}))
        return false;
    // The fixed creation time, not the current one, feeds the default title, so repeated blank
    // updates yield the same text and can match below.
    const QString newTitle = storedTitle(title, m_recording->createdAt());
    // Without a URL the bookmark already on the row is kept rather than cleared.
    const std::optional<QByteArray> bookmark =
        audioURL ? std::optional(RecordingBookmark::makeBookmark(*audioURL)) : m_recording->audioFileURL();
    if (m_recording->title() == newTitle && m_recording->durationSeconds() == durationSeconds
        && m_recording->audioFileURL() == bookmark)
        return true;
    PersistTransaction transaction(m_context);
    const auto recording = m_recording;
    // The setters below change the live object, so the old values are captured first. If they were
    // not put back after a failed commit, a retry would find the fields already equal and return
    // true with nothing saved.
    transaction.onRollback([recording, oldTitle = recording->title(), oldDuration = recording->durationSeconds(),
                            oldBookmark = recording->audioFileURL()] {
        recording->setTitle(oldTitle);
        recording->setDurationSeconds(oldDuration);
        recording->setAudioFileURL(oldBookmark);
    });
    recording->setTitle(newTitle);
    recording->setDurationSeconds(durationSeconds);
    recording->setAudioFileURL(bookmark);
    try {
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        m_log.error(u"Voice Memo could not be updated: %1", pub(errorDescription(error)));
        return false;
    }
}

bool VoiceMemoStoredRecord::remove()
{
    // A row that was never stored needs no deletion, so discarding it succeeds at once.
    if (!m_stored)
        return true;
    m_context.deleteModel(m_recording);
    if (!save("discard"))
        return false;
    // Reached only when the deletion was saved; until then m_stored stays true so that the discard
    // can be tried again.
    m_stored = false;
    m_savedMarks.clear();
    return true;
}

// Turns a failed context save into a logged false for the two deleting methods. The text in `what`
// becomes part of the log message and is read as Latin-1.
bool VoiceMemoStoredRecord::save(const char *what)
{
    try {
        m_context.saveOrRollBack();
        return true;
    } catch (const std::exception &error) {
        m_log.error(u"Voice Memo %1 could not be saved: %2", pub(QString::fromLatin1(what)),
                    pub(errorDescription(error)));
        return false;
    }
}

} // namespace Corvane
