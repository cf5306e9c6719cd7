/*
 * Wires a built container to the main window in a fixed order: screens, root view model, shutdown
 * guard and tray, global shortcuts, then toasts. Later parts capture bare pointers to earlier
 * ones, so the order here and the member order in the class belong together. Parts whose services
 * are missing are left out: their pointers stay null or their callbacks empty, and the code that
 * uses them tests for that. Quit requests from the tray go through requestQuit, which lets the
 * coordinator ask first.
 */
#include "Corvane/App/Windows/MainWindowContent.h"

#include "Corvane/App/AppServices.h"
#include "Corvane/App/RecordingShutdownGuard.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Corvane/App/Windows/AppMeetingToasts.h"
#include "Corvane/Dictation/QuickDictateLauncher.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Shell/AppRootViewModel.h"
#include "Corvane/Shell/GlobalShortcutListener.h"
#include "Corvane/Shell/QuickMeetingToastPanelHost.h"
#include "Corvane/Shell/TrayMenuController.h"
#include "Diagnostics/MemoryPressureMonitor.h"
#include "Platform/AppPaths.h"
#include "Platform/Store/ModelContainer.h"
#include "Recording/AudioRecorder.h"
#include "Platform/Tray/StatusNotifierTray.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTemporaryDir>

namespace Corvane {

namespace {

// The icon theme folder that holds the application's icon beside the
// program: an install's share/icons, or the build tree's rendered icons. An
// install under /usr needs none (the desktop's theme has it), and neither
// does a host that finds the name itself.
QString applicationIconTheme()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // The first match wins. A program in /opt/corvane/bin tries /opt/corvane/share/icons; one in
    // /src/build/a/b reaches /src/data/icons with the second candidate.
    for (const QString &candidate : {QStringLiteral("../share/icons"), QStringLiteral("../../../data/icons")}) {
        const QDir folder(program.filePath(candidate));
        // Tests for the icon file itself, since an icons folder can exist without this
        // application's icon in it.
        if (QFileInfo::exists(folder.filePath(QStringLiteral("hicolor/48x48/apps/com.norrik.Corvane.png"))))
            return folder.canonicalPath();
    }
    return {};
}

} // namespace

