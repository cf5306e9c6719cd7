/*
 * Decides whether the window shows the main interface or onboarding, and starts or stops the main
 * interface's observers along with that choice. Two stored flags drive it: a change to either runs
 * update(), which acts only when the combined answer flips, then has updateOnboarding() create or
 * drop the onboarding view model. Optional dependencies are checked before use, so a missing one
 * switches off its feature.
 */
#include "Corvane/Shell/AppRootViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Screens/ScreenContext.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/ModelStore.h"

namespace Corvane {

namespace {

const Logger &appRootLog()
{
    static const Logger logger = Logger::make(QStringLiteral("AppRoot"));
    return logger;
}

// Shared by the check whether the picker can open and the request that opens it, so the two cannot
// name different routes.
const QString modelPickerRoute = QStringLiteral("model-picker");

// The suggestion offers "Open Export Settings" only once that pane exists.
bool hasExportPane(const ScreenRoutes &routes)
{
    // A route can be listed without having a screen yet, so finding the row is not enough.
    const ScreenRoute *pane = routes.find(QStringLiteral("settings.export"));
    return pane && pane->hasScreen();
}

} // namespace

bool AppRootViewModel::toastsAtBottom() const
{
    // Only the topmost screen counts: a voiceMemo entry with another screen above it gives false,
    // as does an empty path.
    const QList<ScreenRequest> &path = m_coordinator.detailPath();
    return !path.isEmpty() && path.back().route == QLatin1String("voiceMemo");
}

// C++ initialises members in the order the class declares them, not in the order of this list. The
// nudge's initialiser reads m_openSettings, so that member has to be declared before it. In the
// same way openWindow and dismissWindow are copied for the overlay presenter and moved for the
// window events, so the presenter has to come first or it would receive moved-from functions. The
// nudge gets an empty function when Settings cannot open or the export pane has no screen; this is
// decided once, here.
AppRootViewModel::AppRootViewModel(Dependencies dependencies, QObject *parent)
    : ViewModel(parent)
    , m_defaults(dependencies.defaults)
    , m_coordinator(dependencies.coordinator)
    , m_routes(dependencies.routes)
    , m_screens(dependencies.screens)
    , m_memoryPressure(std::move(dependencies.memoryPressure))
    , m_meetingRecorderStates(std::move(dependencies.meetingRecorderStates))
    , m_dictationStatus(dependencies.dictationStatus)
    , m_appEventBus(dependencies.appEventBus)
    , m_openSettings(std::move(dependencies.openSettings))
    , m_vault(std::move(dependencies.vault))
    , m_sidebar(dependencies.coordinator, dependencies.defaults, dependencies.routes, dependencies.sidebar)
    , m_detailRouter(dependencies.coordinator, dependencies.routes, dependencies.screens)
    , m_autoExportNudge(dependencies.defaults,
                        m_openSettings && hasExportPane(dependencies.routes)
                            ? std::function<void()>([this] { openExportSettings(); })
                            : std::function<void()>())
    , m_dropTarget(std::move(dependencies.makePipeline), &m_dropResultToast, std::move(dependencies.dropCopyFolder))
    , m_overlayPresenter({dependencies.openWindow, dependencies.dismissWindow})
    , m_windowEvents(dependencies.defaults,
                     {m_openSettings, std::move(dependencies.openWindow), std::move(dependencies.dismissWindow)})
{
    connect(&m_coordinator, &AppCoordinator::leaveQuestionChanged, this, &AppRootViewModel::leaveQuestionChanged);
    connect(&m_coordinator, &AppCoordinator::detailPathChanged, this, &AppRootViewModel::toastsAtBottomChanged);
    m_sidebar.setCanOpenSettings(canOpenSettings());
    connect(&m_sidebar, &SidebarViewModel::settingsRequested, this, &AppRootViewModel::openSettings);
    connect(&m_detailRouter, &DetailRouterViewModel::destinationShown, &m_sidebar,
            &SidebarViewModel::destinationShown);
    if (m_vault)
        connect(m_vault.get(), &ExportFolderStore::vaultStatusChanged, this, &AppRootViewModel::showsVaultBannerChanged);
    m_defaults.onChange(AppSettings::hasCompletedOnboarding, this, [this](bool) { update(); });
    m_defaults.onChange(ShellSettings::mdmOnboardingSuppressed, this, [this](bool) { update(); });
    update();
    // update() returns early when the stored flags match the starting state, and then never
    // reaches its own updateOnboarding() call. This call covers that case; after a flip it finds
    // nothing left to do.
    updateOnboarding();
}

QString AppRootViewModel::onboardingComponentUrl() const
{
    const ScreenRoute *row = m_routes.find(QStringLiteral("onboarding"));
    // Empty unless the view model exists, so a view that loads this address has its view model
    // ready.
    return m_onboarding && row ? row->componentUrl() : QString();
}

void AppRootViewModel::updateOnboarding()
{
    const ScreenRoute *row = m_routes.find(QStringLiteral("onboarding"));
    // Each part is needed: the main interface hidden, a screen context to build with, and a route
    // that has both a screen and a factory. If one fails, no onboarding view model is made.
    const bool wanted = !m_showsMainInterface && m_screens && row && row->hasScreen() && row->makeViewModel;
    if (wanted == bool(m_onboarding))
        return;
    if (wanted) {
        m_onboarding = row->makeViewModel(*m_screens, ScreenRequest{});
        Q_EMIT onboardingChanged();
        return;
    }
    // Finishing is called from the onboarding screen itself: let its view go
    // first, and the view model after the call returns.
    ViewModel *done = m_onboarding.release();
    // m_onboarding is already null here, so handlers of this signal read an empty component
    // address and unload the view while the object is still alive.
    Q_EMIT onboardingChanged();
    done->deleteLater();
}

void AppRootViewModel::checkFirstLaunchModelPicker()
{
    // This return and the next end without firstLaunchModelCheckFinished, which is emitted only
    // after the store has answered or failed.
    if (!m_screens || !m_screens->navigator.canOpen(modelPickerRoute))
        return;
    if (m_defaults.value(ShellSettings::modelPickerSheetDismissed)) {
        appRootLog().debug(u"First-launch model check: the picker was dismissed before");
        return;
    }
    // The first function does the reading and captures only the store; the other two receive its
    // result or its exception. With no installed models the picker is offered, with one or more it
    // is not.
    run([&store = m_screens->speechModels] { return store.installedModels(); },
        [this](const ModelStore::Rows &installed) {
            appRootLog().info(u"First-launch model check: %1 installed model(s)", qint64(installed.size()));
            // The main interface may have gone while the store answered.
            const bool offer = installed.empty() && m_showsMainInterface;
            if (offer)
                m_screens->navigator.open({modelPickerRoute, std::nullopt});
            Q_EMIT firstLaunchModelCheckFinished(offer);
        },
        [this](const std::exception &error) {
            const auto *ours = dynamic_cast<const CorvaneError *>(&error);
            appRootLog().error(u"Failed to read installedModels() for first-launch picker: %1",
                               pub(ours ? ours->message() : QString::fromUtf8(error.what())));
            Q_EMIT firstLaunchModelCheckFinished(false);
        });
}

void AppRootViewModel::completeOnboarding()
{
    // Only stores the flag. The onChange handler set up in the constructor then runs update(),
    // which does the actual switch.
    m_defaults.setValue(AppSettings::hasCompletedOnboarding, true);
}

void AppRootViewModel::markMainInterfaceMade()
{
    // A latch: the signal goes out on the first call only, and nothing here sets it back, even
    // when the main interface is hidden and shown again.
    if (m_mainInterfaceMade)
        return;
    m_mainInterfaceMade = true;
    Q_EMIT mainInterfaceMade();
}

bool AppRootViewModel::canOpenLiveCaptions() const
{
    return m_screens && m_screens->navigator.canOpen(QStringLiteral("live-captions"));
}

void AppRootViewModel::openLiveCaptions()
{
    if (m_screens)
        m_screens->navigator.open({QStringLiteral("live-captions"), std::nullopt});
}

void AppRootViewModel::openSettings()
{
    if (m_openSettings)
        m_openSettings();
}

bool AppRootViewModel::showsVaultBanner() const
{
    // Without a way to open Settings the banner stays hidden even if the folder is unavailable.
    return m_openSettings && m_vault && std::holds_alternative<FolderUnavailable>(m_vault->vaultStatus());
}

void AppRootViewModel::openExportSettings()
{
    // Returns before the write, so the remembered settings category is not changed when Settings
    // cannot open. The write comes before the call so that the category is already set when
    // Settings opens.
    if (!m_openSettings)
        return;
    m_defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("export"));
    m_openSettings();
}

