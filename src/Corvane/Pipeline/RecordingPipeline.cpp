/*
 * Takes an audio file from the choice of an engine to a stored transcript and on to the hooks. A
 * run first passes the re-entry guard, which also clears the last run's results; then the file is
 * checked, an engine chosen, its event stream read, and the records built and saved in one
 * transaction. Completion, the app event and the hook chain follow only after the commit. The
 * status is the state all steps share: it shows observers how far a run is and keeps a second one
 * out. A step that stops the run sets the failed status itself, so its caller simply returns.
 */
#include "Corvane/Pipeline/RecordingPipeline.h"

#include "Integrations/Destinations/DestinationSubfolder.h"

#include "Platform/CorvaneError.h"
#include "Platform/TextFormat.h"

#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Corvane/Pipeline/WatchImportVault.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Integrations/TextRules/VocabularyResolver.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Models/VocabularyTerm.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/DeclaredLength.h"
#include "Platform/Media/EarlyEndProbe.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/LocalPath.h"
#include "Platform/Worker.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioRecorder.h"
#include "Recording/MicrophoneRecorderError.h"
#include "Recording/RecordingBookmark.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/Selection/EngineSelector.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "Transcription/TranscriptionEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace Corvane {

// The later initialisers read m_services, since the parameter has been moved from by then.
// m_services and m_log must therefore stay declared ahead of m_speakers.
RecordingPipeline::RecordingPipeline(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("Pipeline")))
    , m_speakers(m_services.diarizationEngine, m_services.defaults, m_services.analytics, m_log)
{
    // An empty chain stands in for a missing one, so the step after a save can run it without a
    // null test.
    if (!m_services.postTranscribeChain)
        m_services.postTranscribeChain = std::make_shared<PostTranscribeHookChain>();
}

RecordingPipeline::~RecordingPipeline() = default;

// ---- observable state ------------------------------------------------------

void RecordingPipeline::setStatus(const PipelineStatus &status)
{
    // Compared before the assignment and signalled after it, so an observer that reads the status
    // in its slot finds the new value. Setting an equal status is silent, except that a NaN
    // progress equals nothing and signals each time.
    const bool changed = !(status == m_status);
    m_status = status;
    if (changed)
        Q_EMIT statusChanged();
}

void RecordingPipeline::setLastAutoExportDestination(const std::optional<QUrl> &url)
{
    const bool changed = url != m_lastAutoExportDestination;
    m_lastAutoExportDestination = url;
    if (changed)
        Q_EMIT lastAutoExportDestinationChanged();
}

void RecordingPipeline::setLastEngineSelectionError(const std::optional<EngineSelectorError> &error)
{
    // Two empty values are equal and one empty value differs. The second clause may dereference
    // both, because the first has already settled the case where only one is present.
    const bool changed = error.has_value() != m_lastEngineSelectionError.has_value()
        || (error && !(*error == *m_lastEngineSelectionError));
    m_lastEngineSelectionError = error;
    if (changed)
        Q_EMIT lastEngineSelectionErrorChanged();
}

// ---- shared steps -------------------------------------------------------------

bool RecordingPipeline::passReentryGuard(QStringView reentryText)
{
    // Idle, completed and failed let a new run begin. The guard does not mark the pipeline busy
    // itself, so an entry must set a busy status before it first suspends, or a second entry could
    // pass as well.
    if (m_status.isBusy()) {
        m_log.info(reentryText);
        return false;
    }
    // The results of the last run belong to it; a new run starts clean.
    setLastEngineSelectionError(std::nullopt);
    setLastAutoExportDestination(std::nullopt);
    return true;
}

// Failed is not a busy state, so this also lets the next run in.
void RecordingPipeline::fail(const QString &message)
{
    setStatus(PipelineStatus::failed(message));
}

// The caller's language wins, then the setting, then "en". Both are trimmed first: " de " gives
// "de", and a request made only of blanks counts as none and falls through to the setting.
QString RecordingPipeline::resolveLanguage(const std::optional<QString> &requested) const
{
    if (requested && !requested->trimmed().isEmpty())
        return requested->trimmed();
    const QString chosen = m_services.defaults.value(PipelineSettings::transcriptionLanguage).trimmed();
    return chosen.isEmpty() ? QStringLiteral("en") : chosen;
}

