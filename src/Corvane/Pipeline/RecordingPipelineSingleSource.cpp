// The single-source entries of RecordingPipeline: voice memos and single
// files, and one application's audio.

#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Platform/TextFormat.h"
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Pipeline/StoredRecordingCompletion.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"
#include "Transcription/TranscriptionEngine.h"

namespace Corvane {

// Passes the request to runSingleSource with the voiceMemo entry name. The guard is applied there,
// with the text given here, so it must not be applied here too.
QCoro::Task<std::shared_ptr<Transcript>> RecordingPipeline::transcribeVoiceMemo(VoiceMemoRequest request)
{
    // Of the request's source only imported is kept; any other value is stored as microphone. The
    // choice matters later, because it decides whether a voice may be named as the user's.
    auto run = runSingleSource(std::move(request.audioURL), std::move(request.title), std::move(request.engine),
                               request.engineID.value_or(QStringLiteral("local-whisper")), request.hint,
                               std::move(request.existingRecording),
                               request.source == RecordingSource::imported ? RecordingSource::imported
                                                                           : RecordingSource::microphone,
                               QStringLiteral("voiceMemo"),
                               QStringLiteral("Pipeline already in flight (voiceMemo entry); ignoring re-entry."),
                               std::move(request.language), std::move(request.beforeSave));
    co_return co_await std::move(run);
}

// Passes no engine, so one is selected on every run, and no hint, so speakers are separated by
// diarization and not attributed to a single person.
QCoro::Task<std::shared_ptr<Transcript>> RecordingPipeline::transcribeSystemAudio(SystemAudioRequest request)
{
    auto run = runSingleSource(std::move(request.audioURL), std::move(request.title), nullptr,
                               QStringLiteral("local-whisper"), std::nullopt, std::move(request.existingRecording),
                               RecordingSource::systemAudio,
                               QStringLiteral("systemAudio"),
                               QStringLiteral("Pipeline already in flight (systemAudio entry); ignoring re-entry."),
                               std::move(request.language));
    co_return co_await std::move(run);
}

// The shared run behind both entries: guard, import check, engine, prompt, transcription, then
// persistSingleSource. The entry name goes to engine selection, while the source steers the import
// check, the log wording and the stored row.
QCoro::Task<std::shared_ptr<Transcript>> RecordingPipeline::runSingleSource(
    QUrl audioURL, QString title, std::shared_ptr<TranscriptionEngine> engine, QString engineID,
    std::optional<DiarizationHint> hint, std::shared_ptr<Recording> existingRecording, RecordingSource source,
    QString entry, QString reentryText, std::optional<QString> language, VoiceMemoRequestBeforeSave beforeSave)
{
    if (!passReentryGuard(reentryText))
        co_return std::shared_ptr<Transcript>();
    setStatus(PipelineStatus::transcribing(0));
    // Checked before an engine is selected, so a refused file ends the run without that work. The
    // status is already transcribing by then, which keeps other entries out while the check is
    // suspended.
    auto checking = passImportCheck(audioURL, source);
    if (!co_await std::move(checking))
        co_return std::shared_ptr<Transcript>();
    if (!engine) {
        auto selection = selectEngine(entry, QStringLiteral("Engine selection failed: "));
        engine = co_await std::move(selection);
        if (!engine)
            co_return std::shared_ptr<Transcript>();
    }
    const QString chosenLanguage = resolveLanguage(language);
    // The prompt must be in place before readTranscription starts the engine, and it uses the same
    // resolved language as the transcription.
    co_await applyVocabularyPrompt(*engine, chosenLanguage);
    auto reading = readTranscription(engine, audioURL, chosenLanguage);
    const EventLoopOutcome outcome = co_await std::move(reading);
    if (outcome.failure) {
        // The source changes only the log line; fail gets the same message either way.
        if (source == RecordingSource::systemAudio)
            m_log.error(u"System audio transcription failed: %1", pub(*outcome.failure));
        else
            m_log.error(u"Voice Memo transcription failed: %1", pub(*outcome.failure));
        fail(*outcome.failure);
        co_return std::shared_ptr<Transcript>();
    }
    if (!outcome.result) {
        const QString message = QStringLiteral("Transcription stream ended without a terminal event");
        m_log.error(u"%1", pub(message));
        fail(message);
        co_return std::shared_ptr<Transcript>();
    }
    auto persist = persistSingleSource(*outcome.result, audioURL, title, engineID, hint, existingRecording, source,
                                       std::move(beforeSave));
    co_return co_await std::move(persist);
}

// Attributes speakers, then stores transcript, segments and recording in one transaction. Null
// means the commit failed; in that case neither the report nor the hooks run.
QCoro::Task<std::shared_ptr<Transcript>> RecordingPipeline::persistSingleSource(
    TranscriptionResultDTO result, QUrl audioURL, QString title, QString engineID, std::optional<DiarizationHint> hint,
    std::shared_ptr<Recording> existingRecording, RecordingSource source, VoiceMemoRequestBeforeSave beforeSave)
{
    BuiltTranscript built = buildTranscript(result, engineID);
    PersistTransaction transaction(m_services.modelContext);

    // A missing hint compares unequal to single and so leads to diarization. Only an explicit
    // single skips the engine and gives every segment one speaker.
    if (hint == DiarizationHint::single) {
        m_speakers.attributeSingleSpeaker(built.segments, transaction);
    } else {
        // The entry decides whether You detection applies: a microphone recording maps to
        // voiceMemo, where it can, while appAudio and importedFile never name a voice as the
        // user's.
        const DiarizationEntry entry = source == RecordingSource::systemAudio ? DiarizationEntry::appAudio
            : source == RecordingSource::imported                             ? DiarizationEntry::importedFile
                                                                              : DiarizationEntry::voiceMemo;
        auto diarization = m_speakers.diarize(audioURL, built.segments, {}, entry, transaction);
        co_await std::move(diarization);
    }

    const double duration = recordingDuration(result, probeDuration(audioURL));
    QString runTitle = title.trimmed();
    if (runTitle.isEmpty())
        runTitle = defaultRecordingTitle(built.createdAt);

    std::shared_ptr<Recording> recording = existingRecording;
    // A stored row is completed in place and is not inserted again. A new one needs its link to
    // the transcript, its audio bookmark and an insert of its own.
    if (recording) {
        completeStoredRecording(recording, transaction, built.transcript, duration, runTitle, audioURL);
    } else {
        recording = Recording::make(QUuid::createUuid(), built.createdAt, duration, std::nullopt, source, runTitle);
        built.transcript->setRecording(recording);
        recording->setAudioFileURL(RecordingBookmark::makeBookmark(audioURL));
        transaction.insert(recording);
    }
    transaction.insert(built.transcript);
    for (const auto &segment : built.segments)
        transaction.insert(segment);
    // The callback runs once the recording, transcript and segments are in the transaction but
    // before the commit, so whatever it adds to the transaction is part of the same save. It gets
    // the recording in its filled state, whether new or existing.
    if (beforeSave)
        beforeSave(recording, transaction);
    if (!commitRun(transaction, source, u"Save failed: "))
        co_return std::shared_ptr<Transcript>();

    setStatus(PipelineStatus::completed());
    m_log.info(u"Single-source pipeline completed (source=%1): persisted transcript %2.", pub(rawValue(source)),
               pub(uuidText(built.transcript->id())));
    // Reached only after a successful commit, so a run whose save failed is not reported as
    // completed.
    reportCompleted(result, duration, source);

    // The hooks get the model context as a pointer and work on saved objects. The co_await below
    // holds back the return until they are done, and the chain must be set because it is used
    // unchecked.
    PostTranscribeContext context{built.transcript, recording, &m_services.modelContext, QString(), std::nullopt};
    auto hooks = m_services.postTranscribeChain->run(std::move(context));
    co_await std::move(hooks);
    co_return built.transcript;
}

} // namespace Corvane
