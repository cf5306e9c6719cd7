/*
 * Fetches the running applications, narrows them by search text and the hidden-apps switch, and
 * turns one choice into a capture flow. A load replaces `m_all`; refreshRows() then rebuilds the
 * grid from that list, the filter and the choice, so whatever changes one of these has to call it
 * afterwards. What the page shows (loading, error, grid, empty state) is not stored but worked out
 * from the load state and the row count. startRecording() hands a recorder to a child flow, whose
 * signals lead back here to open the library or the microphone settings.
 */
#include "Corvane/Screens/AppAudio/AppAudioSourcePickerViewModel.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/AppState/SidebarDestination.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Screens/AppAudio/AppAudioFlowViewModel.h"
#include "Corvane/Screens/FoldedText.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Recording/AudioRecorder.h"
#include "Recording/ScreenCaptureAppEnumerator.h"


namespace Corvane {

namespace {

const Logger &recordAppPickerLog()
{
    static const Logger logger = Logger::make(QStringLiteral("RecordAppPicker"));
    return logger;
}

// One cell of the grid; no application: the All System Audio tile.
struct AppRow
{
    // Points into the list the row was built from, so a row must not outlive that list; null is
    // the tile.
    const ScreenCaptureApp *app;
    bool selected;
    QString icon;
};

// Serves as the tile's "appId" cell, as its row key, and as the id by which selectApp() recognises
// it.
const QString allSystemAudioKey = QStringLiteral("allSystemAudio");

// The constructor takes the column names from this table and refreshRows() the cell values, so the
// two cannot drift apart.
const RoleTable<AppRow> &appRoles()
{
    static const RoleTable<AppRow> table{
        {"appId", [](const AppRow &row) { return row.app ? row.app->id : allSystemAudioKey; }},
        {"isAllSystemAudio", [](const AppRow &row) { return row.app == nullptr; }},
        {"name",
         [](const AppRow &row) {
             //% "All System Audio"
             return row.app ? row.app->applicationName : qtTrId("home.recordAppSource.allSystemAudio.tile.title");
         }},
        {"selected", [](const AppRow &row) { return row.selected; }},
        {"icon", [](const AppRow &row) { return row.icon; }},
        {"symbol",
         [](const AppRow &row) { return row.app ? QStringLiteral("app.fill") : QStringLiteral("speaker.wave.2.fill"); }},
    };
    return table;
}

} // namespace

AppAudioSourcePickerViewModel::AppAudioSourcePickerViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_rows(appRoles().names())
{
    // Puts the tile in the grid before the first load has brought any application.
    refreshRows();
    reload();
}

AppAudioSourcePickerViewModel::~AppAudioSourcePickerViewModel() = default;

std::vector<ScreenCaptureApp>
AppAudioSourcePickerViewModel::filtered(const std::vector<ScreenCaptureApp> &apps, const QString &query,
                                        bool showHidden, const ScreenCaptureAppEnumerating *enumerator)
{
    // A query of blanks alone trims to nothing and filters nothing.
    const QString needle = foldedText(query.trimmed());
    std::vector<ScreenCaptureApp> out;
    for (const ScreenCaptureApp &app : apps) {
        // Without an enumerator no application can be told to be a background one, so they all
        // pass this test.
        if (!showHidden && enumerator && !enumerator->isOrdinaryApplication(app))
            continue;
        if (!needle.isEmpty() && !foldedText(app.applicationName).contains(needle))
            continue;
        out.push_back(app);
    }
    return out;
}

AppAudioSourcePickerViewModel::Content AppAudioSourcePickerViewModel::content() const
{
    // Loading replaces the grid only while there is no list; a reload over an earlier list leaves
    // it showing. If that reload fails, the error takes over although `m_all` still holds the old
    // list.
    if (m_loading && m_all.empty())
        return Content::Loading;
    if (!m_loadError.isNull())
        return Content::Error;
    return Content::Grid;
}

bool AppAudioSourcePickerViewModel::showsEmptyState() const
{
    // With 12 applications loaded and a search that matches none this is true; with none loaded it
    // is false, since no filter is to blame. The tile is not counted and may still be in the grid.
    return content() == Content::Grid && !m_all.empty() && m_shownCount == 0;
}

void AppAudioSourcePickerViewModel::reload()
{
    if (m_loading) {
        recordAppPickerLog().debug(u"loadAppAudioApps() ignored — already loading");
        return;
    }
    // Nothing can be run without an enumerator: the error is set at once and `m_all` stays empty.
    if (!m_services.enumerator) {
        //% "Corvane cannot reach the sound server."
        setLoading(false, qtTrId("home.recordAppSource.error.shareableContentFailed"));
        return;
    }
    setLoading(true, QString());
    // The work holds its own share of the enumerator and does not touch this object; the list and
    // its rows change in the callbacks.
    run([enumerator = m_services.enumerator] { return enumerator->shareableApplications(); },
        [this](std::vector<ScreenCaptureApp> apps) {
            recordAppPickerLog().info(u"loadAppAudioApps: fetched %1 running apps", pub(qint64(apps.size())));
            m_all = std::move(apps);
            refreshRows();
            setLoading(false, QString());
        },
        [this](const std::exception &error) {
            recordAppPickerLog().error(u"loadAppAudioApps failed: %1", pub(errorDescription(error)));
            setLoading(false, qtTrId("home.recordAppSource.error.shareableContentFailed"));
        });
}

void AppAudioSourcePickerViewModel::setLoading(bool loading, const QString &error)
{
    // Both values are derived from the fields assigned below, so they have to be read first.
    const Content before = content();
    const bool emptyBefore = showsEmptyState();
    // QString's == takes null and empty as equal, while content() takes a non-null error, even an
    // empty one, as a failure. Comparing isNull() too keeps a change between those two from being
    // dropped.
    if (loading == m_loading && error == m_loadError && error.isNull() == m_loadError.isNull())
        return;
    m_loading = loading;
    m_loadError = error;
    Q_EMIT loadingChanged();
    if (before != content() || emptyBefore != showsEmptyState())
        Q_EMIT contentChanged();
}

void AppAudioSourcePickerViewModel::refreshRows()
{
    const bool emptyBefore = showsEmptyState();
    const auto shown = filtered(m_all, m_searchQuery, m_showsHidden, m_services.enumerator.get());
    m_shownCount = int(shown.size());
    // The tile comes first whatever the search: three applications shown make four rows, with
    // `m_shownCount` at 3.
    std::vector<AppRow> rows{{nullptr, allSystemAudioSelected(), QString()}};
    // The rows keep addresses of elements of `shown`, which is complete by now and outlives them.
    // The enumerator needs no null test here: `m_all` is filled only by a load, and a load needs
    // an enumerator.
    for (const ScreenCaptureApp &app : shown)
        rows.push_back({&app, m_selection && m_selection->app == app, m_services.enumerator->iconName(app)});
    m_rows.setRows(appRoles().rows(rows, [](const AppRow &row) {
        // Application ids never carry a colon; the tile's key cannot clash.
        return row.app ? QStringLiteral("app:") + row.app->id : allSystemAudioKey;
    }));
    if (emptyBefore != showsEmptyState())
        Q_EMIT contentChanged();
}

// Filters the list already loaded; no new load is started.
void AppAudioSourcePickerViewModel::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    Q_EMIT searchQueryChanged();
    refreshRows();
}

