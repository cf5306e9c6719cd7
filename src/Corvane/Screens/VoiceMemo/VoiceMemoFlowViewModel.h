#pragma once

// The voice-memo page: one memo from its name through the booth (takes,
// markers, notes, the live level) to the ready screen and the hand-off,
// over a VoiceMemoFlow that the view model owns while the page is shown.
//
// screen follows the flow's state: new → New, active and paused → Active
// (the same booth; isPaused tells them apart), ready → Ready, transcribing
// and final → Handoff. The hand-off is reported once per event: a stored
// transcript selects Transcriptions and opens the transcript page; a memo
// deferred to the queue selects the queue. Both happen after the signal that
// carried them has returned, since leaving the page destroys the flow.
//
// Leaving the page while recording destroys the flow, which stops the
// recorder and keeps the memo (with its marks) for the queue.
//
// The new-memo screen's microphone picker lists the audio server's inputs
// (followed while the new-memo screen is up) and writes the choice to
// "audio.inputDevice", which the recorder reads as it starts; without a
// server it offers the system default alone.
//
// Every operation is the flow's; a call the flow's state does not allow is
// ignored there (and logged). Main thread only.

#include "Corvane/Screens/Microphone/InputDevicePickerViewModel.h"
#include "Corvane/Screens/VoiceMemo/CloudSTTEnginePickerViewModel.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoScheduleViewModel.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace Corvane {

class AppCoordinator;
class AudioDeviceCatalog;
class CloudSTTEnginePickerViewModel;
class MeetingLinkPasteHandler;
class PulseContext;
class ScreenNavigator;
class UserDefaults;
class VoiceMemoFlow;

class VoiceMemoFlowViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Screen screen READ screen NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString recordingName READ recordingName WRITE setRecordingName NOTIFY recordingNameChanged FINAL)
    Q_PROPERTY(bool isStarting READ isStarting NOTIFY isStartingChanged FINAL)
    Q_PROPERTY(double elapsedSeconds READ elapsedSeconds NOTIFY elapsedSecondsChanged FINAL)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedSecondsChanged FINAL)
    Q_PROPERTY(double currentLevel READ currentLevel NOTIFY currentLevelChanged FINAL)
    Q_PROPERTY(double meterLevel READ meterLevel NOTIFY currentLevelChanged FINAL)
    // Set by the view: whether its levels can be seen now.
    Q_PROPERTY(bool levelsShown READ levelsShown WRITE setLevelsShown NOTIFY levelsShownChanged FINAL)
    Q_PROPERTY(QString gainLabel READ gainLabel NOTIFY gainLabelChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *takes READ takes CONSTANT FINAL)
    Q_PROPERTY(bool hasLiveTranscript READ hasLiveTranscript NOTIFY liveTranscriptChanged FINAL)
    Q_PROPERTY(QVariant liveGhost READ liveGhost NOTIFY liveTranscriptChanged FINAL)
    Q_PROPERTY(QVariant liveFaint READ liveFaint NOTIFY liveTranscriptChanged FINAL)
    Q_PROPERTY(QVariant liveDim READ liveDim NOTIFY liveTranscriptChanged FINAL)
    Q_PROPERTY(QString liveCurrent READ liveCurrent NOTIFY liveTranscriptChanged FINAL)
    Q_PROPERTY(QString activeMarkPill READ activeMarkPill NOTIFY marksChanged FINAL)
    Q_PROPERTY(bool markerToastVisible READ markerToastVisible NOTIFY marksChanged FINAL)
    Q_PROPERTY(QString markerToastTimecode READ markerToastTimecode NOTIFY marksChanged FINAL)
    Q_PROPERTY(int markerCount READ markerCount NOTIFY marksChanged FINAL)
    Q_PROPERTY(int noteCount READ noteCount NOTIFY marksChanged FINAL)
    Q_PROPERTY(bool noteComposerOpen READ noteComposerOpen NOTIFY marksChanged FINAL)
    Q_PROPERTY(QString noteTimecode READ noteTimecode NOTIFY marksChanged FINAL)
    Q_PROPERTY(QString noteTakeLabel READ noteTakeLabel NOTIFY marksChanged FINAL)
    Q_PROPERTY(QString noteBody READ noteBody WRITE setNoteBody NOTIFY marksChanged FINAL)
    Q_PROPERTY(QString engineDisplay READ engineDisplay NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString speakersDisplay READ speakersDisplay NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool multipleSpeakers READ multipleSpeakers WRITE setMultipleSpeakers NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString captureErrorText READ captureErrorText NOTIFY captureErrorChanged FINAL)
    // The recorder's own reason for a failed start (not translated); empty otherwise.
    Q_PROPERTY(QString captureErrorDetail READ captureErrorDetail NOTIFY captureErrorChanged FINAL)
    // The booth (on) or the classic recording screen (off), read from its
    // flag each time it changes.
    Q_PROPERTY(bool recordingRedesignEnabled READ recordingRedesignEnabled NOTIFY recordingRedesignEnabledChanged FINAL)
    // No live recognition can run for this memo (no streaming model, no
    // audio server, or it failed): the booth offers to install the model.
    Q_PROPERTY(bool liveTranscriptUnavailable READ liveTranscriptUnavailable NOTIFY liveTranscriptChanged FINAL)
    // Playback of the finished memo (the surface a PlaybackBar reads).
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackChanged FINAL)
    Q_PROPERTY(double playbackPosition READ playbackPosition NOTIFY playbackChanged FINAL)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed WRITE setPlaybackSpeed NOTIFY playbackChanged FINAL)
    Q_PROPERTY(double totalDuration READ elapsedSeconds NOTIFY elapsedSecondsChanged FINAL)
    Q_PROPERTY(bool hasPlayableAudio READ hasPlayableAudio NOTIFY stateChanged FINAL)
    Q_PROPERTY(QByteArray waveformPeaks READ waveformPeaks CONSTANT FINAL)
    Q_PROPERTY(bool isTranscribing READ isTranscribing NOTIFY transcriptionChanged FINAL)
    Q_PROPERTY(QString transcriptionErrorText READ transcriptionErrorText NOTIFY transcriptionChanged FINAL)
    Q_PROPERTY(bool engineFallback READ engineFallback NOTIFY transcriptionChanged FINAL)
    // A new-memo link arrived while this memo records or is paused: its memo
    // waits until this one is finished, and the page says so.
    Q_PROPERTY(bool memoLinkWaiting READ memoLinkWaiting NOTIFY memoLinkWaitingChanged FINAL)
    Q_PROPERTY(bool discardConfirmationVisible READ discardConfirmationVisible NOTIFY discardChanged FINAL)
    Q_PROPERTY(bool costWarningVisible READ costWarningVisible NOTIFY costWarningChanged FINAL)
    Q_PROPERTY(QString costWarningText READ costWarningText NOTIFY costWarningChanged FINAL)
    // The ready screen's engine picker: null until its options have loaded,
    // and always null when the flow has no keychain.
    Q_PROPERTY(Corvane::CloudSTTEnginePickerViewModel *enginePicker READ enginePicker NOTIFY enginePickerChanged FINAL)
    // The new-memo screen's microphone picker.
    Q_PROPERTY(Corvane::InputDevicePickerViewModel *devicePicker READ devicePicker CONSTANT FINAL)
    // The paste-link banner's text: empty while no tap has failed (or after
    // it was dismissed, or while the next tap runs).
    Q_PROPERTY(QString pasteLinkErrorText READ pasteLinkErrorText NOTIFY pasteLinkChanged FINAL)
    Q_PROPERTY(bool isPastingLink READ isPastingLink NOTIFY pasteLinkChanged FINAL)
    // The schedule sheet's model while the sheet is open; null otherwise.
    Q_PROPERTY(
        Corvane::VoiceMemoScheduleViewModel *scheduleViewModel READ scheduleViewModel NOTIFY scheduleChanged FINAL)
    // The ready screen's broken-model dialog: shown while the default speech
    // model failed its check on a transcribe-now run; its message and
    // actions name the model, and "use fallback" is offered only with
    // another installed model (its text empty otherwise).
    Q_PROPERTY(bool modelBrokenSheetVisible READ modelBrokenSheetVisible WRITE setModelBrokenSheetVisible NOTIFY
                   modelBrokenChanged FINAL)
    Q_PROPERTY(bool isRecoveringModel READ isRecoveringModel NOTIFY modelBrokenChanged FINAL)
    Q_PROPERTY(QString modelBrokenMessage READ modelBrokenMessage NOTIFY modelBrokenChanged FINAL)
    Q_PROPERTY(QString modelBrokenRedownloadText READ modelBrokenRedownloadText NOTIFY modelBrokenChanged FINAL)
    Q_PROPERTY(QString modelBrokenFallbackText READ modelBrokenFallbackText NOTIFY modelBrokenChanged FINAL)