// Reports a refusal the engine selector has already thrown; it examines no model itself. The run
// ends as failed, with the error kept for observers in a property of its own.
void RecordingPipeline::preflightModelIntegrity(const EngineSelectorError &error, const QString &entry)
{
    QString message;
    if (error.code() == EngineSelectorError::Code::modelBroken) {
        message = QStringLiteral("Engine selection failed: model integrity check failed for %1 \u2014 %2 (%3)")
                      .arg(error.variantID(), error.subbundle(), error.reason());
    } else {
        message = QStringLiteral("Engine selection failed: ") + error.message();
    }
    m_log.error(u"%1 [entry=%2]", pub(message), pub(entry));
    fail(message);
    // Set after the failed status, so a slot on statusChanged that reads this error at once still
    // finds the cleared value; lastEngineSelectionErrorChanged announces it.
    setLastEngineSelectionError(error);
    // Only a broken model is counted here; the selector's other refusals are just logged and
    // shown.
    if (error.code() == EngineSelectorError::Code::modelBroken) {
        if (m_services.analytics)
            m_services.analytics->capture(QStringLiteral("model_integrity_check_failed"),
                                          {{QStringLiteral("variant_id"), error.variantID()},
                                           {QStringLiteral("missing_subbundle"), error.subbundle()},
                                           {QStringLiteral("reason"), error.reason()},
                                           {QStringLiteral("fire_site"), QStringLiteral("engine_selector_preflight")},
                                           {QStringLiteral("entry_point"), entry}});
    }
}

