/*
 * Fills an already stored recording row with its transcript, inside a transaction that the caller
 * commits. It copies the five values it may change, registers an undo that writes them back, and
 * then overwrites them.
 */
#include "Corvane/Pipeline/StoredRecordingCompletion.h"

#include "Corvane/Pipeline/PersistTransaction.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Recording/RecordingBookmark.h"

namespace Corvane {

void completeStoredRecording(const std::shared_ptr<Recording> &recording, PersistTransaction &transaction,
                             const std::shared_ptr<Transcript> &transcript, double duration, const QString &title,
                             const QUrl &audioURL)
{
    // Remember what the row held, so a failed save leaves it as it was.
    const bool pending = recording->transcriptionPending();
    const double oldDuration = recording->durationSeconds();
    const QString oldTitle = recording->title();
    const auto oldTranscript = recording->transcript();
    const auto oldBookmark = recording->audioFileURL();
    // Registered before the first setter runs, so no change to the row exists without its undo.
    // The lambda owns copies of the values and shares ownership of the row.
    transaction.onRollback([recording, pending, oldDuration, oldTitle, oldTranscript, oldBookmark] {
        recording->setTranscriptionPending(pending);
        recording->setDurationSeconds(oldDuration);
        recording->setTitle(oldTitle);
        recording->setTranscript(oldTranscript);
        recording->setAudioFileURL(oldBookmark);
    });
    recording->setTranscriptionPending(false);
    recording->setDurationSeconds(duration);
    // A title of only spaces counts as blank. "  Standup " stays as it is, outer spaces included,
    // since trimmed() works on a copy.
    if (recording->title().trimmed().isEmpty())
        recording->setTitle(title);
    recording->setTranscript(transcript);
    transcript->setRecording(recording);
    if (!recording->audioFileURL() && !audioURL.isEmpty())
        recording->setAudioFileURL(RecordingBookmark::makeBookmark(audioURL));
}

} // namespace Corvane