MainWindowContent::MainWindowContent(std::shared_ptr<AppServices> services, QWindow *window, OpenWindow openWindow,
                                     DismissWindow dismissWindow, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_window(window)
    , m_screens(std::make_unique<ScreenEnvironment>(m_services))
{
    // Copied, not moved: the settings callback and the root view model below still need the
    // opener.
    m_screens->setWindowOpener(openWindow);
    // Quitting is asked about first while a page records; the answer ends
    // the program from here, after the event that confirmed it.
    if (AppCoordinator *coordinator = m_services->lifecycle.appCoordinator.get())
        connect(coordinator, &AppCoordinator::quitConfirmed, QCoreApplication::instance(), &QCoreApplication::quit,
                Qt::QueuedConnection);
    // Stays empty unless there is both an opener and a settings screen. The root and the tray menu
    // get this same callback, so they agree on whether settings can be opened.
    std::function<void()> openSettings;
    const ScreenRoute *settings = m_screens->routes().find(QStringLiteral("settings"));
    if (openWindow && settings && settings->hasScreen())
        openSettings = [openWindow] { openWindow(QStringLiteral("settings")); };
    // Held weakly, so the callback given to the root does not keep the monitor alive; once it is
    // gone the callback returns a default-made channel. The recorder below is treated the same
    // way.
    std::weak_ptr<MemoryPressureMonitor> monitor = m_services->diagnostics.memoryPressureMonitor;
    AudioDropTargetViewModel::PipelineMaker makePipeline;
    // Without a factory `makePipeline` stays empty. The wrapper holds its own copy of the factory
    // and converts what it makes to the runner type the drop target expects.
    if (m_services->lifecycle.pipelineFactory) {
        makePipeline =
            [factory = m_services->lifecycle.pipelineFactory]() -> std::unique_ptr<VoiceMemoTranscriptionRunner> {
            return factory();
        };
    }
    // The fields are filled by position, so their order must match the Dependencies struct. For
    // the drop folder, a demo sandbox at /tmp/x gives /tmp/x/drop-import.
    m_root = std::make_unique<AppRootViewModel>(AppRootViewModel::Dependencies{
        *m_services->defaults,
        *m_services->lifecycle.appCoordinator,
        m_screens->routes(),
        &m_screens->context(),
        [monitor] {
            const auto shared = monitor.lock();
            return shared ? shared->events() : AsyncChannel<MemoryPressureLevel>();
        },
        [recorder = std::weak_ptr<AudioRecorder>(m_services->recording.mixedAudioRecorder)] {
            const auto shared = recorder.lock();
            return shared ? shared->state() : AsyncChannel<RecorderState>();
        },
        m_services->lifecycle.liveDictationStatus.get(),
        std::move(makePipeline),
        // The demo keeps its copies in its sandbox, like everything else it makes.
        QDir(m_services->isDemo && m_services->demoSandbox ? m_services->demoSandbox->path()
                                                           : AppPaths::recordingsDir())
            .filePath(QStringLiteral("drop-import")),
        m_services->lifecycle.appEventBus.get(),
        openSettings,
        {m_services->recording.activeRecordings.get(), m_services->recording.detectedCalls.get(),
         m_services->persistence.modelContainer ? &m_services->persistence.modelContainer->mainContext() : nullptr},
        openWindow,
        std::move(dismissWindow),
        m_services->integrations.vaultStore,
    });

    // Without the tracker of active recordings there is no guard, no tray and no tray menu, and
    // addGlobalShortcuts then leaves out the start/stop shortcut.
    if (m_services->recording.activeRecordings) {
        // The demo records nothing of the user's: it holds nothing back.
        if (!m_services->isDemo) {
            // Quits directly instead of through requestQuit, so this path does not stop at the
            // coordinator's question.
            m_shutdownGuard = std::make_unique<RecordingShutdownGuard>(
                *m_services->recording.activeRecordings, std::make_unique<ShutdownInhibitor>(),
                [] { QCoreApplication::quit(); });
        }
        m_tray = std::make_unique<StatusNotifierTray>(QStringLiteral("corvane"));
        m_tray->setIconThemePath(applicationIconTheme());
        TrayMenuController::Actions actions;
        // The QPointer turns null when the window is destroyed, and is null from the start without
        // one; the action then does nothing.
        actions.openMainWindow = [window = QPointer<QWindow>(window)] {
            if (!window)
                return;
            window->show();
            window->raise();
            window->requestActivate();
        };
        actions.openSettings = openSettings;
        // The bare root pointer holds because `m_root` is declared before `m_trayMenu` and so is
        // destroyed after it.
        if (m_root->canOpenLiveCaptions())
            actions.openLiveCaptions = [root = m_root.get()] { root->openLiveCaptions(); };
        const ScreenRoute *quickDictate = m_screens->routes().find(QStringLiteral("quick-dictate"));
        // The action needs both the launcher and a screen to show; otherwise it stays empty.
        if (QuickDictateLauncher *launcher = m_screens->context().quickDictate;
            launcher && quickDictate && quickDictate->hasScreen()) {
            actions.openQuickDictate = [launcher] { [[maybe_unused]] auto task = launcher->openQuickDictate(); };
        }
        actions.quit = [this] { requestQuit(); };
        // The hints are the chords really heard; none while one is not.
        actions.globalKeys = [this](GlobalShortcut shortcut) {
            // Read at each call, not captured: `m_shortcuts` is still null while the menu is
            // built, because addGlobalShortcuts runs later. Until then the hint is empty.
            return m_shortcuts && m_shortcuts->isListening(shortcut) ? m_shortcuts->activeChord(shortcut).portableText()
                                                                     : QString();
        };
        TrayMenuController::Dependencies tray{*m_tray, *m_services->recording.activeRecordings};
        tray.store = m_services->persistence.modelContainer.get();
        tray.coordinator = m_services->lifecycle.appCoordinator.get();
        // The callback shares ownership of the pipelines, and stays empty when the container has
        // none.
        if (const auto pipelines = m_services->lifecycle.pipelines) {
            tray.makeCapture = [pipelines]() -> std::shared_ptr<MicrophoneCaptureRunner> {
                return pipelines->makeCapturePipeline();
            };
        }
        // The controller keeps to the tray by reference, so `m_tray` must be declared before
        // `m_trayMenu` to outlive it.
        m_trayMenu = std::make_unique<TrayMenuController>(std::move(tray), std::move(actions));
        m_tray->show();
    }
    // Must follow the root and the tray menu, whose pointers the shortcut actions capture.
    addGlobalShortcuts();

    // The meeting toasts live in the window's engine, which outlives the content.
    QQmlEngine *engine = window ? qmlEngine(window) : nullptr;
    // A window that QML did not make has no engine, and then no toasts are built either.
    if (engine && AppMeetingToasts::canShowPanels(QGuiApplication::platformName())) {
        auto host = std::make_unique<QuickMeetingToastPanelHost>(*engine);
        // Set before the move below, which leaves `host` null.
        host->setAnchor(window);
        m_meetingToasts = std::make_unique<AppMeetingToasts>(m_services, std::move(host));
    }
}

// Defined here, where the types only forward-declared in the header are complete, as unique_ptr
// needs to delete them.
MainWindowContent::~MainWindowContent() = default;

void MainWindowContent::requestQuit()
{
    AppCoordinator *coordinator = m_services->lifecycle.appCoordinator.get();
    if (!coordinator) {
        QCoreApplication::quit();
        return;
    }
    // This may only raise the question; the quit then comes later, through the quitConfirmed
    // connection made in the constructor. Hence asksToLeave is read after this call.
    coordinator->requestQuit();
    // Asked in the main window while a page records there: it comes forward.
    if (coordinator->asksToLeave() && m_window) {
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
    }
}

void MainWindowContent::addGlobalShortcuts()
{
    // Without a service maker no listener is made, and the tray's key hints stay empty.
    const auto makeService = m_screens->context().makeHotkeyService;
    if (!makeService || !m_services->defaults)
        return;
    GlobalShortcutListener::Actions actions;
    if (m_trayMenu)
        actions[GlobalShortcut::startStopRecording] = [tray = m_trayMenu.get()] { tray->toggleRecording(); };
    const ScreenRoute *quickDictate = m_screens->routes().find(QStringLiteral("quick-dictate"));
    // The same test as for the tray's quick dictate entry, so the shortcut and the entry depend on
    // the same things.
    if (QuickDictateLauncher *launcher = m_screens->context().quickDictate;
        launcher && quickDictate && quickDictate->hasScreen()) {
        // The launcher takes the active window (the user's) as its target.
        actions[GlobalShortcut::quickDictate] = [launcher] {
            [[maybe_unused]] auto task = launcher->openQuickDictate();
        };
    }
    if (m_root->canOpenLiveCaptions())
        actions[GlobalShortcut::liveCaptions] = [root = m_root.get()] { root->openLiveCaptions(); };
    m_shortcuts = std::make_unique<GlobalShortcutListener>(*m_services->defaults, makeService, std::move(actions));
    if (m_trayMenu) {
        // Connected before start, so that a change reported while starting already refreshes the
        // menu's key hints.
        connect(m_shortcuts.get(), &GlobalShortcutListener::listeningChanged, m_trayMenu.get(),
                &TrayMenuController::refreshMenu);
    }
    [[maybe_unused]] auto starting = m_shortcuts->start();
}

} // namespace Corvane

#include "moc_MainWindowContent.cpp"
