/*
 * Runs a dictation take from the key press to the delivered text. A press arms the take, recording
 * starts when the hold timer fires (at once in toggle mode), and the release or second press stops
 * the recorder and hands the file to the pipeline. Escape, or switching dictation off, ends in
 * cancelTake instead. The coroutines share the take's state in members, and another one may change
 * it during a wait, so state is cleared before waiting and checked again afterwards. start
 * launches the event loop and the settings watch; stop ends both, along with the take and the
 * hotkey.
 */
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"

#include "Corvane/Dictation/DictationEngineID.h"
#include "Corvane/Pipeline/DictationTextCorrector.h"
#include "Integrations/Hotkeys/DictationActivationMode.h"
#include "Integrations/Hotkeys/DictationKeyPreset.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/EscapeKeyMonitor.h"
#include "Integrations/Hotkeys/HotkeyError.h"
#include "Integrations/Hotkeys/HotkeyService.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Integrations/TextDelivery/KnownPasteRefusers.h"
#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Recording/PendingRecordingRow.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioRecorder.h"

#include "Platform/SignalOnce.h"

#include <QFile>

namespace Corvane {

HotkeyServiceCoordinator::HotkeyServiceCoordinator(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_activeChord(KeystrokeChord::defaultHotkey())
    , m_log(Logger::make(QStringLiteral("HotkeyServiceCoordinator")))
{
    m_holdTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent; the precise type keeps the
    // threshold to the millisecond where the system allows.
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    m_holdTimer.setInterval(m_services.holdThreshold);
    // The slot cannot wait for a coroutine, so the task is left to run by itself. It gets a
    // QPointer rather than `this` because it may outlive the coordinator.
    connect(&m_holdTimer, &QTimer::timeout, this, [this] { runHoldTimerEnd(QPointer(this)); });
}

HotkeyServiceCoordinator::~HotkeyServiceCoordinator()
{
    // A take still recording as the program ends keeps its row and length.
    if (m_pendingTake) {
        keepPendingTake(PendingRecordingRow::capturedSeconds(*m_services.recorder));
    }
    if (m_loops)
        m_loops->cancel();
    if (m_escapeLoop)
        m_escapeLoop->cancel();
}

// ---- settings ---------------------------------------------------------------

KeystrokeChord HotkeyServiceCoordinator::loadStoredChord() const
{
    const QString stored = m_services.defaults.value(DictationSettings::hotkey);
    const auto chord = KeystrokeChord::fromStorageString(stored);
    // This check only writes the log line; the chord returned comes from chordInForce in either
    // case.
    if (chord && !chord->canBeGlobalHotkey())
        m_log.error(u"Stored hotkey %1 has no Ctrl, Alt or Super; using the default instead.", pub(stored));
    return DictationKeyPresets::chordInForce(m_services.defaults);
}

bool HotkeyServiceCoordinator::isDictationEnabled() const
{
    return m_services.defaults.value(DictationSettings::enabled);
}

bool HotkeyServiceCoordinator::isToggleMode() const
{
    return activationModeFromStored(m_services.defaults.value(DictationSettings::activationMode))
        == DictationActivationMode::toggle;
}

// The override goes one way only: a known refuser turns verbatim into characterByCharacter, but no
// application turns a stored characterByCharacter back. Any other stored text counts as verbatim.
PasteMode HotkeyServiceCoordinator::resolvePasteMode(const QString &applicationID) const
{
    const PasteMode stored = m_services.defaults.value(DictationSettings::pasteMode)
            == QLatin1String("characterByCharacter")
        ? PasteMode::characterByCharacter
        : PasteMode::verbatim;
    if (applicationID.isEmpty() || !KnownPasteRefusers::contains(applicationID)
        || stored == PasteMode::characterByCharacter)
        return stored;
    m_log.info(u"Auto-switched to characterByCharacter for %1", pub(applicationID));
    return PasteMode::characterByCharacter;
}

// ---- start and stop ---------------------------------------------------------

QCoro::Task<void> HotkeyServiceCoordinator::start()
{
    if (m_running) {
        auto stopping = stop(); // a second start replaces the first's loops
        co_await std::move(stopping);
    }
    m_running = true;
    m_activeChord = loadStoredChord();
    m_loops = std::make_unique<CancellationSource>();
    // Connected before the enabled check below, so that switching dictation on later installs the
    // hotkey even though this start skipped it.
    m_settingsConnection = connect(&m_services.defaults, &UserDefaults::changed, this, [this](const QString &name) {
        if (name == DictationSettings::enabled.name() || name == DictationSettings::hotkey.name())
            runReconcile(QPointer(this));
    });
    // Not awaited: the loop runs until its token is cancelled, and awaiting it would keep start
    // from ever reaching the install. It listens before the hotkey exists, so the first press
    // already has a reader.
    consumeHotkeyEvents(QPointer(this), m_services.hotkeyService->events(), m_loops->token());
    if (!isDictationEnabled()) {
        m_log.info(u"Dictation disabled via Settings → Dictation; skipping hotkey install.");
        co_return;
    }
    auto installing = installHotkey();
    co_await std::move(installing);
}

QCoro::Task<void> HotkeyServiceCoordinator::stop()
{
    // Cleared before the first wait, so a reconcile pass that begins during the shutdown returns
    // instead of installing the hotkey again.
    m_running = false;
    disconnect(m_settingsConnection);
    if (m_loops) {
        m_loops->cancel();
        m_loops.reset();
    }
    m_holdTimer.stop();
    auto cancelling = cancelTake();
    const bool hadTake = co_await std::move(cancelling);
    // Without a take the status is left alone, so the result of the last dictation stays visible.
    if (hadTake)
        m_services.status.setCurrentState(DictationState::idle());
    auto stopping = m_services.hotkeyService->stop();
    co_await std::move(stopping);
    m_installed = false;
    auto stoppingEscape = m_services.escapeKeyMonitor->stop();
    co_await std::move(stoppingEscape);
}

QCoro::Task<void> HotkeyServiceCoordinator::installHotkey()
{
    // Carries the outcome out of the handlers, because C++ does not allow co_await inside a catch
    // block. Success returns from the try; a set error is reported below; still empty here means
    // alreadyRunning, which leads to the stop and second start.
    std::optional<DictationError> setupError;
    try {
        auto starting = m_services.hotkeyService->start(m_activeChord);
        co_await std::move(starting);
        m_installed = true;
        m_services.status.setLastSetupError(std::nullopt);
        m_log.info(u"Hotkey installed: %1", pub(m_activeChord.keyLabel()));
        co_return;
    } catch (const HotkeyError &error) {
        if (error.code() == HotkeyError::Code::inputMonitoringNotGranted) {
            m_log.error(u"Hotkey install refused — Input Monitoring not granted.");
            setupError = DictationError::inputMonitoringNotGranted();
        } else if (error.code() != HotkeyError::Code::alreadyRunning) {
            m_log.error(u"Hotkey install failed: %1", pub(error.message()));
            setupError = DictationError::captureFailed(error.message());
        }
    } catch (const std::exception &error) {
        m_log.error(u"Hotkey install failed: %1", pub(QString::fromUtf8(error.what())));
        setupError = DictationError::captureFailed(QString::fromUtf8(error.what()));
    }
    if (setupError) {
        m_services.status.setLastSetupError(setupError);
        co_return;
    }
    // Already running: reinstall with the current chord.
    try {
        auto stopping = m_services.hotkeyService->stop();
        co_await std::move(stopping);
        auto starting = m_services.hotkeyService->start(m_activeChord);
        co_await std::move(starting);
        m_installed = true;
        m_services.status.setLastSetupError(std::nullopt);
    } catch (const std::exception &error) {
        m_log.error(u"Hotkey reinstall after .alreadyRunning failed: %1", pub(QString::fromUtf8(error.what())));
        m_services.status.setLastSetupError(DictationError::captureFailed(QString::fromUtf8(error.what())));
    }
}

QCoro::Task<void> HotkeyServiceCoordinator::runReconcile(QPointer<HotkeyServiceCoordinator> self)
{
    if (!self)
        co_return;
    // Lets one pass run at a time. Changes that come in meanwhile only set a flag, so three of
    // them during one pass cause a single further pass, not three.
    if (self->m_reconciling) {
        self->m_reconcileAgain = true;
        co_return;
    }
    self->m_reconciling = true;
    auto reconciling = self->reconcileSettings();
    co_await std::move(reconciling);
    if (self)
        self->m_reconciling = false;
}

QCoro::Task<void> HotkeyServiceCoordinator::reconcileSettings()
{
    QPointer<HotkeyServiceCoordinator> self(this);
    do {
        // Cleared before the settings are read. A change made during one of the waits below sets
        // it again and brings another pass; clearing it at the end would lose that change.
        m_reconcileAgain = false;
        if (!m_running)
            co_return;
        const KeystrokeChord chord = loadStoredChord();
        if (!isDictationEnabled()) {
            // In a do-while loop, `continue` goes to the condition, so a pending further pass
            // still runs.
            if (!m_installed)
                continue;
            m_log.info(u"Dictation switched off; removing the hotkey.");
            m_holdTimer.stop();
            auto cancelling = cancelTake();
            if (co_await std::move(cancelling))
                m_services.status.setCurrentState(DictationState::idle());
            auto stopping = m_services.hotkeyService->stop();
            co_await std::move(stopping);
            if (!self)
                co_return;
            m_installed = false;
        } else if (!m_installed || chord != m_activeChord) {
            if (m_installed) {
                auto stopping = m_services.hotkeyService->stop();
                co_await std::move(stopping);
                if (!self)
                    co_return;
                m_installed = false;
            }
            // Must be set before the install, which registers m_activeChord; presses are compared
            // with it as well.
            m_activeChord = chord;
            auto installing = installHotkey();
            co_await std::move(installing);
            if (!self)
                co_return;
        }
    } while (m_reconcileAgain);
}

// ---- events -----------------------------------------------------------------

QCoro::Task<void> HotkeyServiceCoordinator::consumeHotkeyEvents(QPointer<HotkeyServiceCoordinator> self,
                                                                AsyncChannel<HotkeyEvent> events,
                                                                CancellationToken token)
{
    while (true) {
        auto receiving = events.next(token);
        const std::optional<HotkeyEvent> event = co_await std::move(receiving);
        // The coordinator may have been destroyed during the wait, so `self` is tested before each
        // use. An empty result ends the loop too.
        if (!event || token.isCancelled() || !self)
            co_return;
        // Events are handled strictly one after another. The release that ends a take is awaited
        // through transcription and delivery, so a press made meanwhile stays in the channel until
        // the text is out.
        auto handling = self->handleHotkeyEvent(*event);
        co_await std::move(handling);
    }
}

QCoro::Task<void> HotkeyServiceCoordinator::consumeEscapePresses(QPointer<HotkeyServiceCoordinator> self,
                                                                 AsyncChannel<std::monostate> presses,
                                                                 CancellationToken token)
{
    while (true) {
        auto receiving = presses.next(token);
        const auto press = co_await std::move(receiving);
        if (!press || token.isCancelled() || !self)
            co_return;
        // Handling the press cancels this very loop: cancelTake removes the watcher, which cancels
        // the token and destroys its source. The loop has its own token parameter, so it can still
        // read it afterwards and end.
        auto handling = self->handleHotkeyEvent(HotkeyEvent::cancelled(HotkeyEvent::Reason::escape));
        co_await std::move(handling);
    }
}

QCoro::Task<void> HotkeyServiceCoordinator::handleHotkeyEvent(HotkeyEvent event)
{
    switch (event.type) {
    case HotkeyEvent::Type::pressed: {
        auto handling = handlePress(event.chord, event.at);
        co_await std::move(handling);
        break;
    }
    case HotkeyEvent::Type::released:
        // In toggle mode the release means nothing, as the second press ends the take.
        if (event.chord == m_activeChord && !isToggleMode()) {
            auto handling = handleRelease(event.at);
            co_await std::move(handling);
        }
        break;
    case HotkeyEvent::Type::cancelled: {
        auto handling = handleCancel(event.reason);
        co_await std::move(handling);
        break;
    }
    }
}

QCoro::Task<void> HotkeyServiceCoordinator::handlePress(KeystrokeChord chord, QDateTime at)
{
    if (chord != m_activeChord)
        co_return;
    if (isToggleMode()) {
        auto handling = handleTogglePress(at);
        co_await std::move(handling);
        co_return;
    }
    if (m_pressedAt)
        co_return; // a take is already under way
    m_pressedAt = at;
    // Taken at the press and not when the text is ready, so the text goes to the window that was
    // active when the user began, even if the focus moves while they speak.
    m_target = m_services.captureTarget();
    // Recording begins only if this timer fires. A release before that stops it and the press
    // counts as a tap.
    m_holdTimer.start();
}

QCoro::Task<void> HotkeyServiceCoordinator::runHoldTimerEnd(QPointer<HotkeyServiceCoordinator> self)
{
    if (!self)
        co_return;
    auto starting = self->startRecording();
    co_await std::move(starting);
}

QCoro::Task<void> HotkeyServiceCoordinator::handleTogglePress(QDateTime at)
{
    if (m_isInToggleSession) {
        m_log.info(u"Toggle mode: committing dictation on second chord-press.");
        // Cleared here because handleRelease leaves the flag alone when a take succeeds; were it
        // still set, the next press would try to end a take instead of arming one.
        m_isInToggleSession = false;
        auto releasing = handleRelease(at);
        co_await std::move(releasing);
        co_return;
    }
    m_isInToggleSession = true;
    m_pressedAt = at;
    m_target = m_services.captureTarget();
    m_log.info(u"Toggle mode: arming dictation on first chord-press.");
    // Toggle mode does not use the hold timer, so even a brief press starts recording.
    auto starting = startRecording();
    co_await std::move(starting);
}

// ---- recording --------------------------------------------------------------

QCoro::Task<void> HotkeyServiceCoordinator::startRecording()
{
    // The take may have ended between the timer firing and this call, and a take that is already
    // recording must not start the recorder twice.
    if (!m_pressedAt || m_isRecording)
        co_return;
    // Says that the take has entered its recording phase, not that audio is flowing;
    // m_recorderStart tells whether the recorder is starting, started or failed.
    m_isRecording = true;
    const quint64 take = ++m_take;
    m_services.status.setCurrentState(DictationState::recording(QDateTime::currentDateTimeUtc(), 0));
    m_log.info(u"Recording started after hold-threshold.");
    // Has to come before the call below. A QCoro task runs at once up to its first wait, so a
    // quick start could settle inside the call; setting `starting` after it would leave
    // awaitRecorderStart waiting for a signal that had already gone out.
    m_recorderStart = RecorderStart::starting;
    // Not awaited, so a slow microphone does not hold up the event loop, and a release or Escape
    // can be taken in while the recorder is still starting.
    runRecorderStart(QPointer(this), m_services.recorder, take);
    auto watching = installEscapeWatcher();
    co_await std::move(watching);
}

QCoro::Task<void> HotkeyServiceCoordinator::runRecorderStart(QPointer<HotkeyServiceCoordinator> self,
                                                             std::shared_ptr<AudioRecorder> recorder, quint64 take)
{
    QString failure;
    bool cancelled = false;
    try {
        auto starting = recorder->start(AudioCaptureSource::microphone);
        co_await std::move(starting);
    } catch (const CancelledError &) {
        // A cancelled start ends as `failed` for those waiting on it, but `failure` stays null, so
        // no error is shown to the user.
        cancelled = true;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
        // A null string means "no failure" below, so an exception without a message gets a text of
        // its own, which also keeps the reported error from being blank.
        if (failure.isEmpty())
            failure = QStringLiteral("The recorder did not start");
    }
    // The number tells takes apart: a start that settles after a newer take has begun must not
    // touch that take's state.
    if (!self || self->m_take != take)
        co_return;
    self->m_recorderStart = failure.isNull() && !cancelled ? RecorderStart::started : RecorderStart::failed;
    // The row is stored even if a cancel is already waiting for the start; cancelTake then stops
    // the recorder and drops the row.
    if (self->m_recorderStart == RecorderStart::started)
        self->storePendingTake();
    if (!failure.isNull())
        self->handleRecorderStartFailure(failure);
    // Emitted last, so that a waiting release or cancel wakes to the final state, with the row
    // stored or the failure already reported.
    Q_EMIT self->recorderStartSettled();
}

QCoro::Task<void> HotkeyServiceCoordinator::awaitRecorderStart()
{
    // The signal comes once per start, so waiting in any other state could last until some later
    // take.
    if (m_recorderStart == RecorderStart::starting)
        co_await signalOnce(this, &HotkeyServiceCoordinator::recorderStartSettled);
}

void HotkeyServiceCoordinator::handleRecorderStartFailure(const QString &description)
{
    m_log.error(u"Recorder.start failed: %1", pub(description));
    const auto error = DictationError::captureFailed(description);
    m_services.status.setCurrentState(DictationState::failed(error));
    m_services.status.setLastSetupError(error);
    m_isRecording = false;
    m_pressedAt.reset();
    m_target = {};
    // The failed take is over: the next press arms a new one.
    m_isInToggleSession = false;
    m_holdTimer.stop();
    // Not awaited, since this function is no coroutine. The loop is cancelled at once all the
    // same; only the monitor's stop may finish later.
    removeEscapeWatcher();
    Q_EMIT takeEnded();
}

QCoro::Task<void> HotkeyServiceCoordinator::installEscapeWatcher()
{
    if (m_escapeLoop)
        co_return;
    try {
        auto starting = m_services.escapeKeyMonitor->start();
        co_await std::move(starting);
    } catch (const std::exception &error) {
        m_log.error(u"Escape watcher install failed: %1", pub(QString::fromUtf8(error.what())));
        co_return;
    }
    // Asked a second time because another call may have installed the loop while this one waited
    // for the monitor.
    if (m_escapeLoop)
        co_return;
    if (!m_isRecording) {
        // The take ended while the monitor was starting.
        auto stopping = m_services.escapeKeyMonitor->stop();
        co_await std::move(stopping);
        co_return;
    }
    m_escapeLoop = std::make_unique<CancellationSource>();
    consumeEscapePresses(QPointer(this), m_services.escapeKeyMonitor->events(), m_escapeLoop->token());
}

QCoro::Task<void> HotkeyServiceCoordinator::removeEscapeWatcher()
{
    if (m_escapeLoop) {
        m_escapeLoop->cancel();
        m_escapeLoop.reset();
    }
    // Runs even without a loop: the loop is created only after the monitor has started, so a take
    // that ends during that start has a monitor to stop but no loop yet.
    auto stopping = m_services.escapeKeyMonitor->stop();
    co_await std::move(stopping);
}

// Resets what belongs to the press but leaves m_recorderStart and the pending row, which
// cancelTake still needs to decide whether to stop the recorder and what to drop.
void HotkeyServiceCoordinator::clearTake()
{
    m_isRecording = false;
    m_pressedAt.reset();
    m_target = {};
    m_isInToggleSession = false;
    m_holdTimer.stop();
}

QCoro::Task<void> HotkeyServiceCoordinator::handleCancel(HotkeyEvent::Reason reason)
{
    m_log.info(u"Chord cancelled: %1", pub(rawValue(reason)));
    auto cancelling = cancelTake();
    const bool hadTake = co_await std::move(cancelling);
    if (hadTake) {
        m_services.status.setCurrentState(DictationState::idle());
        Q_EMIT takeEnded();
    }
}

QCoro::Task<bool> HotkeyServiceCoordinator::cancelTake()
{
    // Each part covers a different stage: a press still inside the hold time has only m_pressedAt,
    // a running take has m_isRecording, and a toggle take has its session flag.
    const bool hadTake = m_pressedAt.has_value() || m_isRecording || m_isInToggleSession;
    m_holdTimer.stop();
    // Read before clearTake wipes it. The clearing itself comes before the waits, so that a
    // release waiting for the recorder finds m_isRecording false and gives up.
    const bool wasRecording = m_isRecording;
    clearTake();
    auto removing = removeEscapeWatcher();
    co_await std::move(removing);
    if (wasRecording) {
        auto waiting = awaitRecorderStart();
        co_await std::move(waiting);
        if (m_recorderStart == RecorderStart::started) {
            // Set before the wait, so that no other coroutine sees `started` and stops the same
            // recorder again.
            m_recorderStart = RecorderStart::idle;
            try {
                auto stopping = m_services.recorder->stop();
                const QUrl file = co_await std::move(stopping);
                // A cancelled take is not kept anywhere: its audio goes too.
                if (file.isLocalFile())
                    QFile::remove(file.toLocalFile());
                dropPendingTake();
            } catch (const std::exception &error) {
                m_log.error(u"Recorder.stop failed on cancel: %1", pub(QString::fromUtf8(error.what())));
            }
        }
    }
    co_return hadTake;
}

QCoro::Task<void> HotkeyServiceCoordinator::handleRelease(QDateTime at)
{
    if (!m_pressedAt)
        co_return;
    const qint64 heldMs = m_pressedAt->msecsTo(at);
    // Whether a press was a tap depends on the timer having fired, not on heldMs, which is only
    // logged. With a threshold of 300 ms, a release after 120 ms finds no recording and discards
    // the press.
    if (!m_isRecording) {
        m_log.debug(u"Chord tap below %1ms threshold (held %2ms) — ignored",
                    pub(qint64(m_services.holdThreshold.count())), pub(heldMs));
        m_target = {};
        m_pressedAt.reset();
        m_holdTimer.stop();
        Q_EMIT takeEnded();
        co_return;
    }
    auto removing = removeEscapeWatcher();
    co_await std::move(removing);
    auto waiting = awaitRecorderStart();
    co_await std::move(waiting);
    if (m_recorderStart != RecorderStart::started || !m_isRecording)
        co_return; // the start failed (already reported) or the take was cancelled meanwhile
    // Claims the stop for this release: a cancelTake that runs during the wait below finds `idle`
    // and leaves the recorder alone.
    m_recorderStart = RecorderStart::idle;
    QUrl file;
    QString failure;
    try {
        auto stopping = m_services.recorder->stop();
        file = co_await std::move(stopping);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Done before the failure is looked at, so a take whose stop failed still keeps its row when
    // the recorder knows a length.
    keepPendingTake(m_services.recorder->lastRecordedDuration());
    if (!failure.isNull()) {
        m_log.error(u"Recorder.stop failed: %1", pub(failure));
        m_services.status.setCurrentState(DictationState::failed(DictationError::captureFailed(failure)));
        clearTake();
        Q_EMIT takeEnded();
        co_return;
    }
    // From here the recorder is done with, while m_pressedAt stays set until the text is
    // delivered. A cancelTake in that time reports a take but does not stop the recorder.
    m_isRecording = false;
    const DictationTarget target = std::exchange(m_target, DictationTarget{});
    if (!target.isCaptured())
        m_log.error(u"No captured target — dictation transcript will persist but not paste.");
    auto running = runDictation(file, target);
    co_await std::move(running);
    m_pressedAt.reset();
    m_holdTimer.stop();
    Q_EMIT takeEnded();
}

// ---- the run ----------------------------------------------------------------

QCoro::Task<std::optional<GrammarFixContext>> HotkeyServiceCoordinator::resolveGrammarFix()
{
    // Grammar fixing is optional. A missing lookup, a switched-off setting, an empty or malformed
    // id, a lookup that throws or one that finds nothing each give nullopt, and the dictation goes
    // on without it.
    if (!m_services.grammarFix || !m_services.defaults.value(DictationSettings::grammarFixEnabled))
        co_return std::nullopt;
    const QString stored = m_services.defaults.value(DictationSettings::defaultProviderConfigID);
    if (stored.isEmpty())
        co_return std::nullopt;
    const QUuid recordID = QUuid::fromString(stored);
    if (recordID.isNull())
        co_return std::nullopt;
    std::shared_ptr<DictationTextCorrector> corrector;
    try {
        auto lookup = m_services.grammarFix(recordID);
        corrector = co_await std::move(lookup);
    } catch (const std::exception &error) {
        m_log.error(u"providerConfigStore.config threw for grammar-fix %1: %2. Treating as disabled.",
                    pub(recordID.toString(QUuid::WithoutBraces)), pub(QString::fromUtf8(error.what())));
        co_return std::nullopt;
    }
    if (!corrector)
        co_return std::nullopt;
    // No language given: the pipeline asks in the transcript's own language.
    co_return GrammarFixContext{std::move(corrector), QString()};
}

QCoro::Task<void> HotkeyServiceCoordinator::runDictation(QUrl audioURL, DictationTarget target)
{
    LiveDictationStatus &status = m_services.status;
    status.setCurrentState(DictationState::transcribing(0));
    std::unique_ptr<DictationTranscriptionRunner> pipeline = m_services.makePipeline();
    const PasteMode pasteMode = resolvePasteMode(target.applicationID);
    // Accessibility insertion needs both the user's wish and the permission, asked anew for each
    // take. With no way to ask, the clipboard is used.
    const bool wantsAccessibility = m_services.defaults.value(DictationSettings::useAccessibilityInsertion);
    const DictationInsertionStrategy strategy = wantsAccessibility && m_services.accessibilityGranted
            && m_services.accessibilityGranted()
        ? DictationInsertionStrategy::accessibility
        : DictationInsertionStrategy::clipboard;
    // Read when the take ends, so an engine changed while the user was speaking already applies to
    // this take.
    const QString engineID = storedDictationEngineID(m_services.defaults);
    auto selecting = m_services.selectEngine(engineID);
    DictationEngineChoice choice = co_await std::move(selecting);
    if (!choice.engine) {
        m_log.error(u"No dictation engine can be used; the take is not transcribed.");
        status.setCurrentState(DictationState::failed(DictationError::engineUnavailable(engineID, QString())));
        co_return;
    }
    auto fixing = resolveGrammarFix();
    std::optional<GrammarFixContext> grammarFix = co_await std::move(fixing);

    DictationRequest request;
    request.audioURL = audioURL;
    request.engine = choice.engine;
    // The id of the engine that was picked, not the stored setting: a stored
    // "local-whisper-small.en" arrives here as "local-whisper", as does a cloud id that fell back.
    request.engineID = choice.engineID;
    request.target = target;
    request.pasteMode = pasteMode;
    request.strategy = strategy;
    request.grammarFix = std::move(grammarFix);
    // The callbacks are handed to the pipeline, so they hold guarded pointers and do nothing once
    // the object is gone.
    QPointer<LiveDictationStatus> statusGuard(&status);
    request.onDelivering = [statusGuard] {
        if (statusGuard)
            statusGuard->setCurrentState(DictationState::pasting());
    };
    // Once the pipeline has stored the dictation with its audio, the take's
    // own row has done its work; it goes before the text is delivered, so no
    // moment holds both.
    QPointer<HotkeyServiceCoordinator> self(this);
    request.onStored = [self] {
        if (self)
            self->dropPendingTake();
    };
    auto transcribing = pipeline->transcribeDictation(std::move(request));
    const DictationOutcome outcome = co_await std::move(transcribing);
    // Without a stored transcript the take keeps its row.
    m_pendingTake.reset();

    // An outcome can hold both a transcript and a paste error, so the error is tested first; the
    // other way round, such a take would show as completed.
    if (outcome.pasteError && outcome.pasteError->code() == PasteError::Code::targetAppGone) {
        status.setCurrentState(DictationState::failed(DictationError::targetAppGone()));
    } else if (outcome.pasteError) {
        // The transcript is kept; the text did not arrive, and saying
        // "completed" would hide that.
        status.setCurrentState(DictationState::failed(DictationError::captureFailed(outcome.pasteError->message())));
    } else if (outcome.transcript) {
        status.setCurrentState(DictationState::completed(outcome.transcript->id()));
    } else {
        status.setCurrentState(
            DictationState::failed(DictationError::captureFailed(QStringLiteral("pipeline returned nil"))));
    }
}

// ---- the pending row ---------------------------------------------------------

void HotkeyServiceCoordinator::storePendingTake()
{
    // Only lets go of the handle from an earlier take; the row itself stays in the store.
    m_pendingTake.reset();
    // Without a store, or with dictation history switched off, no row is made, and the later keep
    // and drop calls find nothing to do.
    if (!m_services.context || !m_services.defaults.value(PipelineSettings::dictationHistoryEnabled))
        return;
    m_pendingTake = PendingRecordingRow::store(*m_services.context, *m_services.recorder, RecordingSource::dictation,
                                               defaultDictationTitle(QDateTime::currentDateTimeUtc()), m_log);
    if (m_pendingTake)
        m_log.info(u"Dictation take stored as pending from its start");
}

void HotkeyServiceCoordinator::keepPendingTake(std::optional<double> seconds)
{
    // An unknown length leaves the row as it was stored at the start.
    if (m_pendingTake && seconds && m_pendingTake->keep(seconds, m_log))
        m_log.info(u"Dictation take kept with %1 s of audio", pub(*seconds));
}

void HotkeyServiceCoordinator::dropPendingTake()
{
    // The member is emptied before the row is dropped, so a second call finds nothing and does
    // nothing.
    if (auto row = std::exchange(m_pendingTake, std::nullopt))
        row->drop(m_log);
}

} // namespace Corvane

#include "moc_HotkeyServiceCoordinator.cpp"
