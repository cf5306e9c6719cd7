#pragma once

// One voice memo, from its name to a stored transcript or a recording waiting
// in the transcription queue: the state machine the new-memo, booth, ready and
// hand-off screens show.
//
//   new --start--> active <--pause/resume--> paused
//   active|paused --finish (or the recorder failed)--> ready
//   ready --confirmDiscard--> new            (the file is deleted)
//   ready --transcribeLater--> new           (stored as pending, didDeferToQueue)
//   ready --transcribeNow--> transcribing    (stored with its transcript)
//   new --importFile--> transcribing         (a dropped or chosen file)
//
// Rules the flow keeps:
// - An operation called in a state that does not allow it, or while it is
//   already running, changes nothing and logs "<op>() ignored — <reason>".
//   A recorder call that throws logs "recorder.<op> failed: …" and leaves the
//   state as it was (a failed stop removes the sidebar entry).
// - start and importFile run only in new, so a finished memo is never
//   orphaned by a new capture and an import never runs beside one.
// - When the recorder reports a failure or an interruption while the memo
//   records, the memo is finished with what was written (ready) and
//   captureError says why.
// - The memo is in the store from the moment audio starts: a Recording row
//   waiting for transcription, with each take, marker and note saved as it
//   is made (VoiceMemoStoredRecord). Its length and every mark's offset
//   follow the audio the recorder has written (its frame count), not a
//   timer. Finish stores the final length and keeps a note typed but not
//   saved. transcribeLater and transcribeNow complete that row.
// - Only the user's confirmed Discard deletes the row, its marks and the
//   file. A flow destroyed in any state (a screen left, the application
//   quitting) saves the memo synchronously first; one destroyed while it
//   records also stops the recorder and removes its sidebar entry.
// - A start while the recorder is busy with another capture is refused up
//   front (captureError recorderBusy) and never touches that capture.
// - The engine reported (analytics, the transcript's engine) is the one that
//   ran; a cloud choice that cannot run (no key) falls back to this computer
//   and engineFallback tells the user.
// - A start the recorder refuses leaves the memo new with captureError
//   startFailed and the recorder's reason in captureErrorDetail.
// - While the memo records (not while paused) live recognition listens to
//   the microphone and writes what it hears into liveTranscriptWindow: the
//   newest stretch is `current` (the tentative words, else the last
//   confirmed segment), the three before it `dim`, `faint` and `ghost`. A new
//   take rolls the stretches up and leaves `current` empty until new words
//   come. Without a streaming engine the window stays empty and
//   liveTranscriptStatus says why.
//
// Observed fields emit their change signal only when the value changes.
// Main thread only.

#include "Corvane/VoiceMemos/CloudSTTEngineChoice.h"
#include "Corvane/VoiceMemos/ModelBrokenRecovery.h"
#include "Corvane/VoiceMemos/VoiceMemoFlowState.h"
#include "Corvane/VoiceMemos/VoiceMemoMarks.h"
#include "Corvane/VoiceMemos/VoiceMemoTranscriptionError.h"
#include "Permissions/PermissionKind.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Recording/RecorderState.h"
#include "Transcription/TranscriptionEvent.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class ActiveRecordingsCoordinator;
struct ActiveRecordingDescriptor;
class AnalyticsClient;
class AppEventBus;
class AudioRecorder;
class BoothAnalytics;
class ErrorAnalytics;
class HttpSession;
class KeychainCredentialStore;
class ModelContext;
class StreamingTranscriptionEngine;
class ModelStore;
class PermissionsService;
class PersistTransaction;
class PlaybackControlling;
class Recording;
class RecordingPipeline;
class UserDefaults;
class VoiceMemoStoredRecord;

