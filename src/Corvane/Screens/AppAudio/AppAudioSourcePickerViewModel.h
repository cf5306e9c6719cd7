#pragma once

// The page that starts an app-audio capture: the running applications that
// play (or may play) sound, a search over their names, one choice (one
// application, or all system audio), a microphone switch and a switch that
// also shows background programs (tools without a desktop entry, exited
// processes). The list loads when the page is made; a failed load shows the
// sound server's error in place of the grid.
//
// The grid's rows ("appId", "isAllSystemAudio", "name", "selected", "icon",
// "symbol") begin with the All System Audio tile, then the applications shown.
//
// Start records the choice: one application's playback only, or the whole
// output, mixed with the microphone when it is on. The capture's flow
// (`flow`) then covers the page until it fails and is closed, or its
// transcript is saved, which shows the library. The choice is kept as made:
// a search that hides the chosen application leaves it chosen.

#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Corvane/Screens/AppAudio/AppAudioFlowViewModel.h"
#include "Recording/ScreenCaptureApp.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class ActiveRecordingsCoordinator;
class ModelContext;
class AnalyticsClient;
class AppCoordinator;
class AudioRecorder;
class ErrorAnalytics;
class PermissionsService;
class RecordingPipeline;
class ScreenCaptureAppEnumerating;
class ScreenNavigator;
class UserDefaults;

class AppAudioSourcePickerViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Corvane::RowListModel *apps READ apps CONSTANT FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadingChanged FINAL)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged FINAL)
    Q_PROPERTY(
        bool showsHiddenApps READ showsHiddenApps WRITE setShowsHiddenApps NOTIFY showsHiddenAppsChanged FINAL)
    Q_PROPERTY(bool micEnabled READ micEnabled WRITE setMicEnabled NOTIFY micEnabledChanged FINAL)
    Q_PROPERTY(bool allSystemAudioSelected READ allSystemAudioSelected NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedAppId READ selectedAppId NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool canStart READ canStart NOTIFY selectionChanged FINAL)
    Q_PROPERTY(Corvane::AppAudioFlowViewModel *flow READ flow NOTIFY flowChanged FINAL)

public:
    enum class Content { Loading, Error, Grid };
    Q_ENUM(Content)

    struct Services
    {
        UserDefaults &defaults;
        std::shared_ptr<ScreenCaptureAppEnumerating> enumerator;
        // A recorder for one capture: the application's playback (empty id:
        // the whole output), with the microphone mixed in or not.
        std::function<std::shared_ptr<AudioRecorder>(const QString &applicationId, bool withMicrophone)>
            makeRecorder{};
        std::function<std::unique_ptr<RecordingPipeline>()> makePipeline{};
        PermissionsService *permissions = nullptr;
        ActiveRecordingsCoordinator *activeRecordings = nullptr;
        AnalyticsClient *analytics = nullptr;
        AppCoordinator *coordinator = nullptr;
        ScreenNavigator *navigator = nullptr;
        std::shared_ptr<ErrorAnalytics> errorAnalytics{}; // the flows' failure reports; none: not reported
        ModelContext *context = nullptr;                  // where a capture waits as a pending row while it records
    };

    explicit AppAudioSourcePickerViewModel(Services services, QObject *parent = nullptr);
    ~AppAudioSourcePickerViewModel() override;

    // The applications shown: the ordinary ones (all with `showHidden`)
    // whose names contain the trimmed query (case and accents ignored),
    // in list order.
    static std::vector<ScreenCaptureApp> filtered(const std::vector<ScreenCaptureApp> &apps, const QString &query,
                                                  bool showHidden, const ScreenCaptureAppEnumerating *enumerator);

    RowListModel *apps() { return &m_rows; }
    bool isLoading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    Content content() const;
    bool showsEmptyState() const;
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    bool showsHiddenApps() const { return m_showsHidden; }
    void setShowsHiddenApps(bool shows);
    bool micEnabled() const { return m_micEnabled; }
    void setMicEnabled(bool enabled);
    bool allSystemAudioSelected() const { return m_selection && !m_selection->app; }
    QString selectedAppId() const { return m_selection && m_selection->app ? m_selection->app->id : QString(); }
    bool canStart() const { return m_selection.has_value() && !m_flow; }
    AppAudioFlowViewModel *flow() const { return m_flow.data(); }
    const std::vector<ScreenCaptureApp> &allApps() const { return m_all; }

    // Loads the list again; a load under way is not started twice.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void selectAllSystemAudio();
    // An application by its id ("allSystemAudio": the tile).
    Q_INVOKABLE void selectApp(const QString &id);
    Q_INVOKABLE void startRecording();
    // The failed flow's close: back to the choice.
    Q_INVOKABLE void closeFlow();

Q_SIGNALS:
    void loadingChanged();
    void contentChanged();
    void searchQueryChanged();
    void showsHiddenAppsChanged();
    void micEnabledChanged();
    void selectionChanged();
    void flowChanged();

private:
    struct Selection
    {
        std::optional<ScreenCaptureApp> app; // none: all system audio
    };

    void setLoading(bool loading, const QString &error);
    void refreshRows();
    void flowTranscribed();
    void openMicrophoneSettings();

    Services m_services;
    RowListModel m_rows;
    std::vector<ScreenCaptureApp> m_all;
    int m_shownCount = 0; // applications in the grid (the tile not counted)
    bool m_loading = false;
    QString m_loadError;
    QString m_searchQuery;
    bool m_showsHidden = false;
    bool m_micEnabled = true;
    std::optional<Selection> m_selection;
    QPointer<AppAudioFlowViewModel> m_flow; // a child; replaced by deleteLater, QML may still read it
};

} // namespace Corvane
