#pragma once

// The main window's content once the application's services exist: the
// first-run onboarding until the user has completed it (or an administrator
// suppressed it), otherwise the split view of the sidebar and the detail
// column with the window's toasts in the top-trailing corner. Follows the
// settings while it lives, also when another part of the application writes
// them. The toast feeds (audio-route changes of the meeting recorder,
// dictation failures, memory pressure, the application events behind the
// automatic-export suggestion) and the live dictation overlay run only while
// the main interface is shown. Each time the main interface comes on screen
// it offers the first-launch model picker when no speech model is installed,
// until the picker has been dismissed once. Main thread.

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Shell/AudioDropTargetViewModel.h"
#include "Corvane/Shell/AutoExportNudgeViewModel.h"
#include "Corvane/Shell/DetailRouterViewModel.h"
#include "Corvane/Shell/DictationErrorToastViewModel.h"
#include "Corvane/Shell/DropResultToastViewModel.h"
#include "Corvane/Shell/LinkConsentViewModel.h"
#include "Corvane/Shell/LiveDictationOverlayPresenter.h"
#include "Corvane/Shell/MemoryPressureToastViewModel.h"
#include "Corvane/Shell/RouteChangeToastViewModel.h"
#include "Corvane/Shell/SidebarViewModel.h"
#include "Corvane/Shell/WindowEventLoop.h"
#include "Diagnostics/MemoryPressureLevel.h"
#include "Platform/AsyncChannel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class AppCoordinator;
class AppEventBus;
class ExportFolderStore;
class ScreenRoutes;
struct ScreenContext;
class LiveDictationStatus;
class UserDefaults;

class AppRootViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool showsMainInterface READ showsMainInterface NOTIFY showsMainInterfaceChanged FINAL)
    Q_PROPERTY(Corvane::SidebarViewModel *sidebar READ sidebar CONSTANT FINAL)
    Q_PROPERTY(Corvane::DetailRouterViewModel *detailRouter READ detailRouter CONSTANT FINAL)
    Q_PROPERTY(Corvane::RouteChangeToastViewModel *routeChangeToast READ routeChangeToast CONSTANT FINAL)
    Q_PROPERTY(Corvane::DictationErrorToastViewModel *dictationErrorToast READ dictationErrorToast CONSTANT FINAL)
    Q_PROPERTY(Corvane::MemoryPressureToastViewModel *memoryPressureToast READ memoryPressureToast CONSTANT FINAL)
    Q_PROPERTY(Corvane::AutoExportNudgeViewModel *autoExportNudge READ autoExportNudge CONSTANT FINAL)
    Q_PROPERTY(Corvane::DropResultToastViewModel *dropResultToast READ dropResultToast CONSTANT FINAL)
    Q_PROPERTY(Corvane::AudioDropTargetViewModel *dropTarget READ dropTarget CONSTANT FINAL)
    // The questions of links that want to transcribe or export.
    Q_PROPERTY(Corvane::LinkConsentViewModel *linkConsent READ linkConsent CONSTANT FINAL)
    // Whether there is a settings window to open (the sidebar's and the
    // shortcut's Settings).
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT FINAL)
    Q_PROPERTY(bool canOpenLiveCaptions READ canOpenLiveCaptions CONSTANT FINAL)
    // The onboarding screen of the route table while onboarding shows; null
    // (the placeholder shows) when there is none.
    Q_PROPERTY(Corvane::ViewModel *onboarding READ onboarding NOTIFY onboardingChanged FINAL)
    Q_PROPERTY(QString onboardingComponentUrl READ onboardingComponentUrl NOTIFY onboardingChanged FINAL)
    // Leaving the page that records (or quitting) waits for the user's answer.
    Q_PROPERTY(bool asksToLeave READ asksToLeave NOTIFY leaveQuestionChanged FINAL)
    Q_PROPERTY(bool leaveQuits READ leaveQuits NOTIFY leaveQuestionChanged FINAL)
    // The shown page keeps its top-trailing corner for itself (the booth's
    // level meters): the window's toasts stack in the bottom-trailing one.
    Q_PROPERTY(bool toastsAtBottom READ toastsAtBottom NOTIFY toastsAtBottomChanged FINAL)
    // Home's banner: the vault was chosen but cannot be reached now. Follows
    // the vault's status; false without a vault store or a way to Settings.
    Q_PROPERTY(bool showsVaultBanner READ showsVaultBanner NOTIFY showsVaultBannerChanged FINAL)

