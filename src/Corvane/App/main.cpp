#include "Corvane/App/AppBoot.h"
#include "Corvane/App/AppServices.h"
#include "Corvane/App/FirstFrameMark.h"
#include "Corvane/App/SlicedIncubation.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/App/LaunchRequests.h"
#include "Corvane/App/OnboardingPreCheck.h"
#include "Corvane/App/SingleInstance.h"
#include "Corvane/App/WatchIngestHost.h"
#include "Corvane/App/WindowRegistry.h"
#include "Corvane/App/Windows/MainWindowContent.h"
#include "Corvane/App/Windows/StartupViewModel.h"
#include "Corvane/Automation/AutomationClient.h"
#include "Corvane/Automation/AutomationHost.h"
#include "Corvane/QmlModules/QmlModules.h"
#include "Platform/Diagnostics/GuiStallWatchdog.h"
#include "Platform/Diagnostics/HeapTrim.h"
#include "Platform/Localization/Translations.h"
#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/StudioFontRegistration.h"
#include "Corvane/Shell/AppRootViewModel.h"
#include "Corvane/Shell/LinkConsentViewModel.h"
#include "Platform/Appearance/RealDesktopAppearance.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SignalOnce.h"
#include "Platform/TerminationSignals.h"
#include "Platform/UserDefaults.h"
#include "Platform/Worker.h"

#include "CorvaneVersion.h"

#include <QCoroTask>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

QCoro::Task<std::shared_ptr<Corvane::AppServices>> buildDemo()
{
    co_return Corvane::AppServices::demo();
}

QString bootStateText(const Corvane::AppBoot &boot)
{
    const QString name = QString::fromLatin1(
        QMetaEnum::fromType<Corvane::AppBoot::State>().valueToKey(int(boot.state())));
    if (boot.state() == Corvane::AppBoot::State::failed)
        return name + QStringLiteral(": ") + boot.errorMessage();
    return name;
}

// Until the window has handed a frame with the main interface in it to its
// render thread (which draws it while this thread goes on), or a few seconds
// at most (a window that is not on screen draws none). Nothing to wait for
// where the interface does not show (onboarding). A window that is exposed
// or synchronised again and again meanwhile (a window manager starting or
// going) ends the wait with its first frame; the others find it over.
QCoro::Task<void> untilTheMainInterfaceIsDrawn(QPointer<Corvane::AppRootViewModel> root, QPointer<QQuickWindow> window)
{
    using namespace std::chrono_literals;
    constexpr auto atMost = 3s;
    if (!root || !root->showsMainInterface())
        co_return;
    if (!root->isMainInterfaceMade())
        co_await Corvane::signalOnce(root.get(), &Corvane::AppRootViewModel::mainInterfaceMade, atMost);
    if (window && window->isExposed())
        co_await Corvane::signalOnce(window.get(), &QQuickWindow::afterSynchronizing, atMost);
}

// The person's answer to a link that wants to transcribe or export; no
// window to ask in refuses it.
QCoro::Task<bool> askInTheWindow(QPointer<Corvane::LinkConsentViewModel> consent, Corvane::LinkConsentRequest request)
{
    if (!consent)
        co_return false;
    auto asking = consent->ask(std::move(request));
    co_return co_await std::move(asking);
}

// Links (file: URLs from a file manager too) stay as written; file paths
// become absolute here, where they were typed.
QStringList forwardable(const QStringList &arguments)
{
    return Corvane::LaunchRequests::forwardable(arguments, Corvane::LaunchRequests::workingDirectory());
}

// Qt Quick sizes the texture atlas of small images after the window: the
// next powers of two (2048 x 1024 for the main window: 8 MB, held in the
// process by a software renderer). The window's icons fit in 512 x 512, and
// an image that does not fit gets a texture of its own, so a smaller atlas
// draws the same. Set before the first window; the variables, when set,
// still win.
void capTextureAtlas()
{
    for (const char *name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "512");
    }
}

// The application's icon for its windows: the one installed beside the
// program (share/icons/hicolor/scalable/apps from its bin folder), else the
// desktop theme's. A build-tree program has neither and keeps Qt's default.
void setApplicationIcon()
{
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                              + QLatin1String(CORVANE_INSTALLED_ICON));
    const Corvane::Logger log = Corvane::Logger::make(QStringLiteral("App"));
    if (QFileInfo(installed).isFile()) {
        QGuiApplication::setWindowIcon(QIcon(installed));
        log.info(u"Application icon from %1", Corvane::pub(installed));
    } else if (QIcon::hasThemeIcon(QStringLiteral("com.norrik.Corvane"))) {
        QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.norrik.Corvane")));
        log.info(u"Application icon from the icon theme");
    }
}

} // namespace

