// Transcription of a memo or an imported file, the cloud cost gate, and the
// recovery offered when the default speech model is broken.

#include "Corvane/AppState/AppEvent.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/VoiceMemos/CloudSTTEngineOptions.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Corvane/VoiceMemos/VoiceMemoStoredRecord.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/CorvaneError.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Transcription/Cloud/CloudSTTProviderAdapter.h"
#include "Transcription/Selection/CloudSTTEngineSelector.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "Transcription/TranscriptionEngine.h"

#include <QFileInfo>

namespace Corvane {

namespace {

// Maps the ready screen's speaker picker to the request's hint. Imports do not pass through here;
// they leave the hint unset.
DiarizationHint hintFor(VoiceMemoSpeakerMode mode)
{
    return mode == VoiceMemoSpeakerMode::multi ? DiarizationHint::multi : DiarizationHint::single;
}

} // namespace

// Gives the translation id, not the shown text: QT_TRID_NOOP only marks the id for extraction, so
// the caller still has to look it up. The "//%" line above each id is its source text and must
// stay next to it.
const char *textId(VoiceMemoTranscriptionError error)
{
    switch (error) {
    case VoiceMemoTranscriptionError::pipelineFailed:
        //% "The memo could not be transcribed. It is still here: try again, or transcribe it later."
        return QT_TRID_NOOP("voiceMemo.ready.transcriptionError.message");
    case VoiceMemoTranscriptionError::deferFailed:
        //% "The memo could not be added to the queue. It is still here: try again."
        return QT_TRID_NOOP("voiceMemo.ready.deferError.message");
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new error is added without a text.
    return "";
}

const char *textId(VoiceMemoCaptureError error)
{
    switch (error) {
    case VoiceMemoCaptureError::captureFailed:
        //% "The microphone stopped recording. The memo keeps everything recorded until then."
        return QT_TRID_NOOP("voiceMemo.recording.captureFailed.message");
    case VoiceMemoCaptureError::recorderBusy:
        //% "Another recording is using the microphone. Finish it first, then start this memo."
        return QT_TRID_NOOP("voiceMemo.new.recorderBusy.message");
    case VoiceMemoCaptureError::startFailed:
        //% "The microphone could not start recording. Check that a microphone is connected and not in use, then try again."
        return QT_TRID_NOOP("voiceMemo.new.startFailed.message");
    }
    return "";
}

// Builds the pipeline on first use and keeps it for later runs. The result is null when there is
// no factory or the factory returns nothing, so callers must check it. A null result is not
// remembered: the next call tries the factory again.
std::shared_ptr<RecordingPipeline> VoiceMemoFlow::ensurePipeline()
{
    if (!m_pipeline && m_services.makePipeline)
        m_pipeline = m_services.makePipeline();
    return m_pipeline;
}

// Called before each run, so that an engine selection error read afterwards cannot be one left
// behind by an earlier run.
void VoiceMemoFlow::resetPipeline(RecordingPipeline &pipeline)
{
    pipeline.setStatus(PipelineStatus::idle());
    pipeline.setLastAutoExportDestination(std::nullopt);
    pipeline.setLastEngineSelectionError(std::nullopt);
}

// ---- cost gate -----------------------------------------------------------------

QCoro::Task<std::optional<double>> VoiceMemoFlow::estimatedCostUSD(CloudSTTEngineChoice choice, double durationSeconds)
{
    // No value means "no estimate", which is different from an estimate of zero.
    // requestTranscribeNow() lets a memo without an estimate run unwarned.
    if (!choice.cloud || !m_services.credentialStore)
        co_return std::nullopt;
    // The same options the ready screen's picker offers: a provider without
    // a stored key is not offered, and so not priced.
    auto listing = CloudSTTEngineOptions::configuredProviders(m_services.credentialStore);
    const QList<CloudSTTProvider> providers = co_await std::move(listing);
    const auto options =
        CloudSTTEngineOptions::options(providers, durationSeconds, CloudSTTEngineOptions::standardAdapterFactory());
    // From the first suspension on, only parameters and locals are used, so the answer does not
    // depend on the flow still being there.
    co_return CloudSTTEngineOptions::estimatedCostUSD(options, choice, durationSeconds);
}

// The gated way into transcribeNow(): a cloud choice is priced first, and an estimate above the
// threshold parks the request as a pending warning instead of running it. confirmCostWarning() or
// cancelCostWarning() then settles it.
QCoro::Task<void> VoiceMemoFlow::requestTranscribeNow(double costWarningThresholdUSD)
{
    if (m_engineChoice.isLocal() || !m_services.credentialStore) {
        auto running = transcribeNow();
        co_await std::move(running);
        co_return;
    }
    QPointer<VoiceMemoFlow> self(this);
    // Copied because the picker can move while the estimate is awaited; the warning must name the
    // provider that was priced.
    const CloudSTTEngineChoice choice = m_engineChoice;
    auto estimating = estimatedCostUSD(choice, m_elapsedSeconds);
    const std::optional<double> estimate = co_await std::move(estimating);
    if (!self)
        co_return;
    // The limit itself still passes: with a threshold of 0.50, an estimate of 0.50 runs at once
    // and 0.51 raises the warning.
    if (estimate && *estimate > costWarningThresholdUSD) {
        m_log.info(u"Voice Memo cost warning — %1 estimated at %2 USD, above %3 USD", pub(choice.storedForm()),
                   pub(*estimate), pub(costWarningThresholdUSD));
        m_pendingCostWarningUSD = estimate;
        // The provider is present here, since estimatedCostUSD() gives no value for a choice
        // without one.
        m_pendingCostWarningProvider = rawValue(*choice.cloud);
        m_costWarningVisible = true;
        Q_EMIT costWarningChanged();
        co_return;
    }
    auto running = transcribeNow();
    co_await std::move(running);
}

void VoiceMemoFlow::cancelCostWarning()
{
    // Nothing pending means nothing to announce, so a repeated cancel emits no signal.
    if (!m_costWarningVisible && !m_pendingCostWarningUSD && !m_pendingCostWarningProvider)
        return;
    m_costWarningVisible = false;
    m_pendingCostWarningUSD.reset();
    m_pendingCostWarningProvider.reset();
    Q_EMIT costWarningChanged();
}

// Goes straight to transcribeNow() and not back through requestTranscribeNow(), which would price
// the memo again and raise the same warning. The warning is cleared first so that it is gone while
// the run is under way.
QCoro::Task<void> VoiceMemoFlow::confirmCostWarning()
{
    cancelCostWarning();
    auto running = transcribeNow();
    co_await std::move(running);
}

// ---- transcribe now --------------------------------------------------------------

QCoro::Task<void> VoiceMemoFlow::transcribeNow()
{
    // Runs the finished memo through the pipeline. It needs the Ready state and no other run in
    // flight; otherwise the call is dropped with a debug line. Success moves the flow to
    // Transcribing. Failure leaves it in Ready with either an error or the broken-model sheet, so
    // the same memo can be run again.
    const auto *ready = std::get_if<VoiceMemoState::Ready>(&m_state);
    if (!ready) {
        m_log.debug(u"transcribeNow() ignored — not in .ready state");
        co_return;
    }
    if (m_isTranscribing) {
        m_log.debug(u"transcribeNow() ignored — already in flight");
        co_return;
    }
    QPointer<VoiceMemoFlow> self(this);
    // `ready` points into m_state and would dangle once another state is set, which can happen
    // while this coroutine is suspended. The values needed later are copied out now.
    const QUrl audioURL = ready->audioURL;
    const QUuid recordingID = ready->recordingID;
    // Set before the first suspension, so a second call or an import arriving meanwhile is
    // refused. Each path below that ends with the flow alive has to clear it again; on the
    // broken-model path raiseModelBroken() does so.
    m_isTranscribing = true;
    m_engineFallback = false;
    m_lastTranscriptionError.reset();
    Q_EMIT transcriptionChanged();
    // Title, speaker mode and engine choice are fixed here for the whole run. Moving a picker
    // while the engine is being selected changes neither the engine built nor the label it gets.
    const QString title = m_recordingName.trimmed();
    const VoiceMemoSpeakerMode mode = m_speakerMode;
    const CloudSTTEngineChoice choice = m_engineChoice;
    m_log.info(u"Voice Memo transcribeNow — speakerMode=%1, engineChoice=%2", pub(rawValue(mode)),
               pub(choice.storedForm()));
    const std::shared_ptr<RecordingPipeline> pipeline = ensurePipeline();
    if (!pipeline) {
        m_log.error(u"Voice Memo transcribeNow — no pipeline to run");
        m_isTranscribing = false;
        m_lastTranscriptionError = VoiceMemoTranscriptionError::pipelineFailed;
        Q_EMIT transcriptionChanged();
        co_return;
    }
    resetPipeline(*pipeline);

    VoiceMemoRequest request;
    request.audioURL = audioURL;
    request.title = title;
    request.hint = hintFor(mode);
    // Stays local until a cloud engine has really been built. Comparing it with `choice`
    // afterwards shows whether the run fell back.
    CloudSTTEngineChoice used = CloudSTTEngineChoice::local();
    if (choice.cloud && m_services.credentialStore) {
        auto session = m_services.makeHttpSession ? m_services.makeHttpSession()
                                                  : std::make_shared<HttpSession>(HttpSession::Configuration{});
        auto selecting = CloudSTTEngineSelector::selectEngine(*choice.cloud, m_services.credentialStore, session);
        std::unique_ptr<TranscriptionEngine> engine = co_await std::move(selecting);
        // The flow may have been destroyed during the wait. After such a wait no member may be
        // touched until this check has passed.
        if (!self)
            co_return;
        if (engine) {
            // The label follows the choice in force now (the picker may have
            // moved meanwhile), as the engine it names is the one built.
            used = choice;
            request.engine = std::move(engine);
            request.engineID = used.engineLabel();
        }
    }
    // True when a cloud provider was chosen but there was no credential store or the selector
    // returned no engine. The request then carries no engine of its own.
    if (choice.cloud && used.isLocal()) {
        // Never a silent swap: the memo runs on this computer and the ready
        // screen says so.
        m_log.error(u"Voice Memo cloud engine %1 is not set up — transcribing on this computer.",
                    pub(choice.storedForm()));
        m_engineFallback = true;
        Q_EMIT transcriptionChanged();
    }
    // Reports the engine the run will use, not the one picked: after a fallback, engine_choice is
    // the local form.
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("transcription_started"),
                                      {{QStringLiteral("speaker_mode"), rawValue(mode)},
                                       {QStringLiteral("entry_point"), QStringLiteral("voice_memo")},
                                       {QStringLiteral("engine_choice"), used.storedForm()}});

    // The run completes the row stored since the memo's start (its marks
    // are there already; one a failed save left out is stored now), so the
    // memo is never stored twice and a failed run leaves it pending.
    const std::vector<PendingTake> takes = m_pendingTakes;
    const std::vector<PendingMarker> markers = m_pendingMarkers;
    const std::vector<PendingNote> notes = m_pendingNotes;
    // An earlier attempt or the recording itself may already have made the record; it is reused so
    // that a retry works on the same stored row.
    if (!m_record)
        m_record = std::make_unique<VoiceMemoStoredRecord>(m_services.modelContext, recordingID,
                                                           m_recordingName, audioURL);
    // Two ways to get the marks stored. If the row could be saved, the pipeline is handed that row
    // to complete. If not, the request carries a hook that inserts the marks in the pipeline's own
    // transaction. The hook holds copies and no pointer to the flow, so it stays usable if the
    // flow is destroyed during the run.
    if (saveRecord(audioURL))
        request.existingRecording = m_record->recording();
    else
        request.beforeSave = [takes, markers, notes](const std::shared_ptr<Recording> &recording,
                                                     PersistTransaction &transaction) {
            insertMarks(transaction, recording, takes, markers, notes);
        };
    auto running = pipeline->transcribeVoiceMemo(std::move(request));
    const std::shared_ptr<Transcript> transcript = co_await std::move(running);
    if (!self)
        co_return;
    if (transcript) {
        m_log.info(u"Attached pending rows: takes=%1 markers=%2 notes=%3", pub(qint64(takes.size())),
                   pub(qint64(markers.size())), pub(qint64(notes.size())));
        // The pending marks and the record are let go only now that a transcript exists. After a
        // failed run both are still held for the next attempt.
        clearPendingMarks();
        m_record.reset();
        const PersistentIdentifier id = transcript->persistentModelID();
        // State, transcript id and flag are all set before transcriptionChanged goes out, so its
        // listeners see the finished result.
        setState(VoiceMemoState::Transcribing{id});
        m_transcribedTranscriptID = id;
        m_isTranscribing = false;
        Q_EMIT transcriptionChanged();
        co_return;
    }
    // The reference points into the pipeline, which the local shared pointer keeps alive.
    const auto &selectionError = pipeline->lastEngineSelectionError();
    // A broken model gets the recovery sheet in place of the general error, so
    // m_lastTranscriptionError stays empty on this path.
    if (selectionError && selectionError->code() == EngineSelectorError::Code::modelBroken) {
        auto raising = raiseModelBroken();
        co_await std::move(raising);
        co_return;
    }
    m_lastTranscriptionError = VoiceMemoTranscriptionError::pipelineFailed;
    m_isTranscribing = false;
    Q_EMIT transcriptionChanged();
}

// ---- import ------------------------------------------------------------------

QCoro::Task<void> VoiceMemoFlow::importFile(QUrl file)
{
    if (m_isTranscribing) {
        m_log.debug(u"importFile(at:) ignored — transcribe already in flight");
        co_return;
    }
    if (!std::holds_alternative<VoiceMemoState::New>(m_state)) {
        // A file dropped mid-recording must not hide a capture that keeps running.
        m_log.debug(u"importFile(at:) ignored — not in .new");
        co_return;
    }
    QPointer<VoiceMemoFlow> self(this);
    m_isTranscribing = true;
    m_engineFallback = false;
    m_lastTranscriptionError.reset();
    Q_EMIT transcriptionChanged();
    const QFileInfo info(file.toLocalFile());
    // Drops only the last suffix: "talk.part1.m4a" becomes "talk.part1". A name such as ".m4a" has
    // nothing before its dot, so the whole file name is used instead.
    QString title = info.completeBaseName();
    if (title.isEmpty())
        title = info.fileName();
    m_log.info(u"Voice Memo importFile — title=%1, ext=%2", priv(title), pub(info.suffix()));
    // An import runs on this computer and lets the pipeline separate speakers
    // (no hint), whatever the ready screen's pickers say: report that.
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("transcription_started"),
                                      {{QStringLiteral("speaker_mode"), rawValue(VoiceMemoSpeakerMode::multi)},
                                       {QStringLiteral("entry_point"), QStringLiteral("voice_memo_drop")},
                                       {QStringLiteral("engine_choice"), CloudSTTEngineChoice::local().storedForm()}});
    const std::shared_ptr<RecordingPipeline> pipeline = ensurePipeline();
    std::shared_ptr<Transcript> transcript;
    // Without a pipeline the transcript stays null and the call ends in the same error as a failed
    // run.
    if (pipeline) {
        resetPipeline(*pipeline);
        VoiceMemoRequest request;
        request.audioURL = file;
        request.title = title;
        auto running = pipeline->transcribeVoiceMemo(std::move(request));
        transcript = co_await std::move(running);
        if (!self)
            co_return;
    }
    if (transcript) {
        const PersistentIdentifier id = transcript->persistentModelID();
        setState(VoiceMemoState::Transcribing{id});
        m_transcribedTranscriptID = id;
    } else {
        m_lastTranscriptionError = VoiceMemoTranscriptionError::pipelineFailed;
    }
    m_isTranscribing = false;
    Q_EMIT transcriptionChanged();
}