public:
    struct Dependencies
    {
        UserDefaults &defaults;
        AppCoordinator &coordinator;
        // The screen table, and what its view-model makers are given (null:
        // no screen is made, every destination shows its empty state). Both
        // must outlive the view model.
        const ScreenRoutes &routes;
        const ScreenContext *screens = nullptr;
        // A new subscription to the memory-pressure levels each call; empty:
        // no memory-pressure notices.
        std::function<AsyncChannel<MemoryPressureLevel>()> memoryPressure = {};
        // A new subscription to the meeting recorder's states; empty: none.
        std::function<AsyncChannel<RecorderState>()> meetingRecorderStates = {};
        // Hotkey dictation's state; may be null. Must outlive the view model.
        LiveDictationStatus *dictationStatus = nullptr;
        AudioDropTargetViewModel::PipelineMaker makePipeline = {};
        // Where copies of dropped audio go.
        QString dropCopyFolder = {};
        // The application's events; may be null. Must outlive the view model.
        AppEventBus *appEventBus = nullptr;
        // Opens the settings window on the category stored under
        // "settings.lastCategory"; empty while there is none to open.
        std::function<void()> openSettings = {};
        // What the sidebar lists besides its destinations; each may be null.
        SidebarViewModel::Sources sidebar = {};
        // Opens (or raises) / closes an auxiliary window by its id, as the
        // application's events ask; empty: those events do nothing.
        std::function<void(const QString &id)> openWindow = {};
        std::function<void(const QString &id)> dismissWindow = {};
        // The vault whose status Home's banner follows; none: no banner.
        std::shared_ptr<ExportFolderStore> vault = {};
    };

    // The defaults and the coordinator must outlive the view model.
    explicit AppRootViewModel(Dependencies dependencies, QObject *parent = nullptr);

    bool showsMainInterface() const { return m_showsMainInterface; }
    // Whether the split view has been made and put in the window.
    bool isMainInterfaceMade() const { return m_mainInterfaceMade; }
    SidebarViewModel *sidebar() { return &m_sidebar; }
    DetailRouterViewModel *detailRouter() { return &m_detailRouter; }
    RouteChangeToastViewModel *routeChangeToast() { return &m_routeChangeToast; }
    DictationErrorToastViewModel *dictationErrorToast() { return &m_dictationErrorToast; }
    MemoryPressureToastViewModel *memoryPressureToast() { return &m_memoryPressureToast; }
    AutoExportNudgeViewModel *autoExportNudge() { return &m_autoExportNudge; }
    DropResultToastViewModel *dropResultToast() { return &m_dropResultToast; }
    AudioDropTargetViewModel *dropTarget() { return &m_dropTarget; }
    LinkConsentViewModel *linkConsent() { return &m_linkConsent; }
    bool canOpenSettings() const { return static_cast<bool>(m_openSettings); }
    bool canOpenLiveCaptions() const;
    ViewModel *onboarding() const { return m_onboarding.get(); }
    QString onboardingComponentUrl() const;
    bool showsVaultBanner() const;

    bool asksToLeave() const { return m_coordinator.asksToLeave(); }
    bool leaveQuits() const { return m_coordinator.leaveQuits(); }
    bool toastsAtBottom() const;
    // The answers to the question, and quitting (asked first while a page records).
    Q_INVOKABLE void confirmLeave() { m_coordinator.confirmLeave(); }
    Q_INVOKABLE void keepRecording() { m_coordinator.keepCapturing(); }
    Q_INVOKABLE void requestQuit() { m_coordinator.requestQuit(); }

    // Onboarding finished: the main interface from now on.
    Q_INVOKABLE void completeOnboarding();
    // Told by the view once the split view is made and in the window.
    Q_INVOKABLE void markMainInterfaceMade();
    // Opens the settings window at the pane it showed last; nothing when
    // there is none to open.
    Q_INVOKABLE void openSettings();
    // Live captions, through their launcher (the prerequisite window when
    // they cannot start); nothing when there are no screens.
    Q_INVOKABLE void openLiveCaptions();
    // Remembers the export category as the settings window's pane, then
    // opens the settings window; nothing when there is none to open.
    Q_INVOKABLE void openExportSettings();

Q_SIGNALS:
    void showsMainInterfaceChanged();
    void mainInterfaceMade();
    void onboardingChanged();
    void leaveQuestionChanged();
    void toastsAtBottomChanged();
    void showsVaultBannerChanged();
    // After the first-launch check has read the installed models (for tests).
    void firstLaunchModelCheckFinished(bool offeredPicker);

private:
    void update();
    void updateOnboarding();
    void checkFirstLaunchModelPicker();

    UserDefaults &m_defaults;
    AppCoordinator &m_coordinator;
    const ScreenRoutes &m_routes;
    const ScreenContext *m_screens;
    std::unique_ptr<ViewModel> m_onboarding;
    std::function<AsyncChannel<MemoryPressureLevel>()> m_memoryPressure;
    std::function<AsyncChannel<RecorderState>()> m_meetingRecorderStates;
    LiveDictationStatus *m_dictationStatus;
    AppEventBus *m_appEventBus;
    std::function<void()> m_openSettings;
    std::shared_ptr<ExportFolderStore> m_vault;
    QMetaObject::Connection m_dictationFeed;
    bool m_showsMainInterface = false;
    bool m_mainInterfaceMade = false;
    SidebarViewModel m_sidebar;
    DetailRouterViewModel m_detailRouter;
    RouteChangeToastViewModel m_routeChangeToast;
    DictationErrorToastViewModel m_dictationErrorToast;
    MemoryPressureToastViewModel m_memoryPressureToast;
    AutoExportNudgeViewModel m_autoExportNudge;
    DropResultToastViewModel m_dropResultToast;
    LinkConsentViewModel m_linkConsent;
    AudioDropTargetViewModel m_dropTarget;
    // The overlay of hotkey dictation, while the main interface is shown.
    LiveDictationOverlayPresenter m_overlayPresenter;
    // Window requests from the event bus, while the main interface is shown.
    WindowEventLoop m_windowEvents;
};

} // namespace Corvane