class VoiceMemoFlow final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<AudioRecorder> recorder; // the microphone recorder
        PermissionsService &permissions;
        ActiveRecordingsCoordinator &activeRecordings;
        ModelContext &modelContext;
        UserDefaults &defaults;
        // Builds the flow's own pipeline on its first run (a voice-memo recipe).
        std::function<std::shared_ptr<RecordingPipeline>()> makePipeline{};
        std::shared_ptr<ModelStore> modelStore{};
        std::shared_ptr<AnalyticsClient> analytics{};
        std::shared_ptr<ErrorAnalytics> errorAnalytics{};
        std::shared_ptr<KeychainCredentialStore> credentialStore{}; // none: every run is local
        AppEventBus *appEventBus = nullptr;
        // The review player for a file; empty: the ready screen cannot play.
        std::function<std::unique_ptr<PlaybackControlling>(std::optional<QUrl>)> makePlayback{};
        // The cloud engines' requests; empty: a session with the default timeouts.
        std::function<std::shared_ptr<HttpSession>()> makeHttpSession{};
        std::shared_ptr<BoothAnalytics> boothAnalytics{}; // none: DefaultBoothAnalytics over `analytics`
        // Monotonic time; empty: the steady clock.
        std::function<std::chrono::nanoseconds()> clock{};
        // Live recognition of the microphone for a memo that starts or
        // resumes (a new engine each time); empty, or an engine of null: no
        // live transcript can run here.
        std::function<QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>>()> liveTranscriber{};
        // The model variant the live transcript needs, read when the booth's
        // install link is pressed; empty: the link opens the local models
        // without one.
        std::function<QString()> streamingVariant{};
    };

    // Whether the booth's live transcript runs: off before recording and
    // while paused, starting while the engine is chosen and loads, live once
    // it listens, unavailable when no engine can run here (no streaming
    // model, no audio server) or the engine failed.
    enum class LiveTranscriptStatus { off, starting, live, unavailable };

    explicit VoiceMemoFlow(Services services, const QString &initialTitle = QString(), QObject *parent = nullptr);
    ~VoiceMemoFlow() override;

    // ---- observed fields -------------------------------------------------
    const VoiceMemoFlowState &state() const { return m_state; }
    const QString &recordingName() const { return m_recordingName; }
    void setRecordingName(const QString &name);
    bool isStarting() const { return m_isStarting; }
    bool shouldOpenSettings() const { return m_shouldOpenSettings; }
    void setShouldOpenSettings(bool value);
    double elapsedSeconds() const { return m_elapsedSeconds; }
    float currentLevel() const { return m_currentLevel; }
    // Whether the levels can be seen now (the booth's window is on screen).
    // While they cannot, the recorder is told nobody watches them.
    bool levelsShown() const { return m_levelsShown; }
    void setLevelsShown(bool shown);
    VoiceMemoSpeakerMode selectedSpeakerMode() const { return m_speakerMode; }
    void setSelectedSpeakerMode(VoiceMemoSpeakerMode mode);
    const CloudSTTEngineChoice &engineChoice() const { return m_engineChoice; }
    void setEngineChoice(const CloudSTTEngineChoice &choice);
    std::optional<VoiceMemoCaptureError> captureError() const { return m_captureError; }
    // The recorder's own words for a failed start (technical, not
    // translated); empty otherwise.
    const QString &captureErrorDetail() const { return m_captureErrorDetail; }
    void clearCaptureError();
    LiveTranscriptStatus liveTranscriptStatus() const { return m_liveStatus; }

    const std::vector<TakeViewData> &takes() const { return m_takes; }
    const LiveTranscriptWindow &liveTranscriptWindow() const { return m_liveWindow; }
    const std::optional<MarkerToastState> &markerToast() const { return m_markerToast; }
    const std::optional<NoteComposerState> &noteComposer() const { return m_noteComposer; }
    void setNoteComposerBody(const QString &body); // the composer's text field
    std::optional<MarkPill> activeMarkPill() const { return m_activeMarkPill; }
    const std::vector<PendingTake> &pendingTakes() const { return m_pendingTakes; }
    const std::vector<PendingMarker> &pendingMarkers() const { return m_pendingMarkers; }
    const std::vector<PendingNote> &pendingNotes() const { return m_pendingNotes; }

    bool discardConfirmationVisible() const { return m_discardConfirmationVisible; }
    void setDiscardConfirmationVisible(bool visible);
    bool didDeferToQueue() const { return m_didDeferToQueue; }
    double playbackSpeed() const { return m_playbackSpeed; }
    double playbackPosition() const { return m_playbackPosition; }
    bool isPlaying() const { return m_isPlaying; }

    bool isTranscribing() const { return m_isTranscribing; }
    std::optional<VoiceMemoTranscriptionError> lastTranscriptionError() const { return m_lastTranscriptionError; }
    const std::optional<PersistentIdentifier> &transcribedTranscriptID() const { return m_transcribedTranscriptID; }
    bool engineFallback() const { return m_engineFallback; }
    bool costWarningVisible() const { return m_costWarningVisible; }
    std::optional<double> pendingCostWarningUSD() const { return m_pendingCostWarningUSD; }
    std::optional<QString> pendingCostWarningProvider() const { return m_pendingCostWarningProvider; }
    const std::optional<ModelBrokenRecovery> &modelBrokenRecovery() const { return m_modelBrokenRecovery; }
    bool modelBrokenSheetVisible() const { return m_modelBrokenSheetVisible; }
    void setModelBrokenSheetVisible(bool visible);
    bool isRecoveringModel() const { return m_isRecoveringModel; }
    // Calendar access for scheduling a memo is asked of the same service.
    PermissionsService &permissions() const { return m_services.permissions; }
    // Where the cloud services' keys live; none: every run is local.
    const std::shared_ptr<KeychainCredentialStore> &credentialStore() const { return m_services.credentialStore; }

    // ---- recording -------------------------------------------------------
    QCoro::Task<void> start();
    QCoro::Task<void> pause();
    QCoro::Task<void> resume();
    QCoro::Task<void> finish();

    // ---- booth marks -----------------------------------------------------
    QCoro::Task<void> startNewTake();
    QCoro::Task<void> dropMarker();
    void undoMarker();
    void openNoteComposer();
    void cancelNoteComposer();
    QCoro::Task<void> saveNoteComposer();

    // ---- review ----------------------------------------------------------
    void discard();
    void confirmDiscard();
    void transcribeLater();
    void togglePlayback();
    void seek(double fraction);
    void setPlaybackSpeed(double rate);

    // ---- transcription ---------------------------------------------------
    // Runs the cost gate (a cloud estimate above the threshold raises the
    // warning instead), then transcribeNow.
    QCoro::Task<void> requestTranscribeNow(double costWarningThresholdUSD);
    QCoro::Task<void> confirmCostWarning();
    void cancelCostWarning();
    QCoro::Task<void> transcribeNow();
    QCoro::Task<void> importFile(QUrl file);
    // The estimate of a cloud run of `durationSeconds` for `choice`; none for
    // the local engine, a provider without a stored key or without a price.
    QCoro::Task<std::optional<double>> estimatedCostUSD(CloudSTTEngineChoice choice, double durationSeconds);

    // ---- broken-model recovery -------------------------------------------
    void openLocalModelsSettings();
    QCoro::Task<void> useFallbackModel();
    void cancelModelBrokenRecovery();

    // The booth's link to install the streaming model: logged, counted and
    // the local-models settings opened, where the model is downloaded.
    void installStreamingModel();

    // Adds the marks to the transaction as records of `recording`: takes
    // (duration 0), then markers (no label: ""), then notes (no take).
    static void insertMarks(PersistTransaction &transaction, const std::shared_ptr<Recording> &recording,
                            const std::vector<PendingTake> &takes, const std::vector<PendingMarker> &markers,
                            const std::vector<PendingNote> &notes);

    // The pipeline of this flow (built on first use).
    std::shared_ptr<RecordingPipeline> ensurePipeline();