// An injected selector takes precedence over the model store. A null result means that the failed
// status is already set, so the caller needs only to return. The texts are taken by value because
// they are used again after the suspension.
QCoro::Task<std::shared_ptr<TranscriptionEngine>> RecordingPipeline::selectEngine(QString entry,
                                                                                  QString otherFailurePrefix)
{
    std::shared_ptr<TranscriptionEngine> engine;
    // A typed refusal is kept whole, since its variant, part and reason are reported separately;
    // any other exception leaves only a text, which gets the caller's prefix.
    std::optional<EngineSelectorError> refused;
    QString failure;
    try {
        if (m_services.selectEngine) {
            auto task = m_services.selectEngine();
            engine = co_await std::move(task);
        } else if (m_services.modelStore) {
            auto task = EngineSelector::selectEngine(*m_services.modelStore, nullptr, m_services.isCapableHost,
                                                     ModelStoragePaths::defaultModelsRoot());
            engine = co_await std::move(task);
        } else {
            failure = QStringLiteral("no speech model store is available");
        }
    } catch (const EngineSelectorError &error) {
        refused = error;
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (refused) {
        preflightModelIntegrity(*refused, entry);
        co_return std::shared_ptr<TranscriptionEngine>();
    }
    // failure stays null until something goes wrong, and even an empty text that is not null
    // counts as a failure. A selector that returns no engine without throwing is turned into one
    // here, so null is not handed back while the status still says transcribing.
    if (failure.isNull() && !engine)
        failure = QStringLiteral("no engine was chosen");
    if (!failure.isNull()) {
        const QString message = otherFailurePrefix + failure;
        m_log.error(u"%1", pub(message));
        fail(message);
        co_return std::shared_ptr<TranscriptionEngine>();
    }
    co_return engine;
}

// Gives the on-device engine the user's active vocabulary as a prompt prefix, so it must run
// before the transcription starts. Both arguments are references held by a coroutine: the caller
// has to keep them alive until it has finished.
QCoro::Task<void> RecordingPipeline::applyVocabularyPrompt(TranscriptionEngine &engine, const QString &language)
{
    auto *local = dynamic_cast<LocalWhisperTranscriptionEngine *>(&engine);
    if (!local)
        co_return; // cloud and demonstration engines take no prompt
    std::vector<std::shared_ptr<VocabularyTerm>> terms;
    try {
        FetchDescriptor<VocabularyTerm> active;
        active.predicate = VocabularyTerm::Keys::active == true;
        terms = m_services.modelContext.fetch(active);
    } catch (const std::exception &error) {
        // Vocabulary is an extra: when it cannot be fetched the run goes on, and the engine keeps
        // the prefix it had.
        m_log.error(u"Vocabulary fetch failed: %1", pub(errorDescription(error)));
        co_return;
    }
    const QString prefix = VocabularyResolver::promptPrefix(language, terms, VocabularyResolver::defaultCharacterLimit);
    if (prefix.isEmpty()) {
        // Cleared explicitly, because an engine that served an earlier run could still hold that
        // run's prefix.
        local->setPromptPrefix(std::nullopt);
        co_return;
    }
    m_log.info(u"Vocabulary prompt prefix: %1 (%2 chars)", sensitive(prefix), pub(prefix.size()));
    local->setPromptPrefix(prefix);
}

// Reads until the stream itself ends, not until the first final event, so a later result or
// failure replaces an earlier one and both fields may end up set. The caller decides which counts.
// Holding the engine by shared pointer keeps it alive while its stream is read.
QCoro::Task<RecordingPipeline::EventLoopOutcome> RecordingPipeline::readTranscription(
    std::shared_ptr<TranscriptionEngine> engine, QUrl audioURL, QString language)
{
    auto stream = engine->transcribe(audioURL, language);
    EventLoopOutcome outcome;
    for (;;) {
        auto next = stream.next();
        const std::optional<TranscriptionEvent> event = co_await std::move(next);
        if (!event)
            break;
        if (event->as<TranscriptionEvent::Started>()) {
            setStatus(PipelineStatus::transcribing(0));
        } else if (const auto *progress = event->as<TranscriptionEvent::Progress>()) {
            setStatus(PipelineStatus::transcribing(progress->fraction));
        } else if (const auto *completed = event->as<TranscriptionEvent::Completed>()) {
            outcome.result = completed->result;
            // The transcript record has no place for it: the log keeps it.
            if (completed->result.warning)
                m_log.notice(u"Transcription completed with a warning: %1", pub(*completed->result.warning));
        } else if (const auto *failed = event->as<TranscriptionEvent::Failed>()) {
            outcome.failure = failed->message;
        }
        // Segment events are dropped: only the final result is kept.
    }
    co_return outcome;
}

// Builds the transcript and its segments in memory only; the caller has to insert each of them
// into a transaction. The creation time is handed back so that the recording can carry exactly the
// same one.
RecordingPipeline::BuiltTranscript RecordingPipeline::buildTranscript(
    const TranscriptionResultDTO &result, std::optional<QString> engineProvider,
    const std::function<std::optional<AudioSource>(const TranscriptionSegmentDTO &)> &audioSourceOf) const
{
    BuiltTranscript built;
    built.createdAt = QDateTime::currentDateTimeUtc();
    built.transcript = Transcript::make(QUuid::createUuid(), built.createdAt, result.language, result.modelName,
                                        TranscriptStatus::complete);
    built.transcript->setEngineProvider(engineProvider);
    built.segments.reserve(size_t(result.segments.size()));
    for (const auto &dto : result.segments) {
        // The source callback may be empty, and calling an empty std::function throws, hence the
        // test; the segments then carry no audio source.
        built.segments.push_back(Segment::make(QUuid::createUuid(), dto.startSeconds, dto.endSeconds, dto.text, false,
                                               false, false, nullptr, nullptr,
                                               audioSourceOf ? audioSourceOf(dto) : std::nullopt));
    }
    built.transcript->setSegments(built.segments);
    return built;
}

double RecordingPipeline::recordingDuration(const TranscriptionResultDTO &result, std::optional<double> fileSeconds)
{
    if (fileSeconds && *fileSeconds > 0)
        return *fileSeconds;
    double latest = 0;
    for (const auto &segment : result.segments)
        latest = std::max(latest, segment.endSeconds);
    return latest;
}

std::optional<double> RecordingPipeline::probeDuration(const QUrl &audioURL)
{
    try {
        AudioDecoder decoder(audioURL.toLocalFile());
        const double seconds = decoder.durationSeconds();
        // A length of zero or less is treated as unknown, just like a file that cannot be opened.
        if (seconds > 0)
            return seconds;
    } catch (const std::exception &) {
        // A file the engine read but the probe cannot: the segments decide.
    }
    return std::nullopt;
}

// True lets the run go on; false means the failed status is already set. Only local files that
// were imported are examined, so a microphone capture passes without being opened.
QCoro::Task<bool> RecordingPipeline::passImportCheck(QUrl audioURL, RecordingSource source)
{
    if (source != RecordingSource::imported || !audioURL.isLocalFile())
        co_return true;
    // Done on a worker, as reading a cut file through can take long. The status is already
    // transcribing by now, which keeps other entries out during the wait.
    auto probing = runOnWorker([path = LocalPath::fromUrl(audioURL)]() -> std::optional<EarlyEnd> {
        try {
            // Opening tells; only a cut file is read through for how much of it is there.
            if (!DeclaredLength::endsInsideAFragment(MediaInput(path)))
                return std::nullopt;
            return EarlyEndProbe::find(path, {}, MediaOrigin::imported);
        } catch (const MediaError &) {
            return std::nullopt; // one the media layer cannot open is the engine's to judge
        }
    });
    const std::optional<EarlyEnd> end = co_await std::move(probing);
    // Only an end inside a fragment refuses the import; any other finding of the probe lets the
    // file through to the engine.
    if (!end || !end->insideAFragment)
        co_return true;
    const QString message = end->describe();
    m_log.error(u"Import refused: %1", pub(message));
    fail(message);
    co_return false;
}

// Returns false once the failed status is set. The caller must then stop at once, so that neither
// the completed status nor a hook follows records that were not stored.
bool RecordingPipeline::commitRun(PersistTransaction &transaction, RecordingSource source, QStringView failurePrefix)
{
    try {
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        const QString message = failurePrefix.toString() + errorDescription(error);
        m_log.error(u"%1", pub(message));
        fail(message);
        if (m_services.analytics)
            m_services.analytics->capture(QStringLiteral("transcription_failed"),
                                          {{QStringLiteral("stage"), QStringLiteral("save")},
                                           {QStringLiteral("ingest_source"), rawValue(source)}});
        return false;
    }
}

void RecordingPipeline::reportCompleted(const TranscriptionResultDTO &result, double duration, RecordingSource source)
{
    if (!m_services.analytics)
        return;
    m_services.analytics->capture(QStringLiteral("transcription_completed"),
                                  {{QStringLiteral("model_name"), result.modelName},
                                   {QStringLiteral("duration_seconds"), duration},
                                   {QStringLiteral("segment_count"), qint64(result.segments.size())},
                                   {QStringLiteral("ingest_source"), rawValue(source)}});
}

// Both services must be present: the error service only switches this on, while the event itself
// goes out through the general analytics client.
void RecordingPipeline::reportError(ErrorDomain domain, ErrorKind kind, bool isUserFacing)
{
    if (!m_services.errorAnalytics || !m_services.analytics)
        return;
    m_services.analytics->capture(
        QStringLiteral("error_occurred"),
        DefaultErrorAnalytics::properties(ErrorReport{domain, kind, 0, false, isUserFacing, std::nullopt}));
}

// Names a source only when exactly one track overlaps the segment. With the microphone at 0–10 s
// and the system audio at 8–20 s, a segment at 5–8 s belongs to the microphone, since merely
// touching at 8 does not count. One at 8–9 s overlaps both and one at 25–26 s overlaps neither, so
// both are unknown.
AudioSource RecordingPipeline::segmentAudioSource(const std::vector<MixedRecordingMetadata::SourceTrack> &tracks,
                                                  double startSeconds, double endSeconds)
{
    std::optional<AudioSource> only;
    int overlapping = 0;
    for (const auto &track : tracks) {
        const double trackEnd = track.startSeconds + track.durationSeconds;
        if (trackEnd > startSeconds && endSeconds > track.startSeconds) {
            ++overlapping;
            only = track.audioSource;
        }
    }
    return overlapping == 1 ? *only : AudioSource::unknown;
}

// Adds loudness as a second opinion, asked only when the time ranges alone give no single track.
AudioSource RecordingPipeline::segmentAudioSource(const std::vector<MixedRecordingMetadata::SourceTrack> &tracks,
                                                  double startSeconds, double endSeconds,
                                                  const TrackLoudness &microphone, const TrackLoudness &systemAudio)
{
    const AudioSource byTime = segmentAudioSource(tracks, startSeconds, endSeconds);
    if (byTime != AudioSource::unknown)
        return byTime;
    constexpr double clearlyLouder = 2.0; // 6 dB
    const double mic = microphone.rms(startSeconds, endSeconds);
    const double system = systemAudio.rms(startSeconds, endSeconds);
    // Levels of 0.10 and 0.04 give the microphone, as 0.10 is at least 0.08; 0.10 and 0.06 stay
    // unknown, as neither is twice the other. The test for more than zero matters when both tracks
    // are silent: 0 >= 0 would otherwise name the microphone.
    if (mic > 0 && mic >= clearlyLouder * system)
        return AudioSource::microphone;
    if (system > 0 && system >= clearlyLouder * mic)
        return AudioSource::systemAudio;
    return AudioSource::unknown;
}

// ---- microphone capture and the full pipeline ---------------------------------

QMetaObject::Connection RecordingPipeline::observeStatus(QObject *context, std::function<void()> observer)
{
    // The context object bounds the connection: Qt drops it when that object is destroyed, so the
    // observer may use what the context owns.
    return connect(this, &RecordingPipeline::statusChanged, context, std::move(observer));
}

// On success the status stays at recording, which is what stopRecording looks for; nothing is
// transcribed until then.
QCoro::Task<void> RecordingPipeline::startRecording()
{
    if (!passReentryGuard(u"Pipeline already in flight; ignoring re-entry."))
        co_return;
    // Set before the recorder is awaited, so an entry that arrives while the microphone is still
    // starting is turned away.
    setStatus(PipelineStatus::recording());
    QString failure;
    try {
        // Thrown rather than returned, so a missing recorder takes the same path as a failed
        // start: logged, reported and shown.
        if (!m_services.recorder)
            throw std::runtime_error("no microphone recorder is available");
        auto task = m_services.recorder->start(AudioCaptureSource::microphone);
        co_await std::move(task);
    } catch (const MicrophoneRecorderError &error) {
        // The shared microphone records for someone else: say so in words,
        // not with the error's case name.
        if (error.code() == MicrophoneRecorderErrorCode::alreadyRunning) {
            //% "Another recording is using the microphone. Stop it first."
            failure = qtTrId("pipeline.record.microphoneBusy");
        } else {
            failure = errorDescription(error);
        }
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (!failure.isNull()) {
        // A recorder whose start failed is not stopped.
        m_log.error(u"Recording failed: %1", pub(failure));
        reportError(ErrorDomain::audio, ErrorKind::audioCaptureFailed, true);
        fail(failure);
    }
}

QCoro::Task<void> RecordingPipeline::stopRecording()
{
    // The re-entry guard cannot be used here, because it would refuse the very recording that is
    // to be stopped.
    if (m_status.kind != PipelineStatus::Kind::recording) {
        m_log.info(u"No microphone capture in flight; nothing to stop.");
        co_return;
    }
    QUrl file;
    QString failure;
    try {
        auto task = m_services.recorder->stop();
        file = co_await std::move(task);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (!failure.isNull()) {
        m_log.error(u"Recording failed: %1", pub(failure));
        reportError(ErrorDomain::audio, ErrorKind::audioCaptureFailed, true);
        fail(failure);
        co_return;
    }
    FullPipelineRequest request;
    request.audioURL = file;
    request.source = RecordingSource::microphone;
    // Goes straight to the shared body. The status moves from recording to transcribing with no
    // free state between, so no other run can slip in.
    auto run = fullPipeline(std::move(request));
    co_await std::move(run);
}

QCoro::Task<void> RecordingPipeline::runFullPipeline(FullPipelineRequest request)
{
    if (!passReentryGuard(u"Pipeline already in flight (full pipeline); ignoring re-entry."))
        co_return;
    auto run = fullPipeline(std::move(request));
    co_await std::move(run);
}

// The shared body of a stopped capture, a file handed in and a watched file. It does not check for
// a run in flight: its caller must have passed the guard or already own the run.
QCoro::Task<void> RecordingPipeline::fullPipeline(FullPipelineRequest request)
{
    // The first statement on purpose: a QCoro task starts running when it is called, so the
    // pipeline is busy before anything here can suspend.
    setStatus(PipelineStatus::transcribing(0));
    // Checked before an engine is chosen, so a cut import is refused without that work.
    auto checking = passImportCheck(request.audioURL, request.source);
    if (!co_await std::move(checking))
        co_return;
    auto selection = selectEngine(QStringLiteral("fullPipeline"), QStringLiteral("Engine selection failed: "));
    const std::shared_ptr<TranscriptionEngine> engine = co_await std::move(selection);
    if (!engine)
        co_return;
    const QString language = resolveLanguage(request.language);
    co_await applyVocabularyPrompt(*engine, language);
    auto reading = readTranscription(engine, request.audioURL, language);
    const EventLoopOutcome outcome = co_await std::move(reading);
    // Tested before the result, so a run that reported both counts as failed and nothing is
    // stored.
    if (outcome.failure) {
        m_log.error(u"Transcription failed: %1", pub(*outcome.failure));
        fail(*outcome.failure);
        co_return;
    }
    // The stream ended with neither a result nor a failure. Without this the empty result would be
    // dereferenced below, and the status must leave transcribing or later runs would stay locked
    // out.
    if (!outcome.result) {
        const QString message = QStringLiteral("Transcription stream ended without a terminal event");
        m_log.error(u"%1", pub(message));
        fail(message);
        co_return;
    }
    auto persist = persistFullPipeline(*outcome.result, std::move(request));
    co_await std::move(persist);
}

// Turns the engine's result into stored records, then announces it and runs the hooks. The order
// matters: hooks are given records that have already been committed.
QCoro::Task<void> RecordingPipeline::persistFullPipeline(TranscriptionResultDTO result, FullPipelineRequest request)
{
    BuiltTranscript built = buildTranscript(result, std::nullopt);
    const double duration = recordingDuration(result, probeDuration(request.audioURL));

    QString title;
    // The caller's title comes first, then an import's file name, then the default title made from
    // the creation time.
    if (request.title && !request.title->isEmpty()) {
        title = *request.title;
    } else if (request.source == RecordingSource::imported && request.originalFileName) {
        // Only the last extension goes: "talk.final.mp3" becomes "talk.final". A name such as
        // ".mp3" has nothing before its dot, so the full name is used instead of an empty title.
        title = QFileInfo(*request.originalFileName).completeBaseName();
        if (title.isEmpty())
            title = *request.originalFileName;
    } else {
        title = defaultRecordingTitle(built.createdAt);
    }

    auto recording = Recording::make(QUuid::createUuid(), built.createdAt, duration, std::nullopt, request.source,
                                     title);
    built.transcript->setRecording(recording);
    recording->setAudioFileURL(RecordingBookmark::makeBookmark(request.audioURL));

    // Recording, transcript and segments share one transaction, so that a failed save does not
    // leave a recording without its text.
    PersistTransaction transaction(m_services.modelContext);
    transaction.insert(recording);
    transaction.insert(built.transcript);
    for (const auto &segment : built.segments)
        transaction.insert(segment);
    if (!commitRun(transaction, request.source, u"Save failed: "))
        co_return;

    // From here the pipeline is free again: a new run may start while the blocking hooks below are
    // still awaited. Code that needs those hooks to be over must await the entry, not watch for
    // this status.
    setStatus(PipelineStatus::completed());
    m_log.info(u"Pipeline completed: persisted transcript %1.", pub(uuidText(built.transcript->id())));
    reportCompleted(result, duration, request.source);
    if (m_services.appEventBus)
        m_services.appEventBus->post(AppEvent::recordingFinished());

    // The cancellation token is left at its default; the chain gives each blocking hook its own.
    PostTranscribeContext context{built.transcript, recording, &m_services.modelContext,
                                  request.audioFilename.value_or(QString()), request.destinationSubfolder};
    // Returns when the blocking hooks are done or have run out of time; detached hooks may still
    // be working then.
    auto hooks = m_services.postTranscribeChain->run(std::move(context));
    co_await std::move(hooks);
}

// ---- watched files ----------------------------------------------------------------

QCoro::Task<void> RecordingPipeline::importWatchedFile(QUrl file, std::optional<QString> title,
                                                       std::optional<QString> destinationSubfolder)
{
    if (!passReentryGuard(u"Pipeline already in flight (watch-import entry); ignoring re-entry."))
        co_return;
    // Reset only after the guard, so a refused call does not wipe the value of the run in flight.
    m_lastRelocatedFile.reset();
    // Read before the move, because the file gets a random name in the vault. The title of the
    // import comes from this name unless the caller gives one.
    const QString ownName = QFileInfo(file.toLocalFile()).fileName();
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("watch_folder_file_ingested"),
                                      {{QStringLiteral("file_extension"), QFileInfo(ownName).suffix()},
                                       {QStringLiteral("has_destination_override"), destinationSubfolder.has_value()}});

    FullPipelineRequest request;
    // This source also switches on the check for cut files and the title taken from the file name.
    request.source = RecordingSource::imported;
    request.originalFileName = ownName;
    // Cleaned here too: a list file written by hand or by an older version
    // may hold a folder with ".." in it, which must never leave the vault.
    request.destinationSubfolder = destinationSubfolder ? DestinationSubfolder::sanitized(*destinationSubfolder)
                                                        : std::nullopt;
    request.title = title;
    if (const auto moved = relocateIntoVault(file)) {
        m_log.info(u"Watch ingest relocated %1 → %2", priv(ownName), priv(moved->toLocalFile()));
        m_lastRelocatedFile = moved;
        request.audioURL = *moved;
        request.audioFilename = QFileInfo(moved->toLocalFile()).fileName();
    } else {
        m_log.info(u"Watch ingest transcribing in place: %1 (no vault, or relocation failed)",
                   priv(file.toLocalFile()));
        // audioFilename stays empty on this path, so the hooks are given an empty name for a file
        // outside the vault.
        request.audioURL = file;
    }
    auto run = fullPipeline(std::move(request));
    co_await std::move(run);
}

// Moves the file into the vault's source folder and returns its new place. None means it should be
// transcribed where it lies: with no vault, no usable folder or a failed move the import still
// goes on, and the failures are reported as not user-facing.
std::optional<QUrl> RecordingPipeline::relocateIntoVault(const QUrl &file)
{
    const auto &vault = m_services.watchImportVault;
    if (!vault || !vault->isConfigured())
        return std::nullopt;
    QString sourceFolder;
    try {
        sourceFolder = vault->ensureSourceFolder();
    } catch (const std::exception &error) {
        m_log.error(u"Watch ingest: ensureSubfolders failed — %1", pub(errorDescription(error)));
        reportError(ErrorDomain::storage, ErrorKind::storageWriteFailed, false);
        return std::nullopt;
    }
    // A file an earlier import moved there (and failed to store) stays put.
    const QString canonicalSource = QFileInfo(sourceFolder).canonicalFilePath();
    // Canonical paths are compared so that a folder reached through a symbolic link still matches.
    // A path that cannot be resolved comes back empty, and the first test keeps that from counting
    // as a match.
    if (!canonicalSource.isEmpty()
        && QFileInfo(QFileInfo(file.toLocalFile()).canonicalFilePath()).path() == canonicalSource)
        return file;
    const QString extension = QFileInfo(file.toLocalFile()).suffix();
    // A fresh UUID keeps two imports of the same name apart. The last extension is kept, so
    // "a.b.wav" ends in ".wav", and a name without one gets no trailing dot.
    QString name = uuidText(QUuid::createUuid());
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    const QString destination = QDir(sourceFolder).filePath(name);
    // A rename within one file system, a copy and delete across two.
    QFile source(file.toLocalFile());
    if (!source.rename(destination)) {
        m_log.error(u"Watch ingest: move failed — %1", pub(source.errorString()));
        reportError(ErrorDomain::storage, ErrorKind::storageWriteFailed, false);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(destination);
}

} // namespace Corvane

#include "moc_RecordingPipeline.cpp"