public:
    enum class Screen { New, Active, Ready, Handoff };
    Q_ENUM(Screen)

    // `navigator` and `coordinator` may be missing: the hand-off then only
    // leaves the flow where it is. Without `pulse` the microphone picker
    // offers the system default alone.
    VoiceMemoFlowViewModel(std::shared_ptr<VoiceMemoFlow> flow, UserDefaults &defaults,
                           ScreenNavigator *navigator = nullptr, AppCoordinator *coordinator = nullptr,
                           std::shared_ptr<PulseContext> pulse = nullptr, QObject *parent = nullptr);
    ~VoiceMemoFlowViewModel() override;

    VoiceMemoFlow &flow() { return *m_flow; }

    Screen screen() const;
    bool isPaused() const;
    QString recordingName() const;
    void setRecordingName(const QString &name);
    bool isStarting() const;
    double elapsedSeconds() const;
    QString elapsedText() const;
    double currentLevel() const;
    double meterLevel() const;
    bool levelsShown() const;
    void setLevelsShown(bool shown);
    QString gainLabel() const;
    RowListModel *takes() { return &m_takes; }
    bool hasLiveTranscript() const;
    QVariant liveGhost() const;
    QVariant liveFaint() const;
    QVariant liveDim() const;
    QString liveCurrent() const;
    QString activeMarkPill() const;
    bool markerToastVisible() const;
    QString markerToastTimecode() const;
    int markerCount() const;
    int noteCount() const;
    bool noteComposerOpen() const;
    QString noteTimecode() const;
    QString noteTakeLabel() const;
    QString noteBody() const;
    void setNoteBody(const QString &body);
    QString engineDisplay() const;
    QString speakersDisplay() const;
    bool multipleSpeakers() const;
    void setMultipleSpeakers(bool multiple);
    QString captureErrorText() const;
    QString captureErrorDetail() const;
    bool recordingRedesignEnabled() const;
    bool liveTranscriptUnavailable() const;
    bool isPlaying() const;
    double playbackPosition() const;
    double playbackSpeed() const;
    void setPlaybackSpeed(double speed);
    bool hasPlayableAudio() const;
    QByteArray waveformPeaks() const { return {}; }
    bool isTranscribing() const;
    QString transcriptionErrorText() const;
    bool engineFallback() const;
    bool memoLinkWaiting() const;
    bool discardConfirmationVisible() const;
    bool costWarningVisible() const;
    QString costWarningText() const;
    CloudSTTEnginePickerViewModel *enginePicker() const;
    InputDevicePickerViewModel *devicePicker() const { return m_devicePicker.get(); }
    bool modelBrokenSheetVisible() const;
    void setModelBrokenSheetVisible(bool visible);
    bool isRecoveringModel() const;
    QString modelBrokenMessage() const;
    QString modelBrokenRedownloadText() const;
    QString modelBrokenFallbackText() const;
    QString pasteLinkErrorText() const;
    bool isPastingLink() const;
    VoiceMemoScheduleViewModel *scheduleViewModel() const { return m_schedule; }
    // Replaces the paste-link handler (the application clipboard and the
    // desktop's URL handlers by default).
    void setPasteHandler(std::shared_ptr<MeetingLinkPasteHandler> handler);
    // Whether the audio server's inputs are followed right now (only while
    // the new-memo screen is up).
    bool watchesInputDevices() const { return m_catalog != nullptr; }

    // ---- recording ----
    Q_INVOKABLE void start();
    // Pauses a live memo, resumes a paused one.
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void startNewTake();
    Q_INVOKABLE void dropMarker();
    Q_INVOKABLE void undoMarker();
    Q_INVOKABLE void openNoteComposer();
    Q_INVOKABLE void cancelNoteComposer();
    // Saves the note; noteSaved() follows when the save has returned.
    Q_INVOKABLE void saveNoteComposer();
    Q_INVOKABLE void clearCaptureError();
    // The booth's install-streaming link: opens the local-models settings.
    Q_INVOKABLE void installStreamingModel();

    // ---- review ----
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void seek(double fraction);
    Q_INVOKABLE void transcribe();
    Q_INVOKABLE void transcribeLater();
    Q_INVOKABLE void discard();
    Q_INVOKABLE void confirmDiscard();
    Q_INVOKABLE void cancelDiscard();
    Q_INVOKABLE void confirmCostWarning();
    Q_INVOKABLE void cancelCostWarning();
    Q_INVOKABLE void importFile(const QUrl &file);
    // The broken-model dialog's actions: open the local-models settings to
    // download the model again, switch the default to the fallback and
    // transcribe again, or leave the memo ready.
    Q_INVOKABLE void openLocalModelsSettings();
    Q_INVOKABLE void useFallbackModel();
    Q_INVOKABLE void cancelModelBrokenRecovery();
    // Opens the meeting link on the clipboard; a tap while one runs is dropped.
    Q_INVOKABLE void pasteLink();
    Q_INVOKABLE void dismissPasteLinkError();
    // Opens the schedule sheet with a new model titled by the memo's name as
    // it is now (the localised default title when empty). The entry goes
    // into the calendar folder of the settings.
    Q_INVOKABLE void openSchedule();
    // The ready screen is shown: builds the engine picker over the memo's
    // length once (preset to the flow's choice, shown after its first load)
    // and keeps that length current. The picker's choice is the flow's from
    // then on.
    Q_INVOKABLE void prepareEnginePicker();

