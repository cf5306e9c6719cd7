/*
 * Stores the text of one dictation as a complete transcript with a single segment. The length
 * comes from the audio file, or from the pending row when the file gives none. The transcript then
 * goes either onto that pending row or onto a new recording, and one commit at the end stores the
 * result.
 */
#include "Corvane/Pipeline/UnpastedDictation.h"

#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Pipeline/StoredRecordingCompletion.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingBookmark.h"

#include <QDateTime>

namespace Corvane {

namespace {

double audioSeconds(const std::optional<QUrl> &audio)
{
    // Zero stands for an unknown length, here and below, and lets the caller look for another
    // source.
    if (!audio || !audio->isLocalFile())
        return 0;
    try {
        AudioDecoder decoder(audio->toLocalFile());
        return std::max(0.0, decoder.durationSeconds());
    } catch (const std::exception &) {
        return 0; // the text is what matters; a length the file cannot give stays 0
    }
}

} // namespace

bool keepUnpastedDictation(ModelContext &context, const UserDefaults &defaults, const QString &text,
                           const std::optional<QUrl> &audio, const std::shared_ptr<Recording> &pending)
{
    static const Logger log = Logger::make(QStringLiteral("Pipeline"));
    if (!defaults.value(PipelineSettings::dictationHistoryEnabled)) {
        log.info(u"Unpasted dictation not kept: the dictation history is off");
        return false;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A null or deleted row, or one from another context, can't be completed in this transaction,
    // so the text then gets a recording of its own.
    const bool completesPending = pending && !pending->isDeleted() && pending->modelContext() == &context;
    double seconds = audioSeconds(audio);
    if (seconds <= 0 && completesPending)
        seconds = pending->durationSeconds(); // the length the recorder reported
    auto transcript = Transcript::make(QUuid::createUuid(), now, QStringLiteral("en"), QString(),
                                       TranscriptStatus::complete);
    // With no known length the segment runs from 0 to 0 and still holds the text.
    auto segment = Segment::make(QUuid::createUuid(), 0.0, seconds, text.trimmed(), false, false, false, nullptr,
                                 nullptr, std::nullopt);
    transcript->setSegments({segment});
    PersistTransaction transaction(context);
    if (completesPending) {
        // The pending row is already in this context, so only the transcript and its segment are
        // inserted.
        transaction.insert(transcript);
        completeStoredRecording(pending, transaction, transcript, seconds, defaultDictationTitle(now.toLocalTime()),
                                audio.value_or(QUrl()));
    } else {
        auto recording = Recording::make(QUuid::createUuid(), now, seconds, std::nullopt, RecordingSource::dictation,
                                         defaultDictationTitle(now.toLocalTime()));
        if (audio)
            recording->setAudioFileURL(RecordingBookmark::makeBookmark(*audio));
        transcript->setRecording(recording);
        transaction.insert(recording);
        transaction.insert(transcript);
    }
    transaction.insert(segment);
    try {
        transaction.commit();
    } catch (const std::exception &error) {
        // The error ends here: the caller sees the same false as when the history is off.
        log.error(u"Unpasted dictation could not be kept: %1", pub(errorDescription(error)));
        return false;
    }
    // Counts the text as passed in: " hi " logs 4 characters while 2 are stored.
    log.info(u"Unpasted dictation kept in the history (%1 chars)", pub(qint64(text.size())));
    return true;
}

} // namespace Corvane