Q_SIGNALS:
    void stateChanged();
    void recordingNameChanged();
    void isStartingChanged();
    void shouldOpenSettingsChanged();
    void elapsedSecondsChanged();
    void currentLevelChanged();
    void levelsShownChanged();
    void selectedSpeakerModeChanged();
    void engineChoiceChanged();
    void captureErrorChanged();
    void takesChanged();
    void liveTranscriptWindowChanged();
    void liveTranscriptStatusChanged();
    void marksChanged(); // toast, composer, pill and the pending lists
    void discardConfirmationVisibleChanged();
    void didDeferToQueueChanged();
    void playbackChanged();      // speed, position, playing
    void transcriptionChanged(); // isTranscribing, error, transcript id, fallback notice
    void costWarningChanged();
    void modelBrokenChanged(); // recovery, sheet, recovering

private:
    template<typename T, typename Signal>
    void assign(T &field, const T &value, Signal signal)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*signal)();
    }
    void setState(const VoiceMemoFlowState &state) { assign(m_state, state, &VoiceMemoFlow::stateChanged); }

    std::chrono::nanoseconds now() const;
    std::optional<QUuid> liveRecordingID() const;
    bool isLive() const { return liveRecordingID().has_value(); }
    // Seconds of audio written so far: the recorder's count when it keeps
    // one, else the elapsed clock.
    double recordedPosition() const;
    // What the recorder tells of its running capture, when it can
    // (RecorderProgress); none otherwise.
    std::optional<double> recordedSecondsNow() const;
    std::optional<QUrl> currentFileURLNow() const;
    bool recorderBusy() const;
    // Moves the open composer's non-blank text into the notes (Finish, or the
    // flow going away): typed words are never dropped.
    void keepComposedNote();
    // Writes the title, length and marks into the stored row.
    bool saveRecord(const std::optional<QUrl> &audioURL);

    // recording
    QCoro::Task<PermissionStatus> ensureMicrophonePermission();
    void startElapsedTicker();
    void tick();
    void startLevelConsumer();
    void stopLiveTasks();
    static QCoro::Task<void> consumeRecorderStates(QPointer<VoiceMemoFlow> self, AsyncChannel<RecorderState> states,
                                                   CancellationToken token);
    static QCoro::Task<void> consumeLevels(QPointer<VoiceMemoFlow> self, AsyncChannel<float> levels,
                                           CancellationToken token);
    void handleRecorderState(const RecorderState &state);
    QCoro::Task<void> finishAfterCaptureFailure();
    void updateEntry(const QUuid &id, const std::function<void(ActiveRecordingDescriptor &)> &change);
    void clearBoothOverlays();
    void reportAudioError(bool permission);

    // live transcript (VoiceMemoFlowLive.cpp)
    struct LiveRun;
    void startLiveTranscript();
    void stopLiveTranscript();
    QCoro::Task<void> runLiveTranscript(std::shared_ptr<LiveRun> run);
    void handleLiveEvent(const TranscriptionEvent &event);
    void rollLiveTranscript();
    void clearLiveTranscript();
    void publishLiveWindow();
    void setLiveStatus(LiveTranscriptStatus status);

    // marks
    void onTakeStarted(const RecorderEvent::TakeStarted &take);
    void scheduleMarkerToastDismiss();
    QString takeOneName() const;

    // review
    void resetToNewMemo();
    void tearDownPlayback();
    // The player for the memo; none when the flow was given no way to play.
    PlaybackControlling *ensurePlaybackController(const QUrl &audioURL);
    void clearPendingMarks();

    // transcription
    void resetPipeline(RecordingPipeline &pipeline);
    QCoro::Task<void> raiseModelBroken();
    QCoro::Task<std::shared_ptr<InstalledModel>> findFallbackModel(QString brokenVariantID);

    Services m_services;
    std::shared_ptr<BoothAnalytics> m_boothAnalytics;
    Logger m_log;
    Logger m_playbackLog;

    VoiceMemoFlowState m_state = VoiceMemoState::New{};
    QString m_recordingName;
    bool m_isStarting = false;
    bool m_shouldOpenSettings = false;
    double m_elapsedSeconds = 0;
    float m_currentLevel = -160.0f;
    VoiceMemoSpeakerMode m_speakerMode = VoiceMemoSpeakerMode::single;
    CloudSTTEngineChoice m_engineChoice = CloudSTTEngineChoice::local();
    std::optional<VoiceMemoCaptureError> m_captureError;
    QString m_captureErrorDetail;
    bool m_finishing = false;

    std::vector<TakeViewData> m_takes;
    LiveTranscriptWindow m_liveWindow;
    LiveTranscriptStatus m_liveStatus = LiveTranscriptStatus::off;
    std::shared_ptr<LiveRun> m_liveRun;
    QStringList m_liveConfirmed; // every confirmed stretch of this memo, oldest first
    QString m_liveTentative;     // the words still being recognised
    bool m_liveRolled = false;   // a new take began and no words came since
    std::optional<MarkerToastState> m_markerToast;
    std::optional<NoteComposerState> m_noteComposer;
    std::optional<MarkPill> m_activeMarkPill;
    std::vector<PendingTake> m_pendingTakes;
    std::vector<PendingMarker> m_pendingMarkers;
    std::vector<PendingNote> m_pendingNotes;

    bool m_discardConfirmationVisible = false;
    bool m_didDeferToQueue = false;
    double m_playbackSpeed = 1.0;
    double m_playbackPosition = 0;
    bool m_isPlaying = false;
    std::unique_ptr<PlaybackControlling> m_playback;

    bool m_isTranscribing = false;
    std::optional<VoiceMemoTranscriptionError> m_lastTranscriptionError;
    std::optional<PersistentIdentifier> m_transcribedTranscriptID;
    bool m_engineFallback = false;
    bool m_costWarningVisible = false;
    std::optional<double> m_pendingCostWarningUSD;
    std::optional<QString> m_pendingCostWarningProvider;
    std::optional<ModelBrokenRecovery> m_modelBrokenRecovery;
    bool m_modelBrokenSheetVisible = false;
    bool m_isRecoveringModel = false;
    std::shared_ptr<RecordingPipeline> m_pipeline;
    std::unique_ptr<VoiceMemoStoredRecord> m_record;

    QTimer m_ticker;
    std::chrono::nanoseconds m_lastTick{0};
    qint64 m_lastPublishedSecond = -1;
    QTimer m_markerToastTimer;
    std::unique_ptr<CancellationSource> m_levelLoop;
    bool m_levelsShown = true;
    CancellationSource m_recorderLoop;
};

} // namespace Corvane
