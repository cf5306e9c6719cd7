#pragma once

// Turns a capture or an audio file into a stored transcript: picks a batch
// speech engine, primes it with the user's vocabulary, reads the engine's
// events, saves the recording, transcript, segments and speakers in one
// transaction, reports the outcome, and hands the saved transcript to the
// post-transcription hook chain. One entry per kind of capture (microphone
// capture, full pipeline on a file, voice memo, one application's audio, a
// two-track meeting, a watched file, a dictation).
//
// Rules every entry keeps:
// - An entry starts only while no run is in flight (status recording or
//   transcribing); otherwise it logs its re-entry text and returns. A new
//   run resets the status and the two observable results of the last run.
// - No entry throws. A failure ends as status failed with a message and an
//   error log line; nothing of a failed run stays in the model context.
// - The engine gets the caller's language, else the language setting, else
//   English.
// - No demonstration engine is ever used here unless the caller passes one:
//   a missing or broken speech model fails the run with a message the
//   screens can offer to fix (lastEngineSelectionError).
//
// Main thread only; heavy work (decoding, mixing, recognition, diarization)
// happens in the engines and on worker threads.

#include "Corvane/Pipeline/DictationTranscriptionRunner.h"
#include "Corvane/Pipeline/MicrophoneCaptureRunner.h"
#include "Corvane/Pipeline/MixedTranscriptionRunner.h"
#include "Corvane/Pipeline/PipelineStatus.h"
#include "Corvane/Pipeline/PostTranscribeContext.h"
#include "Corvane/Pipeline/SpeakerAttribution.h"
#include "Corvane/Pipeline/SystemAudioTranscriptionRunner.h"
#include "Corvane/Pipeline/TrackLoudness.h"
#include "Corvane/Pipeline/VoiceMemoTranscriptionRunner.h"
#include "Corvane/Pipeline/WatchFolderImportRunner.h"
#include "Models/AudioSource.h"
#include "Platform/Logging/Logger.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Transcription/Selection/EngineSelectorError.h"
#include "Transcription/TranscriptionResultDTO.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AccessibilityTextInserter;
class AnalyticsClient;
class AppEventBus;
class AudioRecorder;
class DiarizationEngine;
class ErrorAnalytics;
class ModelContext;
class ModelStore;
class PasteService;
class PersistTransaction;
class PostTranscribeHookChain;
class Segment;
class TranscriptionEngine;
class UserDefaults;
class WatchImportVault;