void AppAudioSourcePickerViewModel::setShowsHiddenApps(bool shows)
{
    if (shows == m_showsHidden)
        return;
    m_showsHidden = shows;
    recordAppPickerLog().info(u"Show hidden apps toggled: enabled=%1", pub(shows));
    Q_EMIT showsHiddenAppsChanged();
    refreshRows();
}

// Counts for the next capture: startRecording() passes the value on, and a flow already open keeps
// the one it was given.
void AppAudioSourcePickerViewModel::setMicEnabled(bool enabled)
{
    if (enabled == m_micEnabled)
        return;
    m_micEnabled = enabled;
    recordAppPickerLog().info(u"Microphone toggled: enabled=%1", pub(enabled));
    Q_EMIT micEnabledChanged();
}

void AppAudioSourcePickerViewModel::selectAllSystemAudio()
{
    recordAppPickerLog().info(u"All System Audio selected");
    // A Selection without an application is a choice in its own right; an unset `m_selection`
    // means nothing is chosen, and canStart() refuses.
    m_selection = Selection{};
    refreshRows();
    Q_EMIT selectionChanged();
}

void AppAudioSourcePickerViewModel::selectApp(const QString &id)
{
    if (id == allSystemAudioKey) {
        selectAllSystemAudio();
        return;
    }
    // Searches the whole loaded list, not the filtered one. An unknown id leaves the earlier
    // choice in place.
    const auto found = std::find_if(m_all.begin(), m_all.end(), [&](const ScreenCaptureApp &app) { return app.id == id; });
    if (found == m_all.end())
        return;
    recordAppPickerLog().info(u"App selected: bundleID=%1", pub(found->bundleIdentifier));
    // Holds a copy of the application, so the choice stays valid when a reload replaces `m_all`.
    m_selection = Selection{*found};
    refreshRows();
    Q_EMIT selectionChanged();
}