Q_SIGNALS:
    void stateChanged();
    void recordingNameChanged();
    void isStartingChanged();
    void elapsedSecondsChanged();
    void currentLevelChanged();
    void levelsShownChanged();
    void gainLabelChanged();
    void liveTranscriptChanged();
    void marksChanged();
    void settingsChanged();
    void captureErrorChanged();
    void recordingRedesignEnabledChanged();
    void playbackChanged();
    void transcriptionChanged();
    void discardChanged();
    void costWarningChanged();
    void memoLinkWaitingChanged();
    void noteSaved();
    void enginePickerChanged();
    void pasteLinkChanged();
    void scheduleChanged();
    void modelBrokenChanged();

private:
    void refreshTakes();
    void reportTranscribed();
    void reportDeferred();
    void openSettingsWhenAsked();
    void followGain();
    void stopWatchingDevicesAfterNew();

    std::shared_ptr<VoiceMemoFlow> m_flow;
    UserDefaults &m_defaults;
    ScreenNavigator *m_navigator;
    AppCoordinator *m_coordinator;
    bool m_memoLinkWaiting = false;
    RowListModel m_takes;
    // What the gain label showed when last announced: the label is made
    // only when read, not for each of the recorder's level reports.
    struct GainShown
    {
        bool paused = false;
        std::optional<long> step;
        bool operator==(const GainShown &) const = default;
    };
    GainShown gainShownNow() const;
    GainShown m_gainShown;
    std::optional<PersistentIdentifier> m_reportedTranscript;
    QPointer<CloudSTTEnginePickerViewModel> m_enginePicker; // a child of this view model
    bool m_enginePickerLoaded = false;
    std::unique_ptr<AudioDeviceCatalog> m_catalog; // while the new-memo screen is up
    std::unique_ptr<InputDevicePickerViewModel> m_devicePicker;
    QPointer<VoiceMemoScheduleViewModel> m_schedule; // a child of this view model while the sheet is open
    // Shared with a tap under way, which may outlive the page.
    std::shared_ptr<MeetingLinkPasteHandler> m_pasteHandler;
};

} // namespace Corvane