class RecordingPipeline final :
    public QObject,
    public VoiceMemoTranscriptionRunner,
    public SystemAudioTranscriptionRunner,
    public MixedTranscriptionRunner,
    public WatchFolderImportRunner,
    public DictationTranscriptionRunner,
    public MicrophoneCaptureRunner
{
    Q_OBJECT

public:
    // Picks the batch engine of a run; throws EngineSelectorError or the model
    // store's error. The default asks the batch engine selector for the
    // on-device engine of the default installed model.
    using EngineSelection = std::function<QCoro::Task<std::shared_ptr<TranscriptionEngine>>()>;

    struct Services
    {
        ModelContext &modelContext;
        UserDefaults &defaults;
        std::shared_ptr<AnalyticsClient> analytics{};
        std::shared_ptr<PostTranscribeHookChain> postTranscribeChain{};
        std::shared_ptr<AudioRecorder> recorder{};                          // the microphone capture
        std::shared_ptr<ModelStore> modelStore{};                           // for the default engine selection
        bool isCapableHost = true;                                          // whether on-device recognition runs here
        EngineSelection selectEngine{};                                     // empty: the batch engine selector
        std::shared_ptr<DiarizationEngine> diarizationEngine{};             // none: speakers are not separated
        std::shared_ptr<PasteService> pasteService{};                       // dictation delivery
        std::shared_ptr<AccessibilityTextInserter> accessibilityInserter{}; // dictation delivery
        std::shared_ptr<WatchImportVault> watchImportVault{};               // none: watched files stay in place
        AppEventBus *appEventBus = nullptr;                                 // told when the full pipeline saved
        std::shared_ptr<ErrorAnalytics> errorAnalytics{};                   // switches "error_occurred" reports on
    };

    explicit RecordingPipeline(Services services, QObject *parent = nullptr);
    ~RecordingPipeline() override;

    // What the pipeline was built with (its recipe's services).
    const Services &services() const { return m_services; }

    // ---- observable state ----------------------------------------------
    const PipelineStatus &status() const override { return m_status; }
    QMetaObject::Connection observeStatus(QObject *context, std::function<void()> observer) override;
    void setStatus(const PipelineStatus &status);
    // The note the Markdown auto-export wrote for the last transcript.
    const std::optional<QUrl> &lastAutoExportDestination() const { return m_lastAutoExportDestination; }
    void setLastAutoExportDestination(const std::optional<QUrl> &url);
    // Why the last engine selection refused (a model to install or repair).
    const std::optional<EngineSelectorError> &lastEngineSelectionError() const { return m_lastEngineSelectionError; }
    void setLastEngineSelectionError(const std::optional<EngineSelectorError> &error);
    // Where the last watched-file import moved its file (into the vault's
    // "source" folder); none when it was transcribed where it arrived.
    const std::optional<QUrl> &lastRelocatedFile() const { return m_lastRelocatedFile; }

    // ---- entries -------------------------------------------------------
    // The menu bar's record button: starts a microphone capture...
    QCoro::Task<void> startRecording() override;
    // ...and, when the user stops it, runs the full pipeline on the file.
    QCoro::Task<void> stopRecording() override;
    QCoro::Task<void> runFullPipeline(FullPipelineRequest request);

    QCoro::Task<std::shared_ptr<Transcript>> transcribeVoiceMemo(VoiceMemoRequest request) override;
    QCoro::Task<std::shared_ptr<Transcript>> transcribeSystemAudio(SystemAudioRequest request) override;
    QCoro::Task<std::shared_ptr<Transcript>> transcribeMixed(MixedRequest request) override;
    QCoro::Task<void> importWatchedFile(QUrl file, std::optional<QString> title,
                                        std::optional<QString> destinationSubfolder) override;
    QCoro::Task<DictationOutcome> transcribeDictation(DictationRequest request) override;

    // ---- pieces the entries share (public for their tests) -------------
    // Records an engine selector's refusal: status failed, the error kept,
    // "model_integrity_check_failed" for a broken model.
    void preflightModelIntegrity(const EngineSelectorError &error, const QString &entry);
    // Primes the on-device engine with the vocabulary of `language`; other
    // engines get nothing. Never fails.
    QCoro::Task<void> applyVocabularyPrompt(TranscriptionEngine &engine, const QString &language);
    // The source of the one track a segment overlaps (strictly); unknown when
    // it overlaps none or both.
    static AudioSource segmentAudioSource(const std::vector<MixedRecordingMetadata::SourceTrack> &tracks,
                                          double startSeconds, double endSeconds);
    // The same, but a segment both tracks overlap (a real meeting's tracks
    // span the whole capture) goes to the side that is clearly louder over
    // it: at least twice the other's level. Otherwise unknown.
    static AudioSource segmentAudioSource(const std::vector<MixedRecordingMetadata::SourceTrack> &tracks,
                                          double startSeconds, double endSeconds, const TrackLoudness &microphone,
                                          const TrackLoudness &systemAudio);
    // The language a run asks for: the caller's, else the setting, else "en".
    QString resolveLanguage(const std::optional<QString> &requested) const;
    // Trims dictations to the retention setting (soft delete). Never fails.
    void applyDictationRetention();
    // The dictated text corrected by the context's language model, or `text`
    // itself when the model fails or its answer is not a correction. Never
    // fails.
    QCoro::Task<QString> grammarFix(QString text, QUuid transcriptID, GrammarFixContext context);

    SpeakerAttribution &speakerAttribution() { return m_speakers; }

Q_SIGNALS:
    void statusChanged();
    void lastAutoExportDestinationChanged();
    void lastEngineSelectionErrorChanged();

private:
    using VoiceMemoRequestBeforeSave = decltype(VoiceMemoRequest::beforeSave);
    struct EventLoopOutcome
    {
        std::optional<TranscriptionResultDTO> result;
        std::optional<QString> failure;
    };
    // What a run built before its save.
    struct BuiltTranscript
    {
        std::shared_ptr<Transcript> transcript;
        std::vector<std::shared_ptr<Segment>> segments;
        QDateTime createdAt;
    };

    // Step A: false (after logging `reentryText`) while a run is in flight;
    // otherwise resets the observable results of the last run.
    bool passReentryGuard(QStringView reentryText);
    // Before step B: false (after recording the failure in the status) for an
    // imported file that ends inside a fragment of its MP4 (see MediaOrigin),
    // which the engines, reading every file as one of the app's recordings,
    // would take up to the cut. Other files pass: their engine judges them.
    QCoro::Task<bool> passImportCheck(QUrl audioURL, RecordingSource source);
    // Step B. The engine, or null after recording the failure in the status.
    QCoro::Task<std::shared_ptr<TranscriptionEngine>> selectEngine(QString entry, QString otherFailurePrefix);
    // Step E: reads the engine's events until the stream ends.
    QCoro::Task<EventLoopOutcome> readTranscription(std::shared_ptr<TranscriptionEngine> engine, QUrl audioURL,
                                                    QString language);
    // Step F.
    BuiltTranscript buildTranscript(
        const TranscriptionResultDTO &result, std::optional<QString> engineProvider,
        const std::function<std::optional<AudioSource>(const TranscriptionSegmentDTO &)> &audioSourceOf = {}) const;
    // The recording's length: the file's own length when it is known (speech
    // may end early, and an engine's last timestamp may overshoot), else the
    // latest segment end (not the last segment's: segments may overlap).
    static double recordingDuration(const TranscriptionResultDTO &result, std::optional<double> fileSeconds);
    static std::optional<double> probeDuration(const QUrl &audioURL);
    // Step G's save with its failure report; false when the save failed.
    bool commitRun(PersistTransaction &transaction, RecordingSource source, QStringView failurePrefix);
    void reportCompleted(const TranscriptionResultDTO &result, double duration, RecordingSource source);
    void reportError(ErrorDomain domain, ErrorKind kind, bool isUserFacing);
    void fail(const QString &message);

    // The full pipeline without the guard: for the entries that hold it.
    QCoro::Task<void> fullPipeline(FullPipelineRequest request);
    QCoro::Task<void> persistFullPipeline(TranscriptionResultDTO result, FullPipelineRequest request);
    QCoro::Task<std::shared_ptr<Transcript>> runSingleSource(QUrl audioURL, QString title,
                                                             std::shared_ptr<TranscriptionEngine> engine,
                                                             QString engineID, std::optional<DiarizationHint> hint,
                                                             std::shared_ptr<Recording> existingRecording,
                                                             RecordingSource source, QString entry, QString reentryText,
                                                             std::optional<QString> language,
                                                             VoiceMemoRequestBeforeSave beforeSave = {});
    QCoro::Task<std::shared_ptr<Transcript>> persistSingleSource(TranscriptionResultDTO result, QUrl audioURL,
                                                                 QString title, QString engineID,
                                                                 std::optional<DiarizationHint> hint,
                                                                 std::shared_ptr<Recording> existingRecording,
                                                                 RecordingSource source,
                                                                 VoiceMemoRequestBeforeSave beforeSave);
    QCoro::Task<std::shared_ptr<Transcript>> persistMixed(TranscriptionResultDTO result,
                                                          MixedRecordingMetadata metadata, QUrl sidecarURL,
                                                          QString micTrackPath, QString downmixPath,
                                                          TrackLoudness micLoudness, TrackLoudness systemLoudness,
                                                          QString title, QString engineID,
                                                          std::optional<PersistentIdentifier> recordingID);
    QCoro::Task<std::shared_ptr<Transcript>> persistDictation(TranscriptionResultDTO result, QUrl audioURL,
                                                              QString title, QString engineID,
                                                              std::shared_ptr<Recording> existingRecording);
    std::optional<QUrl> relocateIntoVault(const QUrl &file);

    Services m_services;
    Logger m_log;
    SpeakerAttribution m_speakers;
    PipelineStatus m_status;
    std::optional<QUrl> m_lastAutoExportDestination;
    std::optional<EngineSelectorError> m_lastEngineSelectionError;
    std::optional<QUrl> m_lastRelocatedFile;
};

} // namespace Corvane