void AppRootViewModel::update()
{
    // Either flag is enough. With onboarding suppressed, completing it later leaves the result
    // true, so the return below keeps the observers from being started twice.
    const bool main = m_defaults.value(AppSettings::hasCompletedOnboarding)
        || m_defaults.value(ShellSettings::mdmOnboardingSuppressed);
    if (main == m_showsMainInterface)
        return;
    // Set before anything is started, so code run from here on reads the new state.
    m_showsMainInterface = main;
    if (main) {
        if (m_memoryPressure)
            m_memoryPressureToast.observe(m_memoryPressure());
        if (m_meetingRecorderStates)
            m_routeChangeToast.observe(m_meetingRecorderStates());
        // Changes only; the state at this moment is not news.
        if (m_dictationStatus)
            m_dictationFeed = connect(m_dictationStatus, &LiveDictationStatus::currentStateChanged, this,
                                      [this] { m_dictationErrorToast.handle(m_dictationStatus->currentState()); });
        m_autoExportNudge.observe(m_appEventBus);
        m_overlayPresenter.observe(m_dictationStatus);
        m_windowEvents.start(m_appEventBus);
        // Once the event loop turns: at start-up the windows the picker opens
        // in are set up after this view model.
        QMetaObject::invokeMethod(this, &AppRootViewModel::checkFirstLaunchModelPicker, Qt::QueuedConnection);
    } else {
        // Undoes the branch above: an observer started there needs its stop here, or it would keep
        // reacting behind onboarding. Disconnecting a handle that was never connected does
        // nothing.
        m_windowEvents.stop();
        m_overlayPresenter.stop();
        m_memoryPressureToast.stop();
        m_routeChangeToast.stop();
        m_dictationErrorToast.stop();
        m_autoExportNudge.stop();
        disconnect(m_dictationFeed);
    }
    // Sent before updateOnboarding(), so when onboarding finishes its view model still exists
    // while listeners switch to the main interface.
    Q_EMIT showsMainInterfaceChanged();
    updateOnboarding();
}

} // namespace Corvane

#include "moc_AppRootViewModel.cpp"
