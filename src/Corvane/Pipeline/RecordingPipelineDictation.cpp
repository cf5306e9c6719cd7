// The dictation entry of RecordingPipeline: transcribe, keep (or not) by the
// history setting, deliver the text, trim the history.

#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Platform/TextFormat.h"
#include "Corvane/Pipeline/DictationGrammarFix.h"
#include "Corvane/Pipeline/DictationTextCorrector.h"
#include "Corvane/Pipeline/DictationRetentionPolicy.h"
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Pipeline/StoredRecordingCompletion.h"
#include "Integrations/TextDelivery/DictationTextDelivery.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingBookmark.h"
#include "Transcription/TranscriptionEngine.h"

#include <QStringList>

#include <algorithm>

namespace Corvane {

// Runs one dictation from audio to delivered text. An outcome with a null transcript means the run
// was refused or failed before a transcript was ready; once there is one, a delivery problem shows
// only in pasteError. The order matters: the vocabulary prompt precedes transcription, persisting
// precedes delivery, and retention comes last.
QCoro::Task<DictationOutcome> RecordingPipeline::transcribeDictation(DictationRequest request)
{
    if (!passReentryGuard(u"Pipeline already in flight (dictation entry); ignoring re-entry."))
        co_return DictationOutcome{};
    // Nothing suspends between the guard and this status change, so a second entry cannot slip in
    // before the pipeline counts as busy.
    setStatus(PipelineStatus::transcribing(0));

    std::shared_ptr<TranscriptionEngine> engine = request.engine;
    // An engine supplied by the caller bypasses selection. selectEngine is handed the error
    // prefix, so a null engine ends the run here without a further call to fail.
    if (!engine) {
        auto selection = selectEngine(QStringLiteral("dictation"),
                                      QStringLiteral("Dictation engine selection failed: "));
        engine = co_await std::move(selection);
        if (!engine)
            co_return DictationOutcome{};
    }
    const QString language = resolveLanguage(request.language);
    co_await applyVocabularyPrompt(*engine, language);
    auto reading = readTranscription(engine, request.audioURL, language);
    const EventLoopOutcome outcome = co_await std::move(reading);
    if (outcome.failure) {
        m_log.error(u"Dictation transcription failed: %1", pub(*outcome.failure));
        fail(*outcome.failure);
        co_return DictationOutcome{};
    }
    // An outcome can carry a failure, a result or neither. This is the neither case, and the
    // dereference below relies on it being ruled out.
    if (!outcome.result) {
        const QString message = QStringLiteral("Dictation transcription ended without a terminal event");
        m_log.error(u"%1", pub(message));
        fail(message);
        co_return DictationOutcome{};
    }
    // The value_or temporary dies at the end of this statement, before the co_await below.
    // persistDictation takes its arguments by value, so the copy in its coroutine frame stays
    // usable; a reference parameter would dangle.
    auto persist = persistDictation(*outcome.result, request.audioURL, request.title,
                                    request.engineID.value_or(QStringLiteral("local-whisper")),
                                    request.existingRecording);
    const std::shared_ptr<Transcript> transcript = co_await std::move(persist);
    if (!transcript)
        co_return DictationOutcome{};
    // Also reached with the history switched off, because persistDictation then returns its
    // unsaved transcript and not null.
    if (request.onStored)
        request.onStored();

    // The text as spoken: segments in start order (stable for equal starts),
    // typed as a person types them. A segment keeps the space the engine
    // wrote before its first word, so each is trimmed and blank ones left out.
    auto segments = transcript->segments();
    // The auto above makes a separate list, so sorting it does not reorder the transcript's own.
    std::ranges::stable_sort(segments, {}, [](const auto &segment) { return segment->startSeconds(); });
    QStringList pieces;
    for (const auto &segment : segments) {
        const QString words = segment->text().trimmed();
        if (!words.isEmpty())
            pieces.append(words);
    }
    // Segments " Hello", "  " and " there." give "Hello there.". If every segment is blank the
    // text is empty, and it still goes through the steps below.
    QString text = pieces.join(QLatin1Char(' '));
    if (request.grammarFix && request.grammarFix->corrector) {
        // Only the delivered text changes; the stored segments stay verbatim.
        GrammarFixContext context = *request.grammarFix;
        // Only the copied context is filled in; a language set by the caller wins over the one the
        // transcript carries.
        if (context.language.isEmpty())
            context.language = transcript->language();
        auto fixing = grammarFix(text, transcript->id(), std::move(context));
        // grammarFix hands its input back when the correction fails or is refused, so the text can
        // be replaced without a check.
        text = co_await std::move(fixing);
    }

    DictationOutcome result;
    result.transcript = transcript;
    if (!request.deliver) {
        m_log.info(u"Dictation kept in the history; it is delivered nowhere.");
    } else if (!m_services.pasteService) {
        m_log.notice(u"pasteService is nil — dictation transcript persisted but not pasted.");
    } else {
        // Called only when a delivery really follows; the two branches above skip it and leave
        // pasteError as it was constructed.
        if (request.onDelivering)
            request.onDelivering();
        DictationTextDelivery delivery{m_services.accessibilityInserter, m_services.pasteService,
                                       Logger::make(QStringLiteral("DictationTextDelivery"))};
        auto delivering = delivery.deliver(text, request.target, request.pasteMode, request.strategy);
        result.pasteError = co_await std::move(delivering);
    }
    // Runs whatever pasteError says, and with the history off too. The take just stored is a
    // candidate like the others: a lastN policy with a count of 0 selects it as well.
    applyDictationRetention();
    co_return result;
}

// Builds the transcript, attributes speakers, then either rolls everything back or commits it in
// one transaction. The returned transcript is non-null in both cases, since the caller needs its
// text for delivery; null means the save failed.
QCoro::Task<std::shared_ptr<Transcript>> RecordingPipeline::persistDictation(TranscriptionResultDTO result,
                                                                             QUrl audioURL, QString title,
                                                                             QString engineID,
                                                                             std::shared_ptr<Recording> existingRecording)
{
    BuiltTranscript built = buildTranscript(result, engineID);
    PersistTransaction transaction(m_services.modelContext);
    // The transaction is passed by reference and must outlive the diarization task. It does,
    // because it lives in this coroutine's frame and the task is awaited here. No seeds are
    // passed, as a dictation has no separate tracks.
    auto diarization = m_speakers.diarize(audioURL, built.segments, {}, DiarizationEntry::dictation, transaction);
    co_await std::move(diarization);

    const double duration = recordingDuration(result, probeDuration(audioURL));
    QString runTitle = title.trimmed();
    // A title of nothing but spaces counts as missing. The default is made from the transcript's
    // creation time, which a new recording also gets, so the two agree.
    if (runTitle.isEmpty())
        runTitle = defaultDictationTitle(built.createdAt);
    std::shared_ptr<Recording> recording = existingRecording;
    // Only a new recording is filled in here. An existing one is not modified until the history
    // check below has passed, which is why the rollback there has nothing of it to restore.
    if (!recording) {
        recording = Recording::make(QUuid::createUuid(), built.createdAt, duration, std::nullopt,
                                    RecordingSource::dictation, runTitle);
        built.transcript->setRecording(recording);
        recording->setAudioFileURL(RecordingBookmark::makeBookmark(audioURL));
    }

    if (!m_services.defaults.value(PipelineSettings::dictationHistoryEnabled)) {
        // Nothing of this dictation is kept; speakers diarization made go too.
        // A stored row (a take recovered once the history was switched off)
        // stays as it was.
        transaction.rollback();
        setStatus(PipelineStatus::completed());
        m_log.info(u"Dictation pipeline completed; history disabled — skipping persistence.");
        co_return built.transcript;
    }

    if (existingRecording)
        completeStoredRecording(existingRecording, transaction, built.transcript, duration, runTitle, audioURL);
    else
        transaction.insert(recording);
    transaction.insert(built.transcript);
    for (const auto &segment : built.segments)
        transaction.insert(segment);
    // Null tells transcribeDictation to stop, so text whose save failed is not delivered.
    if (!commitRun(transaction, RecordingSource::dictation, u"Dictation save failed: "))
        co_return std::shared_ptr<Transcript>();

    // The completed status and the report follow the commit, so a failed save cannot be announced
    // as a finished run.
    setStatus(PipelineStatus::completed());
    m_log.info(u"Dictation pipeline completed: persisted transcript %1.", pub(uuidText(built.transcript->id())));
    reportCompleted(result, duration, RecordingSource::dictation);
    co_return built.transcript;
}

// Asks the corrector for a fixed version and returns it only if it passes acceptCorrection;
// otherwise the input comes back unchanged. Errors derived from std::exception are absorbed here,
// so a broken corrector costs the correction and not the dictation. The transcript id serves the
// log alone.
QCoro::Task<QString> RecordingPipeline::grammarFix(QString text, QUuid transcriptID, GrammarFixContext context)
{
    QString answer;
    QString failure;
    try {
        auto request = context.corrector->correct(DictationGrammarFix::instructions(), text, context.language);
        answer = co_await std::move(request);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Tests for null and not for empty: an exception with an empty message gives an empty but
    // non-null string and must still count as a failure.
    if (!failure.isNull()) {
        m_log.error(u"Grammar-fix failed; falling back to verbatim: %1", pub(failure));
        co_return text;
    }
    const auto accepted = DictationGrammarFix::acceptCorrection(text, answer);
    if (!accepted) {
        m_log.notice(u"Grammar-fix answer for %1 is empty or not a correction; falling back to verbatim.",
                     pub(uuidText(transcriptID)));
        co_return text;
    }
    co_return *accepted;
}

// Soft-deletes the dictations that the stored policy no longer keeps, by setting deletedAt. Errors
// are logged and leave the pipeline status alone, because the dictation itself has already
// finished.
void RecordingPipeline::applyDictationRetention()
{
    // A stored value that is no policy (a hand edit, a damaged file) deletes
    // nothing: guessing a policy for it could only lose dictations.
    const QString stored = m_services.defaults.value(PipelineSettings::dictationRetentionPolicy);
    // Separates a setting never written, which may fall back to the standard policy, from one
    // written but unreadable, which stops the pass.
    const bool absent = !m_services.defaults.contains(PipelineSettings::dictationRetentionPolicy);
    const std::optional<DictationRetentionPolicy> parsed = DictationRetentionPolicy::fromStorageString(stored);
    if (!absent && !parsed) {
        m_log.error(u"Dictation retention setting \"%1\" is not a policy; nothing is deleted until one is chosen",
                    priv(stored.left(64)));
        return;
    }
    const DictationRetentionPolicy policy = parsed.value_or(DictationRetentionPolicy::standard());
    std::vector<std::shared_ptr<Recording>> recordings;
    try {
        FetchDescriptor<Recording> newestFirst;
        // Newest first is what lastN relies on: the filter below keeps this order, so the entries
        // to keep are at the front.
        newestFirst.sortBy = {SortDescriptor<Recording>::reverse(Recording::Keys::createdAt)};
        recordings = m_services.modelContext.fetch(newestFirst);
    } catch (const std::exception &error) {
        m_log.error(u"Dictation retention pass failed: %1", pub(QString::fromUtf8(error.what())));
        return;
    }
    std::vector<std::shared_ptr<Recording>> live;
    for (const auto &recording : recordings) {
        if (Recording::isActiveDictation(*recording))
            live.push_back(recording);
    }
    // A single timestamp serves the cutoff and the deletions, so the rows of one pass carry the
    // same deletedAt.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<std::shared_ptr<Recording>> selected;
    switch (policy.kind) {
    case DictationRetentionPolicy::Kind::lastDays: {
        // Whole days within the parsed range: the cutoff is always in the past.
        const QDateTime cutoff = now.addDays(-std::clamp<qint64>(policy.count, 1, DictationRetentionPolicy::maxDays));
        // With a count of 30, a dictation made 31 days ago is selected and one made exactly at the
        // cutoff stays. A count of 0 is raised to 1 day.
        for (const auto &recording : live) {
            if (recording->createdAt() < cutoff)
                selected.push_back(recording);
        }
        break;
    }
    case DictationRetentionPolicy::Kind::lastN: {
        const auto keep = size_t(std::max<qint64>(policy.count, 0));
        // With 12 live dictations and a count of 10, the entries at index 10 and 11, the two
        // oldest, are selected. With 10 or fewer nothing is, and the check keeps the start
        // iterator within the list.
        if (keep < live.size())
            selected.assign(live.begin() + qsizetype(keep), live.end());
        break;
    }
    // Keeps everything, so the selection stays empty and the pass ends below.
    case DictationRetentionPolicy::Kind::all:
        break;
    }
    if (selected.empty())
        return;

    PersistTransaction transaction(m_services.modelContext);
    for (const auto &recording : selected) {
        const auto before = recording->deletedAt();
        // The old value is captured and its undo step registered before the change, so a rollback
        // can restore the in-memory object.
        transaction.onRollback([recording, before] { recording->setDeletedAt(before); });
        recording->setDeletedAt(now);
    }
    try {
        transaction.commit();
    } catch (const std::exception &error) {
        m_log.error(u"Dictation retention pass failed: %1", pub(QString::fromUtf8(error.what())));
        return;
    }
    m_log.info(u"Dictation retention pass soft-deleted %1 rows under policy %2.", pub(qint64(selected.size())),
               pub(policy.description()));
}

} // namespace Corvane
