#pragma once

// Turns the dictation chord into dictations. Installs the stored chord with
// the hotkey service (unless dictation is switched off), and follows the
// settings: switching dictation off removes the key listener (and cancels a
// take under way), switching it on or storing another chord installs it
// again; writes of other settings do nothing.
//
// Push-to-talk (the default): a press notes the time and the target window;
// after the hold threshold (250 ms) recording starts; the release stops it
// and runs the take. A release before the threshold is a tap: nothing is
// recorded. Toggle ("toggle" stored): the first press starts recording at
// once, the second ends it; releases do nothing. While recording, Escape or
// a cancelled event (a broken chord, say) stops the recorder, deletes the
// captured audio, and returns to idle.
//
// The run: paste mode (typing for the known refusers), insertion strategy
// (accessibility when switched on and granted), the batch engine (no usable
// engine: the take fails with engineUnavailable, nothing invented), the
// grammar fix (in the transcript's language), then the dictation entry of a
// fresh pipeline, which stores the transcript and delivers the text to the
// captured target. Status: recording → transcribing → pasting (once the
// text is ready) → completed or failed; every delivery error ends failed.
//
// Sound behaviour where a naive coordinator goes wrong: stop() cancels a take
// under way and stops the recorder; the recorder's start is awaited before it
// is stopped; a second start() replaces the loops of the first; a recorder
// that fails to start disarms the toggle session. Main thread.
//
// Nothing recorded is lost: with the history on and a store given, a take is
// a pending dictation row from the moment its recorder runs (its audio file,
// its length saved as the program quits). The row goes once the pipeline has
// stored the dictation, or with its audio when the take is cancelled; a take
// that could not be transcribed keeps it.

#include "Corvane/Dictation/DictationEngineChoice.h"
#include "Corvane/Pipeline/DictationTranscriptionRunner.h"
#include "Recording/PendingRecordingRow.h"
#include "Integrations/Hotkeys/HotkeyEvent.h"
#include "Integrations/TextDelivery/DictationTarget.h"
#include "Integrations/TextDelivery/PasteMode.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AudioRecorder;
class ModelContext;
class DictationTextCorrector;
class EscapeKeyMonitor;
class HotkeyService;
class LiveDictationStatus;
class UserDefaults;

class HotkeyServiceCoordinator : public QObject
{
    Q_OBJECT

public:
    using PipelineFactory = std::function<std::unique_ptr<DictationTranscriptionRunner>()>;
    using EngineSelection = std::function<QCoro::Task<DictationEngineChoice>(QString engineID)>;
    // The corrector of the provider record with this id, or none when the
    // record is absent or switched off; throws when the records cannot be read.
    using GrammarFixLookup = std::function<QCoro::Task<std::shared_ptr<DictationTextCorrector>>(QUuid recordID)>;
    using TargetCapture = std::function<DictationTarget()>;

    struct Services
    {
        std::shared_ptr<HotkeyService> hotkeyService;
        std::shared_ptr<EscapeKeyMonitor> escapeKeyMonitor;
        std::shared_ptr<AudioRecorder> recorder;
        LiveDictationStatus &status;
        UserDefaults &defaults;
        PipelineFactory makePipeline;
        EngineSelection selectEngine;
        GrammarFixLookup grammarFix{}; // empty: no grammar fix
        std::function<bool()> accessibilityGranted;
        TargetCapture captureTarget;
        std::chrono::milliseconds holdThreshold{250};
        // Where a take waits as a pending row while it records; none: takes
        // are stored only by the pipeline.
        ModelContext *context = nullptr;
    };

    explicit HotkeyServiceCoordinator(Services services, QObject *parent = nullptr);
    ~HotkeyServiceCoordinator() override;

    QCoro::Task<void> start();
    QCoro::Task<void> stop();

    // What the coordinator was built with (its pipeline recipe, engine
    // selection, grammar fix).
    const Services &services() const { return m_services; }
    const KeystrokeChord &activeChord() const { return m_activeChord; }
    bool isHotkeyInstalled() const { return m_installed; }
    // Between start() and stop().
    bool isRunning() const { return m_running; }
    bool isRecording() const { return m_isRecording; }

    // The paste mode for a target application: the stored mode, switched to
    // typing for a known paste refuser (this take only).
    PasteMode resolvePasteMode(const QString &applicationID) const;

Q_SIGNALS:
    // A take ended: delivered, failed, tapped away or cancelled.
    void takeEnded();
    // Internal: the recorder's start of the current take has settled.
    void recorderStartSettled();

private:
    enum class RecorderStart { idle, starting, started, failed };

    KeystrokeChord loadStoredChord() const;
    bool isDictationEnabled() const;
    bool isToggleMode() const;

    QCoro::Task<void> installHotkey();
    QCoro::Task<void> reconcileSettings();
    QCoro::Task<void> handleHotkeyEvent(HotkeyEvent event);
    QCoro::Task<void> handlePress(KeystrokeChord chord, QDateTime at);
    QCoro::Task<void> handleTogglePress(QDateTime at);
    QCoro::Task<void> startRecording();
    QCoro::Task<void> installEscapeWatcher();
    QCoro::Task<void> removeEscapeWatcher();
    QCoro::Task<void> awaitRecorderStart();
    void handleRecorderStartFailure(const QString &description);
    QCoro::Task<void> handleCancel(HotkeyEvent::Reason reason);
    QCoro::Task<bool> cancelTake();
    QCoro::Task<void> handleRelease(QDateTime at);
    QCoro::Task<void> runDictation(QUrl audioURL, DictationTarget target);
    QCoro::Task<std::optional<GrammarFixContext>> resolveGrammarFix();
    void clearTake();
    // The take's pending row: stored as the recorder runs, updated with the
    // length reached, dropped once the dictation is stored elsewhere.
    void storePendingTake();
    void keepPendingTake(std::optional<double> seconds);
    void dropPendingTake();

    static QCoro::Task<void> consumeHotkeyEvents(QPointer<HotkeyServiceCoordinator> self,
                                                 AsyncChannel<HotkeyEvent> events, CancellationToken token);
    static QCoro::Task<void> consumeEscapePresses(QPointer<HotkeyServiceCoordinator> self,
                                                  AsyncChannel<std::monostate> presses, CancellationToken token);
    static QCoro::Task<void> runRecorderStart(QPointer<HotkeyServiceCoordinator> self,
                                              std::shared_ptr<AudioRecorder> recorder, quint64 take);
    static QCoro::Task<void> runHoldTimerEnd(QPointer<HotkeyServiceCoordinator> self);
    static QCoro::Task<void> runReconcile(QPointer<HotkeyServiceCoordinator> self);

    Services m_services;
    KeystrokeChord m_activeChord;
    bool m_running = false;
    bool m_installed = false;
    bool m_reconciling = false;
    bool m_reconcileAgain = false;
    std::unique_ptr<CancellationSource> m_loops;
    std::unique_ptr<CancellationSource> m_escapeLoop;
    QMetaObject::Connection m_settingsConnection;
    QTimer m_holdTimer;

    // The take.
    std::optional<QDateTime> m_pressedAt;
    DictationTarget m_target;
    bool m_isRecording = false;
    bool m_isInToggleSession = false;
    RecorderStart m_recorderStart = RecorderStart::idle;
    quint64 m_take = 0;
    std::optional<PendingRecordingRow> m_pendingTake;

    Logger m_log;
};

} // namespace Corvane
