/*
 * Runs one quick dictation from the first word to the paste. start() opens the live preview and
 * the microphone, commit() stops both, settles the text and pastes it into the target, and
 * cancel() stops both and discards the capture. These run as coroutines that can outlive the view
 * model, so they hold a QPointer to it and check it after a wait before touching members.
 * m_ending, set by the first commit or cancel, shuts out a second one and tells a start still
 * under way to give up. m_pending is the stored row for the capture, and it decides whether the
 * audio outlives a window that is simply closed. A paste that fails leaves the window open with
 * the reason until the next commit or cancel dismisses it.
 */
#include "Corvane/Screens/QuickDictate/QuickDictateWindowViewModel.h"

#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/TextDelivery/KnownPasteRefusers.h"
#include "Integrations/TextDelivery/PasteError.h"
#include "Integrations/TextDelivery/PasteService.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioRecorder.h"
#include "Transcription/TranscriptionEngine.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <exception>

namespace Corvane {

namespace {

QString whatOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// A pasted or cancelled quick dictation keeps no audio.
void deleteCapture(const std::optional<QUrl> &capture, const Logger &log)
{
    // A capture that is absent or not a local file is passed over quietly, and so is one already
    // gone from disk; a removal that fails is logged.
    if (!capture || !capture->isLocalFile())
        return;
    const QString path = capture->toLocalFile();
    if (QFile::exists(path) && !QFile::remove(path))
        log.error(u"Could not delete the quick-dictate capture %1.", pub(path));
}

// What the window leaves running when it closes without a commit or cancel;
// a capture with a pending row keeps its audio.
QCoro::Task<void> stopLeftovers(std::shared_ptr<StreamingTranscriptionEngine> engine,
                                std::shared_ptr<AudioRecorder> recorder, bool keepAudio, Logger log)
{
    // Everything needed is passed by value, because the view model is being destroyed when this
    // starts and the coroutine's own copies must last through both stops.
    if (engine)
        co_await engine->stop();
    if (!recorder)
        co_return;
    try {
        const std::optional<QUrl> capture = co_await recorder->stop();
        if (!keepAudio)
            deleteCapture(capture, log);
    } catch (const std::exception &error) {
        log.error(u"Recorder.stop failed after the window closed: %1", pub(whatOf(error)));
    }
}

// Runs the finished capture through the batch engine for a better text than the preview's. Each
// way this can come to nothing (no capture, no selector, no engine, a failure event, no result, an
// empty result) returns liveText, so the caller gets the preview's words at worst.
QCoro::Task<QString> transcribeAgain(std::function<QCoro::Task<DictationEngineChoice>()> selectBatchEngine,
                                     std::optional<QUrl> capture, QString liveText, Logger log)
{
    if (!capture || !selectBatchEngine)
        co_return liveText;
    DictationEngineChoice choice;
    try {
        choice = co_await selectBatchEngine();
    } catch (const std::exception &error) {
        log.error(u"Batch re-transcription failed; falling back to liveText: %1", pub(whatOf(error)));
        co_return liveText;
    }
    if (!choice.engine) {
        log.error(u"Batch re-transcription failed; falling back to liveText: %1", pub(QStringLiteral("no engine")));
        co_return liveText;
    }
    TranscriptionEventStream stream = choice.engine->transcribe(*capture, QStringLiteral("en"));
    std::optional<TranscriptionResultDTO> result;
    // The stream is read to its end, so a later Completed replaces an earlier one, while a Failed
    // ends the run at once even if a result had already come.
    while (const std::optional<TranscriptionEvent> event = co_await stream.next()) {
        if (const auto *completed = event->as<TranscriptionEvent::Completed>()) {
            result = completed->result;
        } else if (const auto *failed = event->as<TranscriptionEvent::Failed>()) {
            log.error(u"Batch re-transcription failed; falling back to liveText: %1", pub(failed->message));
            co_return liveText;
        }
    }
    if (!result)
        co_return liveText;
    const QString text = QuickDictateWindowViewModel::joinedText(result->segments);
    co_return text.isEmpty() ? liveText : text;
}

QString pasteFailureReason(const PasteError &error, const DictationTarget &target)
{
    switch (error.code()) {
    case PasteErrorCode::targetAppGone:
        //% "The target app is no longer running."
        return qtTrId("dictation.quickDictate.failure.targetGone");
    case PasteErrorCode::synthesisFailed:
        //% "Failed to synthesise the paste event."
        return qtTrId("dictation.quickDictate.failure.synthesis");
    case PasteErrorCode::pasteboardWriteFailed:
        //% "Couldn't write to the clipboard."
        return qtTrId("dictation.quickDictate.failure.clipboard");
    case PasteErrorCode::noTarget:
        break;
    }
    // Reached for noTarget, which has two explanations. The flag taken with the target tells
    // whether Corvane's own window was in front or no window was.
    if (target.ownWindowWasActive)
        //% "Corvane's own window was active when Quick Dictate opened; nothing was pasted. Switch to the window to type into first."
        return qtTrId("dictation.quickDictate.failure.ownWindow");
    //% "No window was active when Quick Dictate opened; nothing was pasted."
    return qtTrId("dictation.quickDictate.failure.noTarget");
}

} // namespace

QuickDictateWindowViewModel::QuickDictateWindowViewModel(Services services, DictationTarget target, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_target(std::move(target))
    , m_log(Logger::make(QStringLiteral("QuickDictateWindowViewModel")))
{
}

QuickDictateWindowViewModel::~QuickDictateWindowViewModel()
{
    if (m_previewCancel)
        m_previewCancel->cancel();
    // After a commit or cancel has stopped things there is nothing to do here: stopPreview() takes
    // m_engine away and stopCapture() clears m_isRecordingAudio, both before they wait. A
    // microphone still opening is stopped by startAsync() itself, which finds the view model gone.
    if (!m_engine && !m_isRecordingAudio)
        return;
    m_log.info(u"The quick-dictate window closed without a commit; stopping the preview and the microphone.");
    // The length is saved first: when the program is quitting, the stop
    // below does not get to run.
    const bool keepAudio = m_isRecordingAudio && m_pending;
    if (keepAudio) {
        const auto seconds = PendingRecordingRow::capturedSeconds(*m_services.recorder);
        if (seconds && m_pending->keep(seconds, m_log))
            m_log.info(u"Quick dictation kept as its window closes — length %1 s", pub(*seconds));
    }
    // The recorder is handed over only while this view model is recording, so a stop already under
    // way is not repeated. Without a pending row the audio is deleted after the stop.
    [[maybe_unused]] auto task =
        stopLeftovers(m_engine, m_isRecordingAudio ? m_services.recorder : nullptr, keepAudio, m_log);
}

// The path for the user's typing. Text equal to the current one returns before the edit flag is
// set, so an editor that writes a preview update straight back does not count as an edit. Once
// set, the flag makes commitAsync() paste this text and skip the batch engine.
void QuickDictateWindowViewModel::setLiveText(const QString &text)
{
    if (text == m_liveText)
        return;
    m_liveText = text;
    m_userEdited = true;
    Q_EMIT liveTextChanged();
}

void QuickDictateWindowViewModel::start()
{
    [[maybe_unused]] auto task = startAsync();
}

void QuickDictateWindowViewModel::commit()
{
    [[maybe_unused]] auto task = commitAsync();
}

void QuickDictateWindowViewModel::cancel()
{
    [[maybe_unused]] auto task = cancelAsync();
}

void QuickDictateWindowViewModel::noteEditorKeyboard(bool hasKeyboard)
{
    if (hasKeyboard)
        m_log.debug(u"QuickDictate editor has the keyboard");
    else
        m_log.debug(u"QuickDictate editor lost the keyboard");
}

QCoro::Task<void> QuickDictateWindowViewModel::startAsync()
{
    // The state stays Idle while the preview is being selected, so m_previewCancel is what turns
    // away a second start during that wait.
    if (m_state != State::Idle || m_previewCancel || m_ending)
        co_return;
    const QPointer<QuickDictateWindowViewModel> self(this);
    // Marks the start as taken before the first suspension.
    m_previewCancel = std::make_shared<CancellationSource>();
    DictationStreamingSelection selection;
    try {
        // A missing or failing selector does not end the dictation: the switch below works on the
        // default selection, and the microphone is opened all the same.
        if (m_services.selectPreview)
            selection = co_await m_services.selectPreview();
    } catch (const std::exception &error) {
        m_log.error(u"QuickDictate preview selection failed: %1", pub(whatOf(error)));
    }
    // A commit or cancel that came during the selection has already finished the session, so
    // neither preview nor microphone may start now.
    if (!self || m_ending)
        co_return;

    switch (selection.reason) {
    case DictationStreamingSelection::Reason::real:
        // A selection that names the real engine but fails isReal() is shown as an unsupported
        // host and records without a preview.
        if (selection.isReal()) {
            m_log.info(u"QuickDictate started with a live preview.");
            setStreamingStatus(StreamingStatus::Live);
            m_engine = selection.engine;
            // The reader runs beside this coroutine, which goes straight on to the microphone. It
            // gets a guarded pointer and its own token, since it may still be waiting when the
            // view model is gone.
            [[maybe_unused]] auto reader = readPreview(self, m_engine->startStreaming(QStringLiteral("en")),
                                                       m_previewCancel->token());
            break;
        }
        setStreamingStatus(StreamingStatus::UnsupportedHost);
        break;
    case DictationStreamingSelection::Reason::missingModel:
        m_log.error(u"QuickDictate started with .missingModel — launcher bypass? variant=%1", pub(selection.variantID));
        setStreamingStatus(StreamingStatus::MissingModel);
        break;
    case DictationStreamingSelection::Reason::unsupportedHost:
        m_log.notice(u"QuickDictate started on unsupported host — preview disabled.");
        setStreamingStatus(StreamingStatus::UnsupportedHost);
        break;
    case DictationStreamingSelection::Reason::cloudPreviewUnavailable:
        m_log.notice(u"QuickDictate started with cloud preview unavailable — preview disabled. engineID=%1",
                     pub(selection.engineID));
        setStreamingStatus(StreamingStatus::CloudPreviewUnavailable);
        break;
    }
    // The reader may already have reported a failure before it first waited; the check keeps
    // Recording from covering that Failed state and its reason.
    if (m_state == State::Idle)
        setState(State::Recording);

    const std::shared_ptr<AudioRecorder> recorder = m_services.recorder;
    if (!recorder)
        co_return;
    const Logger log = m_log;
    try {
        co_await recorder->start(AudioCaptureSource::microphone);
    } catch (const std::exception &error) {
        // The state is left as it is and m_isRecordingAudio stays false, so a later commit has no
        // capture and pastes the live text.
        if (self)
            m_log.error(u"Audio recorder start failed; commit will fall back to liveText: %1", pub(whatOf(error)));
        co_return;
    }
    if (!self || m_ending) {
        // Closed or ended while the microphone opened: nothing may keep it.
        try {
            deleteCapture(co_await recorder->stop(), log);
        } catch (const std::exception &) {
        }
        co_return;
    }
    // Set only once the recorder has really started: from here on the destructor and stopCapture()
    // take it on themselves to stop it.
    setRecordingAudio(true);
    storePendingCapture();
}

void QuickDictateWindowViewModel::storePendingCapture()
{
    // With the history switched off, or with no store or recorder, no row is made. The capture
    // then lasts only as long as the session: a closed window deletes it.
    if (!m_services.context || !m_services.recorder
        || !m_services.defaults.value(PipelineSettings::dictationHistoryEnabled))
        return;
    m_pending = PendingRecordingRow::store(*m_services.context, *m_services.recorder, RecordingSource::dictation,
                                           defaultDictationTitle(QDateTime::currentDateTimeUtc()), m_log);
    if (m_pending)
        m_log.info(u"Quick dictation stored as pending from its start");
}

void QuickDictateWindowViewModel::forgetCapture(const std::optional<QUrl> &capture)
{
    deleteCapture(capture, m_log);
    // m_pending is emptied before the row is dropped, so a second call finds nothing left to drop.
    if (auto pending = std::exchange(m_pending, std::nullopt))
        pending->drop(m_log);
}

QCoro::Task<void> QuickDictateWindowViewModel::readPreview(QPointer<QuickDictateWindowViewModel> self,
                                                           TranscriptionEventStream stream, CancellationToken token)
{
    // Reads until the stream has no more events. The pointer is tested anew after each wait, and
    // once the view model is gone the remaining events are read and thrown away.
    while (true) {
        const std::optional<TranscriptionEvent> event = co_await stream.next(token);
        if (!event)
            break;
        if (self)
            self->handlePreview(*event);
    }
}

void QuickDictateWindowViewModel::handlePreview(const TranscriptionEvent &event)
{
    // Segments are taken even while a commit is ending the session, so words that arrive while the
    // engine stops still reach the text that is pasted.
    if (const auto *emitted = event.as<TranscriptionEvent::SegmentEmitted>()) {
        appendPreview(emitted->segment.text);
    } else if (const auto *failed = event.as<TranscriptionEvent::Failed>()) {
        m_log.error(u"QuickDictate streaming failed: %1", pub(failed->message));
        // During a commit or cancel a preview failure is only logged, so it cannot replace the
        // state of the ending. Before that it shows Failed, yet recording goes on and
        // m_failureShown stays false, so a commit still does its full work.
        if (!m_ending)
            setState(State::Failed, failed->message);
    }
}

void QuickDictateWindowViewModel::appendPreview(const QString &text)
{
    const QString joined = appendedWords(m_liveText, text);
    if (joined == m_liveText)
        return;
    // Written directly and not through setLiveText(), which would mark the recogniser's words as
    // the user's edit and keep the batch engine from running.
    m_liveText = joined;
    Q_EMIT liveTextChanged();
}

QCoro::Task<void> QuickDictateWindowViewModel::stopPreview()
{
    // Taken out of the member before the wait, so the destructor or a second call cannot stop the
    // same engine again. The local copies also let this finish if the view model goes meanwhile.
    const std::shared_ptr<StreamingTranscriptionEngine> engine = std::exchange(m_engine, nullptr);
    const std::shared_ptr<CancellationSource> cancel = m_previewCancel;
    if (engine)
        co_await engine->stop();
    // Cancelled after the engine has stopped, so the reader can still take the events sent during
    // the stop.
    if (cancel)
        cancel->cancel();
}

QCoro::Task<std::optional<QUrl>> QuickDictateWindowViewModel::stopCapture()
{
    if (!m_isRecordingAudio)
        co_return std::nullopt;
    // Cleared before the wait: if the window closes while the recorder is stopping, the destructor
    // sees no recording and leaves the recorder alone.
    setRecordingAudio(false);
    const std::shared_ptr<AudioRecorder> recorder = m_services.recorder;
    const Logger log = m_log;
    try {
        // The result is empty when nothing was recording or the stop failed; callers treat both as
        // having no audio.
        co_return co_await recorder->stop();
    } catch (const std::exception &error) {
        log.error(u"Recorder.stop failed; falling back to liveText: %1", pub(whatOf(error)));
    }
    co_return std::nullopt;
}

QCoro::Task<void> QuickDictateWindowViewModel::commitAsync()
{
    if (m_ending) {
        if (m_failureShown)
            dismiss(); // the reason was read: Return closes
        co_return;
    }
    // Set before the first wait, so that of a commit and a cancel pressed close together only the
    // first one runs.
    m_ending = true;
    const QPointer<QuickDictateWindowViewModel> self(this);
    const Logger log = m_log;
    // With no words and no microphone there is nothing to paste, and this ends as a cancel. An
    // empty text with the microphone on goes further, because the batch engine may find words that
    // the preview did not give.
    if (m_liveText.isEmpty() && !m_isRecordingAudio) {
        co_await stopPreview();
        if (self)
            finishCancelled();
        co_return;
    }
    setState(State::Transcribing);
    co_await stopPreview();
    if (!self)
        co_return;
    // Noted now because m_pending is gone with the view model if the window closes during the
    // stop.
    const bool hasRow = m_pending.has_value();
    const std::optional<QUrl> capture = co_await stopCapture();
    if (!self) {
        // Gone while the microphone stopped: a capture with a row stays.
        if (!hasRow)
            deleteCapture(capture, log);
        co_return;
    }
    // The length goes into the row before the slower transcription and paste, so a window closed
    // during those leaves a row that already has it.
    if (m_pending && m_services.recorder)
        m_pending->keep(m_services.recorder->lastRecordedDuration(), m_log);
    // The user's own text is what they want pasted.
    QString text = m_liveText;
    if (!m_userEdited)
        text = co_await transcribeAgain(m_services.selectBatchEngine, capture, m_liveText, log);
    if (!self)
        co_return; // the capture stays: nothing was pasted
    // Text of nothing but white space counts as silence: the audio and its row are dropped, and
    // the clipboard is left alone.
    if (text.trimmed().isEmpty()) {
        forgetCapture(capture);
        m_log.info(u"QuickDictate heard nothing; nothing to paste.");
        finishCancelled();
        co_return;
    }

    // Copies, because the handlers below still use the target after a wait during which the view
    // model may have gone.
    const DictationTarget target = m_target;
    const PasteMode mode = resolvedPasteMode(m_services.defaults, target);
    const std::shared_ptr<PasteService> paste = m_services.pasteService;
    QString failure;
    try {
        // Thrown here so that a missing target or paste service takes the same route as a paste
        // that failed: a reason to show, and the text kept.
        if (!target.isCaptured() || !paste)
            throw PasteError::noTarget();
        co_await paste->paste(text, target, mode);
        if (!self)
            co_return;
        // Only after the paste has returned; a failed one still needs the audio and the row for
        // keepUnpasted().
        forgetCapture(capture);
        setState(State::Committed);
        m_log.info(u"QuickDictate committed to pid %1 (%2 chars)", pub(qint64(target.pid)), pub(qint64(text.size())));
        dismiss();
        co_return;
    } catch (const PasteError &error) {
        failure = pasteFailureReason(error, target);
        log.error(u"QuickDictate paste failed: %1", pub(whatOf(error)));
    } catch (const std::exception &error) {
        failure = whatOf(error);
        log.error(u"QuickDictate paste failed unexpectedly: %1", pub(whatOf(error)));
    }
    if (!self)
        co_return;
    // Done after the handlers, as C++ allows no co_await inside a catch block; the failure string
    // carries the reason out of them.
    co_await keepUnpasted(text, capture, failure);
}

QCoro::Task<void> QuickDictateWindowViewModel::keepUnpasted(QString text, std::optional<QUrl> capture, QString reason)
{
    const QPointer<QuickDictateWindowViewModel> self(this);
    const Logger log = m_log;
    // The clipboard comes first, before any wait, so the text is there even if the history refuses
    // it or the window closes. A supplied copyToClipboard takes the place of the system clipboard.
    if (m_services.copyToClipboard)
        m_services.copyToClipboard(text);
    else if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    bool kept = false;
    std::shared_ptr<Recording> pendingRow;
    // The row goes along so that the history can complete it in place of adding another. An empty
    // pointer means that no row was stored at the start.
    if (m_pending)
        pendingRow = m_pending->row();
    if (m_services.keepUnpasted) {
        try {
            // An exception leaves kept false, and the window then names the clipboard alone as the
            // place of the text.
            kept = co_await m_services.keepUnpasted(text, capture, pendingRow);
        } catch (const std::exception &error) {
            log.error(u"QuickDictate text could not be kept in the history: %1", pub(whatOf(error)));
        }
    }
    if (!kept && capture)
        log.notice(u"QuickDictate audio left at %1", priv(capture->toLocalFile()));
    if (!self)
        co_return;
    // The pending row is the history's row now, with the text and the audio;
    // without it the pending row keeps the audio.
    if (kept)
        m_pending.reset();
    m_log.info(u"QuickDictate kept the unpasted text (%1 chars) on the clipboard%2", pub(qint64(text.size())),
               pub(kept ? QStringLiteral(" and in the dictation history") : QString()));
    // One text per statement: the text collector reads a "//%" only before
    // the statement that holds its id, never before the arms of a ?:.
    QString where;
    if (kept)
        //% "The text is on the clipboard and in Dictations."
        where = qtTrId("dictation.quickDictate.kept.clipboardAndHistory");
    else
        //% "The text is on the clipboard."
        where = qtTrId("dictation.quickDictate.kept.clipboard");
    // Set before the state changes, so a slot that answers stateChanged with a commit or cancel
    // already gets the dismissal. The message joins both parts, as in "The target app is no longer
    // running. The text is on the clipboard."
    m_failureShown = true;
    setState(State::Failed, reason + QLatin1Char(' ') + where);
}

QCoro::Task<void> QuickDictateWindowViewModel::cancelAsync()
{
    if (m_ending) {
        if (m_failureShown)
            dismiss(); // the reason was read: Esc closes
        co_return;
    }
    // Also stops a start that is still opening the microphone: startAsync() sees the flag when the
    // recorder is up, stops it and deletes what it caught.
    m_ending = true;
    const QPointer<QuickDictateWindowViewModel> self(this);
    const Logger log = m_log;
    co_await stopPreview();
    if (!self)
        co_return;
    // Copied before the stop, so the row can still be dropped if the view model goes during the
    // wait. A commit interrupted at the same point keeps its row and audio; a cancel discards
    // them.
    std::optional<PendingRecordingRow> pending = m_pending;
    const std::optional<QUrl> capture = co_await stopCapture();
    if (!self) {
        // Discarded by the user: the capture and its row go all the same.
        deleteCapture(capture, log);
        if (pending)
            pending->drop(log);
        co_return;
    }
    forgetCapture(capture);
    finishCancelled();
}

void QuickDictateWindowViewModel::finishCancelled()
{
    // Also the end of a commit that had nothing to paste. The state changes before the dismissal,
    // so whoever reacts to dismissedChanged reads the final state.
    setState(State::Cancelled);
    m_log.info(u"QuickDictate cancelled by user.");
    dismiss();
}

void QuickDictateWindowViewModel::dismiss()
{
    // A session is dismissed once, however many paths lead here, so the signal is sent a single
    // time.
    if (m_dismissed)
        return;
    m_dismissed = true;
    Q_EMIT dismissedChanged();
}

PasteMode QuickDictateWindowViewModel::resolvedPasteMode(const UserDefaults &defaults, const DictationTarget &target)
{
    // The stored choice of typing character by character holds for every application. Any other
    // value leaves it to the target: an application known to refuse pastes is typed into, the rest
    // get a verbatim paste.
    const QString stored = defaults.value(DictationSettings::pasteMode);
    if (stored == QLatin1String("characterByCharacter"))
        return PasteMode::characterByCharacter;
    // An empty id means the application is unknown, and it is looked up as no value, not as an
    // empty name.
    const std::optional<QString> application = target.applicationID.isEmpty()
        ? std::nullopt
        : std::optional<QString>(target.applicationID);
    return KnownPasteRefusers::contains(application) ? PasteMode::characterByCharacter : PasteMode::verbatim;
}

QString QuickDictateWindowViewModel::joinedText(TranscriptionSegmentList segments)
{
    // Sorts the function's own copy by start time; segments with the same start keep their order.
    // " world" at 2.0 s and "hello" at 0.5 s give "hello world".
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a.startSeconds < b.startSeconds; });
    QString text;
    for (const auto &segment : segments)
        text = appendedWords(text, segment.text);
    return text;
}