void AppAudioSourcePickerViewModel::startRecording()
{
    // Also ensures that `m_selection` has a value, which the next step reads without a test.
    if (!canStart())
        return;
    const std::optional<ScreenCaptureApp> app = m_selection->app;
    if (app)
        recordAppPickerLog().info(u"Starting recording for bundleID=%1", pub(app->bundleIdentifier));
    else
        recordAppPickerLog().info(u"Starting recording: All System Audio (no app scoping)");
    // A missing factory and a factory that returns null end in the same error, before an event is
    // counted or a flow exists.
    const std::shared_ptr<AudioRecorder> recorder =
        m_services.makeRecorder ? m_services.makeRecorder(app ? app->id : QString(), m_micEnabled) : nullptr;
    if (!recorder) {
        //% "Recording is not available here."
        showError(QT_TRID_NOOP("appAudio.flow.error.noRecorder"));
        return;
    }
    recordAppPickerLog().info(u"startAppAudio — appName=%1, micEnabled=%2",
                              pub(app ? app->applicationName : QStringLiteral("<system>")), pub(m_micEnabled));
    if (m_services.analytics) {
        m_services.analytics->capture(QStringLiteral("app_audio_flow_pushed"),
                                      {{QStringLiteral("has_app_scope"), app.has_value()},
                                       {QStringLiteral("mic_enabled"), m_micEnabled}});
    }
    // The services are matched by position, so their order must follow the struct's. The flow is
    // only created here; it records once its start() is called.
    auto *flow = new AppAudioFlowViewModel(
        AppAudioFlowViewModel::Services{m_services.defaults, recorder, m_services.makePipeline,
                                        m_services.permissions, m_services.activeRecordings, m_services.analytics,
                                        m_services.errorAnalytics, m_services.context},
        m_micEnabled, AppAudioFlowViewModel::defaultTitle(app ? app->applicationName : QString()), this);
    connect(flow, &AppAudioFlowViewModel::transcribed, this, &AppAudioSourcePickerViewModel::flowTranscribed);
    connect(flow, &AppAudioFlowViewModel::openSettingsRequested, this,
            &AppAudioSourcePickerViewModel::openMicrophoneSettings);
    m_flow = flow;
    Q_EMIT flowChanged();
    // The choice has not changed, but canStart() also depends on `m_flow` and is announced through
    // this signal.
    Q_EMIT selectionChanged();
}

void AppAudioSourcePickerViewModel::closeFlow()
{
    if (!m_flow)
        return;
    // A capture still running is stopped and kept by the flow's own end.
    m_flow->deleteLater();
    // Cleared now, not at the deferred deletion, so canStart() can be true again at once.
    m_flow.clear();
    Q_EMIT flowChanged();
    Q_EMIT selectionChanged();
}

void AppAudioSourcePickerViewModel::flowTranscribed()
{
    // A finished capture leaves the picker and shows the library.
    recordAppPickerLog().info(u"App audio transcript saved; showing the library");
    if (m_services.coordinator)
        m_services.coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::transcriptions));
}

void AppAudioSourcePickerViewModel::openMicrophoneSettings()
{
    const QString route = QStringLiteral("settings.microphone");
    // Without a navigator, or when it cannot open the route, nothing happens and the failed flow
    // stays on the page.
    if (m_services.navigator && m_services.navigator->canOpen(route))
        m_services.navigator->open({route, std::nullopt});
}

} // namespace Corvane

#include "moc_AppAudioSourcePickerViewModel.cpp"