// ---- broken-model recovery ------------------------------------------------------

QCoro::Task<std::shared_ptr<InstalledModel>> VoiceMemoFlow::findFallbackModel(QString brokenVariantID)
{
    if (!m_services.modelStore)
        co_return std::shared_ptr<InstalledModel>();
    const auto store = m_services.modelStore;
    ModelStore::Rows rows;
    try {
        auto listing = store->installedModels();
        rows = co_await std::move(listing);
    } catch (const std::exception &error) {
        m_log.error(u"Could not query installed models for fallback: %1", pub(errorDescription(error)));
        co_return std::shared_ptr<InstalledModel>();
    }
    // The first row with another id wins, in the order the store lists them: with A broken and
    // rows A, B, C the result is B.
    for (const auto &row : rows) {
        if (row->variantID() != brokenVariantID)
            co_return row;
    }
    co_return std::shared_ptr<InstalledModel>();
}

// Prepares and shows the recovery sheet. The caller must have checked that the pipeline holds a
// selection error, as it is dereferenced here without a test.
QCoro::Task<void> VoiceMemoFlow::raiseModelBroken()
{
    QPointer<VoiceMemoFlow> self(this);
    // A copy, because resetPipeline() clears the pipeline's own error and may run while the
    // fallback is being looked up.
    const EngineSelectorError error = *m_pipeline->lastEngineSelectionError();
    auto searching = findFallbackModel(error.variantID());
    std::shared_ptr<InstalledModel> fallback = co_await std::move(searching);
    if (!self)
        co_return;
    m_modelBrokenRecovery = ModelBrokenRecovery{error.variantID(), error.displayName(), error.subbundle(),
                                                error.reason(), fallback};
    m_log.info(u"Voice Memo model-broken recovery offered — variant=%1, part=%2, reason=%3, fallback=%4",
               pub(error.variantID()), pub(error.subbundle()), pub(error.reason()),
               pub(fallback ? fallback->variantID() : QStringLiteral("none")));
    // m_isTranscribing has stayed set during the lookup, keeping other runs out. It is cleared
    // only once the sheet's data is complete.
    m_modelBrokenSheetVisible = true;
    Q_EMIT modelBrokenChanged();
    m_isTranscribing = false;
    Q_EMIT transcriptionChanged();
}