// Starts the application: one process per session (a later launch hands its
// arguments to the running one and exits), the main window at once, and the
// start-up sequence behind it. Everything the libraries need is made once,
// in the container, and handed down through constructors.
//
//   corvane [--demo] [corvane://… | file …]
//   corvane --version
//   corvane search|export|transcribe|open-last|new-voice-memo …  (asks the running one)
namespace {

int runApplication(int argc, char *argv[])
{
    // Subcommands are a client of the running application: no window, no
    // single-instance claim.
    if (argc > 1 && Corvane::AutomationClient::isSubcommand(QString::fromLocal8Bit(argv[1])))
        return Corvane::AutomationClient::runFromMain(argc, argv);

    // Both answer without a display: they are what a person tries first
    // over ssh or in a terminal of a session that has none.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0 || qstrcmp(argv[i], "-v") == 0) {
            QTextStream(stdout) << "Corvane " << CORVANE_VERSION << '\n';
            return 0;
        }
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0 || qstrcmp(argv[i], "--help-all") == 0) {
            QTextStream(stdout) << Corvane::AutomationClient::help();
            return 0;
        }
    }

    capTextureAtlas();
    QGuiApplication app(argc, argv);
    // Qt's own pool (the libraries' background work) ends its idle threads
    // as soon as the app's worker pool does.
    QThreadPool::globalInstance()->setExpiryTimeout(Corvane::kIdleWorkerExpiryMs);
    Corvane::importQmlModules();
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    // The desktop entry's name: Wayland compositors match the window to it (its
    // icon, its name in the task switcher) and X11 window managers read it too.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norrik.Corvane"));
    Corvane::installTranslations(app);
    setApplicationIcon();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Turns speech into a searchable library of transcripts."));
    parser.addHelpOption();
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Runs on sample data in a private sandbox; nothing is stored."));
    parser.addOption(demoOption);
    parser.addPositionalArgument(QStringLiteral("links"), QStringLiteral("corvane:// links or files to open."));
    // Qt's own argument list decodes names through the locale and replaces
    // bytes that are not UTF-8: read them as the system gave them.
    QStringList arguments = Corvane::AutomationClient::argumentsOf(argc, argv);
    arguments.prepend(QCoreApplication::applicationFilePath());
    parser.process(arguments);
    const QStringList requests = forwardable(parser.positionalArguments());

    Corvane::SingleInstance instance;
    if (instance.claim() == Corvane::SingleInstance::Role::secondary) {
        if (instance.forward(requests))
            return 0;
        QTextStream(stderr) << "Corvane is already running but did not answer: " << instance.lastError() << '\n';
        return 1;
    }

    Corvane::UserDefaults userDefaults(Corvane::UserDefaults::defaultFilePath());
    const bool demo = parser.isSet(demoOption);
    Corvane::AppBoot boot(
        [&userDefaults, demo]() { return demo ? buildDemo() : Corvane::AppServices::production(userDefaults); });
    instance.setBootStateText([&boot] { return bootStateText(boot); });

    // Links wait here until the link router takes them; none is lost while
    // the library opens.
    Corvane::LaunchRequests launchRequests;
    launchRequests.submitArguments(requests, QDir::currentPath());
    // Both onboarding capabilities already there: no onboarding to show.
    // The demo touches nothing of the user's.
    if (!demo)
        boot.setPreCheck([&userDefaults] { return Corvane::OnboardingPreCheck::runOnThisDesktop(userDefaults); });

    // The automation interface answers from now on; links and commands run
    // once the library exists and its stored data has been migrated.
    Corvane::AutomationHost automation;
    automation.registerOnSessionBus();

    // The design system's fonts, colour scheme and symbols, before any window.
    Corvane::StudioFontRegistration::registerFonts();
    Corvane::RealDesktopAppearance desktopAppearance;
    Corvane::StudioAppearance appearance(&desktopAppearance, &userDefaults);
    Corvane::SlicedIncubation incubation;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    Corvane::installDesignSystem(engine, &appearance);
    Corvane::StartupViewModel startup(boot);
    QQmlComponent mainComponent(&engine);
    mainComponent.setData("import Corvane.App.Windows\nMainWindow {}\n", QUrl());
    // A component that did not load cannot be created (Qt would crash trying).
    std::unique_ptr<QObject> mainWindow(mainComponent.isReady() ? mainComponent.createWithInitialProperties(
                                            {{QStringLiteral("startup"), QVariant::fromValue(&startup)}})
                                                                : nullptr);
    if (!mainWindow) {
        QTextStream(stderr) << "Corvane cannot show its window: " << mainComponent.errorString() << '\n';
        return 1;
    }
    // Start-up as a person sees it ends with the first frame that shows the
    // library's newest transcripts on Home, and opening a transcript with the
    // first frame that shows its text (debug lines, for the benches).
    // A driver's CORVANE_FRAME_MARKS marks more items the same way.
    // The split view's own first frame too: it may show after the window
    // does, and the program tests start driving it then.
    QStringList markedItems{QStringLiteral("mainInterface"), QStringLiteral("homeRecents"),
                            QStringLiteral("paragraphRow")};
    markedItems += Corvane::FirstFrameMark::requestedNames();
    std::vector<std::unique_ptr<Corvane::FirstFrameMark>> frameMarks;
    if (auto *window = qobject_cast<QQuickWindow *>(mainWindow.get())) {
        // Views made asynchronously (the main interface, a destination's
        // screen) are made a slice at a time, the window drawing between
        // slices; without a controller the engine makes them all at once.
        engine.setIncubationController(&incubation);
        for (const QString &name : std::as_const(markedItems))
            frameMarks.push_back(std::make_unique<Corvane::FirstFrameMark>(*window, name));
    }
    // Qt.quit() from the windows (Ctrl+Q) ends the application.
    QObject::connect(&engine, &QQmlEngine::quit, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // A session's end (logout, shutdown: SIGTERM) or a terminal's Ctrl+C is a
    // quit that cannot ask: it skips the windows' questions, and what records
    // is kept as a quit keeps it.
    Corvane::TerminationSignals termination;
    QObject::connect(&termination, &Corvane::TerminationSignals::requested, &app, [](int signalNumber) {
        Corvane::Logger::make(QStringLiteral("App"))
            .info(u"Quit on signal %1 (%2): keeping what records", Corvane::pub(signalNumber),
                  Corvane::pub(QString::fromLocal8Bit(::sigabbrev_np(signalNumber))));
        QCoreApplication::quit();
    });

    // Another launch, the desktop (its Open and its entry's actions) or a
    // command that opens the window: what it asks for waits with the
    // launch's own requests, and the window comes forward at once.
    const auto bringForward = [window = QPointer<QQuickWindow>(qobject_cast<QQuickWindow *>(mainWindow.get()))] {
        if (window) {
            window->show();
            window->raise();
            window->requestActivate();
        }
    };
    QObject::connect(&instance, &Corvane::SingleInstance::activated, &app,
                     [&launchRequests, bringForward](const QStringList &arguments) {
                         launchRequests.submitArguments(arguments, QDir::currentPath());
                         bringForward();
                     });
    QObject::connect(&instance, &Corvane::SingleInstance::actionRequested, &app,
                     [&launchRequests, bringForward](const QString &name, const QVariantList &parameter) {
                         launchRequests.submitAction(name, parameter);
                         bringForward();
                     });

    // Watched folders are imported while the application runs, and the watch
    // helper takes over when it quits; the demo watches nothing.
    std::unique_ptr<Corvane::WatchIngestHost> watchIngest;
    QObject::connect(&boot, &Corvane::AppBoot::stateChanged, &app, [&boot, &watchIngest] {
        const auto services = boot.services();
        if (boot.state() != Corvane::AppBoot::State::ready || !services || services->isDemo || watchIngest)
            return;
        watchIngest = std::make_unique<Corvane::WatchIngestHost>(services);
        watchIngest->handOverAtQuit();
    });

    // Links that transcribe or export ask in the main window first; the
    // window's content exists from the boot's ready state on, before the
    // data is migrated.
    std::unique_ptr<Corvane::MainWindowContent> content;
    QObject::connect(&boot, &Corvane::AppBoot::migrated, &app, [&boot, &automation, &launchRequests, &content,
                                                              &mainWindow] {
        if (!boot.services() || automation.operations())
            return;
        Corvane::AutomationHost::Window window;
        window.ask = [&content](Corvane::LinkConsentRequest request) {
            return askInTheWindow(content ? content->root()->linkConsent() : nullptr, std::move(request));
        };
        window.raise = [&mainWindow] {
            if (auto *shown = qobject_cast<QWindow *>(mainWindow.get())) {
                shown->show();
                shown->raise();
                shown->requestActivate();
            }
        };
        automation.install(boot.services(), launchRequests, std::move(window));
    });

    // The window's content (onboarding or the split view) once the services
    // exist, and the auxiliary windows over the same screens.
    std::unique_ptr<Corvane::WindowRegistry> windows;
    QObject::connect(&boot, &Corvane::AppBoot::stateChanged, &app,
                     [&boot, &content, &windows, &mainWindow, &engine, &launchRequests] {
                         const auto services = boot.services();
                         if (boot.state() != Corvane::AppBoot::State::ready || !services || content)
                             return;
                         content = std::make_unique<Corvane::MainWindowContent>(
                             services, qobject_cast<QWindow *>(mainWindow.get()),
                             [&windows](const QString &id) {
                                 if (windows)
                                     windows->open(id);
                             },
                             [&windows](const QString &id) {
                                 if (windows)
                                     windows->dismiss(id);
                             });
                         windows = std::make_unique<Corvane::WindowRegistry>(engine, content->screens().routes(),
                                                                             &content->screens().context());
                         QObject::connect(windows.get(), &Corvane::WindowRegistry::quitRequested, content.get(),
                                          &Corvane::MainWindowContent::requestQuit);
                         mainWindow->setProperty("content", QVariant::fromValue(content->root()));
                         // Files opened with the app are imported as if dropped on the window:
                         // the same checks, the same reports.
                         launchRequests.setFileHandler(
                             [root = QPointer<Corvane::AppRootViewModel>(content->root())](const QList<QUrl> &files) {
                                 if (root)
                                     root->dropTarget()->dropUrls(files);
                             });
                     });

    // The settings window is the one opened most, and the first open of a
    // window pays for compiling its screen: that is done on the engine's
    // loader thread once start-up's work is done, and kept.
    QObject::connect(&boot, &Corvane::AppBoot::startupWorkFinished, &app, [&windows] {
        if (windows)
            windows->prepare(QStringLiteral("settings"));
    });

    // Start-up frees much of what it made (the library's first reads, the
    // screens' compilation, the first frames' scratch); once it has settled,
    // those pages go back to the system instead of staying in the allocator
    // for a window that may stay idle for hours.
    QObject::connect(&boot, &Corvane::AppBoot::stateChanged, &app, [&boot, &app] {
        using namespace std::chrono_literals;
        if (boot.state() == Corvane::AppBoot::State::ready)
            QTimer::singleShot(5s, &app, [] { Corvane::HeapTrim::returnFreePages(); });
    });

    // The program tests ask for a report of every time the GUI thread is kept
    // from its event loop for longer than they allow, and of every wait that
    // keeps it away far longer.
    std::unique_ptr<Corvane::GuiStallWatchdog> stallWatchdog;
    if (const auto threshold = Corvane::GuiStallWatchdog::thresholdFromEnvironment()) {
        const Corvane::Logger log = Corvane::Logger::make(QStringLiteral("Watchdog"));
        stallWatchdog = std::make_unique<Corvane::GuiStallWatchdog>(
            *threshold,
            [log](const Corvane::GuiStallWatchdog::Stall &stall) { log.error(u"%1", Corvane::pub(stall.describe())); },
            Corvane::GuiStallWatchdog::blockedThresholdFromEnvironment());
    }

    // Closing the last window quits as Quit does: while a page records, the
    // main window comes back with the question instead.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&content] {
        if (content)
            content->requestQuit();
        else
            QCoreApplication::quit();
    });

    // The start-up work's last steps wait for the main interface's first frame.
    boot.setLateWorkGate([&content, window = QPointer<QQuickWindow>(qobject_cast<QQuickWindow *>(mainWindow.get()))] {
        return untilTheMainInterfaceIsDrawn(content ? QPointer<Corvane::AppRootViewModel>(content->root()) : nullptr,
                                            window);
    });
    boot.start();
    const int status = app.exec();
    stallWatchdog.reset();
    // The windows go before the services they show; the watchers stop.
    windows.reset();
    frameMarks.clear();
    mainWindow.reset();
    content.reset();
    watchIngest.reset();
    return status;
}

// How long a quit waits for work still running on the worker pool.
constexpr int workerGraceMs = 2000;

} // namespace

int main(int argc, char *argv[])
{
    const int status = runApplication(argc, argv);
    // Everything the application made is gone now, but a task on the worker
    // pool (a paste into another window, a decode) may still run. Its result
    // has nowhere to go any more, and the pool's own end would wait for it
    // however long it takes: a quit gives it a moment to finish, then ends
    // without it, as an ended session would.
    if (!Corvane::workerPool()->waitForDone(workerGraceMs)) {
        Corvane::Logger::make(QStringLiteral("App"))
            .info(u"Quit: %1 worker task(s) still running after %2 ms; ending without them",
                  Corvane::pub(Corvane::workerPool()->activeThreadCount()), Corvane::pub(workerGraceMs));
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
