#pragma once

// The state behind the Home page, the screen every capture starts from.
//
// Tiles: the Home actions in tile order, as keyed rows ("actionId", "title",
// "symbol", "comingSoon", "warning", "notRunning", "accessibilityHint"). A
// tile is left out when its screen is not built (the app-audio source page,
// live captions, the local models pane that "manage models" opens) or when
// the container has no meeting launcher. The four tiles behind a remote flag
// ("flags.open_files_enabled", "flags.app_audio_enabled",
// "flags.batch_export_enabled", "flags.podcast_enabled") are coming soon while
// it is off: badged, no warning, and a tap is only logged and reported. Open
// Files opens the watched-folders settings, the files this build opens by
// itself; batch export and podcast have nothing behind them yet. A microphone tile
// warns "micPermissionRequired" while the microphone is denied (that wins),
// else the voice memo warns "modelNotInstalled" while no speech model is
// installed.
//
// Voice memo: handleAction("voiceMemo") (the omni input's record button and
// the tile) checks the microphone — denied opens Settings at "microphone" —
// then opens the voice-memo page when the navigator can show it (a link's
// title stays on the coordinator for that page). Without that page it checks
// the microphone the same way — denied opens Settings at "microphone"
// (stored under "settings.lastCategory") — then records the microphone through
// the container's recorder; toggleRecording() stops it and a fresh capture
// pipeline transcribes the file into the library, under the title a link left
// on the coordinator, else "Voice Memo at <time>". The capture is shown to the
// rest of the app (sidebar, tray) as an active recording while it runs and is
// transcribed. States: idle → starting → recording → stopping → transcribing
// → idle; a press in any state but idle and recording does nothing. A failed
// start or transcription shows its message as the error. Leaving the page
// while recording never leaves the microphone open: the capture is stopped
// and still transcribed.
//
// Meeting tiles: the microphone check as above, then whether the meeting
// application runs (not running marks the tile, platformNotRunningHint), then
// the meeting launcher starts a capture titled after the platform. A second
// tap while one routing is under way does nothing.
//
// App audio: the tile opens the app-audio source page, where the capture is
// chosen, recorded and transcribed.
//
// Recents: the four newest transcripts outside the trash (HomeRecentCards),
// following every save; openRecent() pushes the transcript when that page is
// built (canOpenTranscripts). Banners: no speech model installed; screen
// recording not granted while an enabled auto-record rule needs it (on this
// desktop screen capture is always granted, so it stays hidden). The language
// choice is a catalogue code stored as the transcription language and shown
// by its catalogue name. Main thread only.

#include "Corvane/Screens/Home/HomeAction.h"
#include "Corvane/Screens/Home/LanguagePickerModel.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AnalyticsClient;
class AppCoordinator;
class AudioRecorder;
class MeetingCaptureLauncher;
class ModelContainer;
class PermissionsService;
class RecordingPipeline;
class RunningApplicationsProbing;
class ScreenNavigator;
class Transcript;
class UserDefaults;
enum class PermissionStatus;

class HomeViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Corvane::RowListModel *tiles READ tiles CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *recents READ recents CONSTANT FINAL)
    Q_PROPERTY(Corvane::LanguagePickerModel *languagePicker READ languagePicker CONSTANT FINAL)
    Q_PROPERTY(RecordingState recordingState READ recordingState NOTIFY recordingStateChanged FINAL)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY recordingStateChanged FINAL)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds NOTIFY elapsedSecondsChanged FINAL)
    Q_PROPERTY(bool showsNoModelBanner READ showsNoModelBanner NOTIFY bannersChanged FINAL)
    Q_PROPERTY(bool showsScreenRecordingBanner READ showsScreenRecordingBanner NOTIFY bannersChanged FINAL)
    Q_PROPERTY(QString modelLabel READ modelLabel NOTIFY modelLabelChanged FINAL)
    Q_PROPERTY(
        QString selectedLanguage READ selectedLanguage WRITE setSelectedLanguage NOTIFY selectedLanguageChanged FINAL)
    Q_PROPERTY(QString selectedLanguageName READ selectedLanguageName NOTIFY selectedLanguageChanged FINAL)
    Q_PROPERTY(QString platformNotRunningHint READ platformNotRunningHint NOTIFY platformNotRunningHintChanged FINAL)
    Q_PROPERTY(bool canOpenTranscripts READ canOpenTranscripts CONSTANT FINAL)
    Q_PROPERTY(bool canSeeAll READ canSeeAll CONSTANT FINAL)
    Q_PROPERTY(bool canManageModels READ canManageModels CONSTANT FINAL)