// Leaves the recovery by way of the settings page. The memo is not retried from here; it stays in
// its current state until transcription is asked for again.
void VoiceMemoFlow::openLocalModelsSettings()
{
    if (!m_modelBrokenRecovery)
        return;
    m_log.info(u"Voice Memo model-broken recovery → deep-linking to Settings → Local Models.");
    m_modelBrokenSheetVisible = false;
    m_modelBrokenRecovery.reset();
    Q_EMIT modelBrokenChanged();
    if (m_pipeline)
        resetPipeline(*m_pipeline);
    if (m_services.appEventBus)
        m_services.appEventBus->post(AppEvent::openSettings(SettingsCategory::localModels));
}

QCoro::Task<void> VoiceMemoFlow::useFallbackModel()
{
    // m_isRecoveringModel covers both the switch and the retry, so a second press during either
    // does nothing.
    if (!m_modelBrokenRecovery || !m_modelBrokenRecovery->fallback || m_isRecoveringModel)
        co_return;
    QPointer<VoiceMemoFlow> self(this);
    // A copy, because cancelModelBrokenRecovery() can clear the member while the switch is
    // awaited.
    const ModelBrokenRecovery recovery = *m_modelBrokenRecovery;
    assign(m_isRecoveringModel, true, &VoiceMemoFlow::modelBrokenChanged);
    m_log.info(u"Voice Memo model-broken recovery → switching default from %1 to %2.", pub(recovery.variantID),
               pub(recovery.fallback->variantID()));
    // Not null here: a fallback exists only if findFallbackModel() got it from this store.
    const auto store = m_services.modelStore;
    try {
        auto switching = store->setDefault(recovery.fallback);
        co_await std::move(switching);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_log.error(u"Voice Memo fallback setDefault failed: %1", pub(errorDescription(error)));
        // The sheet and its recovery data are left as they are, so the user can press again or
        // choose another way out.
        assign(m_isRecoveringModel, false, &VoiceMemoFlow::modelBrokenChanged);
        co_return;
    }
    if (!self)
        co_return;
    // The old recovery is cleared before the retry, because the retry can raise a new one if the
    // model now set as default is broken too.
    m_modelBrokenSheetVisible = false;
    m_modelBrokenRecovery.reset();
    Q_EMIT modelBrokenChanged();
    if (m_pipeline)
        resetPipeline(*m_pipeline);
    // Retries directly, without the cost gate. The flow must still be in Ready, or transcribeNow()
    // ignores the call.
    auto retrying = transcribeNow();
    co_await std::move(retrying);
    if (self)
        assign(m_isRecoveringModel, false, &VoiceMemoFlow::modelBrokenChanged);
}

// Only the sheet goes away. The flow's state is untouched, and raiseModelBroken() had already
// cleared the in-flight flag, so transcription can be requested again.
void VoiceMemoFlow::cancelModelBrokenRecovery()
{
    m_log.info(u"Voice Memo model-broken recovery → user cancelled.");
    m_modelBrokenSheetVisible = false;
    m_modelBrokenRecovery.reset();
    Q_EMIT modelBrokenChanged();
}

} // namespace Corvane