QString QuickDictateWindowViewModel::appendedWords(const QString &text, const QString &words)
{
    // Recognisers start most segments with a space of their own; the text
    // gets exactly one between its words and none in front.
    const QString trimmed = words.trimmed();
    if (trimmed.isEmpty())
        return text;
    if (text.isEmpty())
        return trimmed;
    // White space already at the end is kept as the separator, so a line break typed by the user
    // stays: "hello\n" and " world" give "hello\nworld".
    if (text.back().isSpace())
        return text + trimmed;
    return text + QLatin1Char(' ') + trimmed;
}

void QuickDictateWindowViewModel::setState(State state, const QString &reason)
{
    // The reason is compared too, so a new message is announced even when the state was already
    // Failed, as when a paste fails after the preview did.
    if (state == m_state && reason == m_failureReason)
        return;
    m_state = state;
    m_failureReason = reason;
    Q_EMIT stateChanged();
}

void QuickDictateWindowViewModel::setStreamingStatus(StreamingStatus status)
{
    if (status == m_streamingStatus)
        return;
    m_streamingStatus = status;
    Q_EMIT streamingStatusChanged();
}

void QuickDictateWindowViewModel::setRecordingAudio(bool recording)
{
    if (recording == m_isRecordingAudio)
        return;
    // Stored before the signal, so a slot that reads the property gets the new value.
    m_isRecordingAudio = recording;
    Q_EMIT isRecordingAudioChanged();
}

} // namespace Corvane

#include "moc_QuickDictateWindowViewModel.cpp"