public:
    enum class RecordingState { Idle, Starting, Recording, Stopping, Transcribing };
    Q_ENUM(RecordingState)

    // Everything but `store` and `defaults` may be missing; what needs a
    // missing service is left out. All must outlive the view model.
    struct Services
    {
        ModelContainer &store;
        UserDefaults &defaults;
        AppCoordinator *coordinator = nullptr;
        ScreenNavigator *navigator = nullptr;
        PermissionsService *permissions = nullptr;
        std::shared_ptr<AudioRecorder> recorder{}; // the microphone
        std::function<std::unique_ptr<RecordingPipeline>()> makePipeline{};
        MeetingCaptureLauncher *meetingLauncher = nullptr;
        RunningApplicationsProbing *runningApplications = nullptr;
        ActiveRecordingsCoordinator *activeRecordings = nullptr;
        AnalyticsClient *analytics = nullptr;
    };

    explicit HomeViewModel(Services services, QObject *parent = nullptr);
    ~HomeViewModel() override;

    RowListModel *tiles() { return &m_tiles; }
    RowListModel *recents() { return m_recents.get(); }
    LanguagePickerModel *languagePicker() { return &m_languagePicker; }
    RecordingState recordingState() const { return m_recordingState; }
    bool isRecording() const { return m_recordingState == RecordingState::Recording; }
    int elapsedSeconds() const { return m_elapsedSeconds; }
    bool showsNoModelBanner() const { return !m_hasInstalledModel; }
    bool showsScreenRecordingBanner() const;
    QString modelLabel() const { return m_modelLabel; }
    QString selectedLanguage() const { return m_selectedLanguage; }
    void setSelectedLanguage(const QString &code);
    QString selectedLanguageName() const;
    QString platformNotRunningHint() const;
    bool canOpenTranscripts() const;
    bool canSeeAll() const { return m_services.coordinator != nullptr; }
    bool canManageModels() const;
    // The microphone status the tiles follow (refreshPermissions()).
    PermissionStatus micPermissionStatus() const { return m_micStatus; }
    // The transcript the last voice memo made; null before one.
    const std::shared_ptr<Transcript> &lastTranscript() const { return m_lastTranscript; }

    // A tile's tap (by the action's raw value): a tile that warns of a
    // missing model opens the model settings; any other goes to handleAction().
    Q_INVOKABLE void tapTile(const QString &action);
    // The entry point of every action; unknown or hidden actions do nothing.
    Q_INVOKABLE void handleAction(const QString &action);
    // The record button: starts a voice memo when idle, stops it while recording.
    Q_INVOKABLE void toggleRecording();
    Q_INVOKABLE void openRecent(const QString &transcriptId);
    // The recent section's "See All": the Transcriptions destination.
    Q_INVOKABLE void seeAll();
    // Settings at "localModels" (the model menu).
    Q_INVOKABLE void manageModels();
    // The speech-model picker (the no-model banner and a tile that warns of
    // a missing model); the local-models pane where there is no picker.
    Q_INVOKABLE void showModelPicker();
    Q_INVOKABLE void tapScreenRecordingBanner();
    // Reads the microphone and screen-recording statuses again (the page on
    // start and whenever the application becomes active).
    Q_INVOKABLE void refreshPermissions();

    static QString stateName(RecordingState state);

Q_SIGNALS:
    void recordingStateChanged();
    void elapsedSecondsChanged();
    void bannersChanged();
    void modelLabelChanged();
    void selectedLanguageChanged();
    void platformNotRunningHintChanged();
    // After a voice memo's transcription ended, saved or not.
    void voiceMemoFinished();
    // After a meeting tile's routing ended, whatever its outcome.
    void meetingRoutingFinished();

private:
    struct Session;

    bool opensVoiceMemoPage() const;
    void openVoiceMemoFlow();
    QCoro::Task<void> startVoiceMemo(CancellationToken token);
    QCoro::Task<void> stopVoiceMemo(CancellationToken token);
    static QCoro::Task<void> finishAbandoned(std::shared_ptr<Session> session);
    void routeToMeetingCapture(HomeAction action);
    void openSettingsAt(const QString &category);
    void setRecordingState(RecordingState state);
    void setElapsedSeconds(int seconds);
    void setMicStatus(PermissionStatus status);
    void setScreenRecordingStatus(PermissionStatus status);
    void setPlatformNotRunningHint(std::optional<HomeAction> action);
    void reportScreenRecordingBanner();
    void reloadLibraryState();
    void refreshTiles();
    bool isTileShown(HomeAction action) const;
    // A gated tile whose remote flag is off: shown, badged, and it does nothing.
    bool isComingSoon(HomeAction action) const;
    std::optional<HomeActionWarningReason> warningOf(HomeAction action) const;
    void takePendingVoiceMemoTitle();
    void capture(const QString &event, const AnalyticsProperties &properties = {}) const;

    Services m_services;
    RowListModel m_tiles;
    QStringList m_shownTiles; // the raw names of the tiles last laid out
    std::unique_ptr<RecordListModel> m_recents;
    LanguagePickerModel m_languagePicker;
    RecordingState m_recordingState = RecordingState::Idle;
    int m_elapsedSeconds = 0;
    QTimer m_ticker;
    std::shared_ptr<Session> m_session;
    std::shared_ptr<Transcript> m_lastTranscript;
    std::optional<QString> m_pendingTitle;
    bool m_hasInstalledModel = false;
    bool m_hasEnabledAutoRecordRule = false;
    bool m_screenRecordingBannerReported = false;
    QString m_modelLabel;
    QString m_selectedLanguage;
    PermissionStatus m_micStatus;
    PermissionStatus m_screenRecordingStatus;
    std::optional<HomeAction> m_platformNotRunningHint;
    QSet<HomeAction> m_routing;
};

} // namespace Corvane
