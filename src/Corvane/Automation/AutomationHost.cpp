/*
 * Builds one AutomationOperations over the service container and hands it to the bus interface,
 * the two desktop search providers, opened links and desktop-entry actions, so that all of them
 * use the same library, vault store and settings. registerOnSessionBus claims the bus objects, and
 * install gives them something to answer with and sets the handlers on LaunchRequests. Search and
 * transcription go in as lambdas that share ownership of the container. Links and desktop actions
 * end in a catch that logs, because no caller waits for their outcome.
 */
#include "Corvane/Automation/AutomationHost.h"

#include "Corvane/App/AppServices.h"
#include "Corvane/App/DesktopActions.h"
#include "Corvane/App/LaunchRequests.h"
#include "Corvane/Automation/AutomationBus.h"
#include "Corvane/Automation/AutomationError.h"
#include "Corvane/Automation/AutomationOperations.h"
#include "Corvane/Automation/DesktopSearch.h"
#include "Corvane/Automation/LauncherSearchRunner.h"
#include "Corvane/Automation/ShellSearchProvider.h"
#include "Corvane/Automation/UrlSchemeRouter.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Export/ExporterRegistry.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/TextFormat.h"

#include <QDBusConnection>
#include <QDir>

namespace Corvane {

namespace {

// Made on the first call and shared from then on, so no logger is built during static
// initialisation.
const Logger &appLog()
{
    static const Logger instance = Logger::make(QStringLiteral("App"));
    return instance;
}

// The arguments are taken by value because the coroutine can outlive the call that started it: a
// reference to the caller's query would dangle after the first suspension.
QCoro::Task<std::vector<SearchHit>> searchLibrary(std::shared_ptr<AppServices> services, QString query, int limit)
{
    // A search at start-up must not read an index that is still catching up:
    // it would miss what is not indexed yet.
    if (const auto &indexer = services->lifecycle.searchIndexer) {
        auto caughtUp = indexer->caughtUp();
        co_await std::move(caughtUp);
    }
    // Without an indexer there is nothing to wait for and the search runs at once. The hits go
    // back unmerged; AutomationOperations::searchHits reduces them to one for each transcript.
    co_return services->ai.lexicalSearch->search(query, services->persistence.modelContainer->mainContext(), limit);
}

// One file through a new pipeline of the given recipe; a run that saves
// nothing fails with the pipeline's own reason (a missing speech model, say).
QCoro::Task<std::shared_ptr<Transcript>> transcribeWithNewPipeline(std::unique_ptr<RecordingPipeline> pipeline,
                                                                   QUrl file, QString title)
{
    VoiceMemoRequest request;
    request.audioURL = file;
    request.title = title;
    // The pipeline belongs to this coroutine's frame, so it lives through the run and its status
    // can still be read afterwards.
    auto running = pipeline->transcribeVoiceMemo(std::move(request));
    std::shared_ptr<Transcript> transcript = co_await std::move(running);
    if (!transcript) {
        // Only a failed status that carries text gives the reason. Any other outcome without a
        // transcript names the file instead: for memo.m4a, "No transcript was made from memo.m4a."
        const PipelineStatus &status = pipeline->status();
        const QString reason = status.kind == PipelineStatus::Kind::failed && !status.message.isEmpty()
            ? status.message
            : QStringLiteral("No transcript was made from %1.").arg(file.fileName());
        throw automationError(AutomationErrorCode::pipelineFailed, reason);
    }
    co_return transcript;
}

// The link handler drops the returned task, so this catch is the last place where a failure can be
// noticed. The URL and the operations are held by value for as long as the link is being worked
// on.
QCoro::Task<void> followLink(QUrl url, std::shared_ptr<AutomationOperations> operations,
                             UrlSchemeRouter::AskConsent ask)
{
    try {
        auto handling = UrlSchemeRouter::handle(url, operations, std::move(ask));
        co_await std::move(handling);
    } catch (const std::exception &error) {
        appLog().error(u"URLSchemeRouter rejected %1: %2", url.toString(), pub(errorDescription(error)));
    }
}

// One of the desktop entry's actions; the window has come forward already.
void runDesktopAction(AutomationOperations &operations, const QString &name, const QVariantList &parameter)
{
    try {
        // A name that matches neither action is ignored without a log line.
        if (name == QLatin1String(DesktopActions::openLastTranscript)) {
            if (const auto shown = operations.openLastTranscript())
                appLog().info(u"Desktop action %1: showing transcript %2", pub(name), pub(uuidText(shown->id)));
            else
                appLog().info(u"Desktop action %1: the library has no transcripts", pub(name));
        } else if (name == QLatin1String(DesktopActions::newVoiceMemo)) {
            // The title is the first parameter, if one was sent; an empty list gives an empty
            // title, and further values are ignored.
            operations.newVoiceMemo(parameter.isEmpty() ? QString() : parameter.constFirst().toString());
            appLog().info(u"Desktop action %1: Home is ready for a voice memo", pub(name));
        }
    } catch (const std::exception &error) {
        appLog().error(u"Desktop action %1 failed: %2", pub(name), pub(errorDescription(error)));
    }
}

} // namespace

// The three bus objects are children of the host, so Qt deletes them with it. They need no
// services to be made, which lets registerOnSessionBus run before install.
AutomationHost::AutomationHost(QObject *parent)
    : QObject(parent)
    , m_bus(new AutomationBus(this))
    , m_shellSearch(new ShellSearchProvider(this))
    , m_launcherSearch(new LauncherSearchRunner(this))
{
}

AutomationHost::~AutomationHost() = default;

bool AutomationHost::registerOnSessionBus()
{
    if (!m_bus->registerOnSessionBus())
        return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Losing the desktop's search is logged but does not change the result, which depends on the
    // main bus interface alone.
    if (!m_shellSearch->registerOn(bus) || !m_launcherSearch->registerOn(bus))
        appLog().error(u"The desktop's search cannot reach the library: its bus objects are taken");
    return true;
}

QString AutomationHost::responsesFolder()
{
    // Only the path is worked out here; writeResponse makes the folder when a response is written.
    return QDir(AppPaths::appDataDir()).filePath(QStringLiteral("responses"));
}

void AutomationHost::install(std::shared_ptr<AppServices> services, LaunchRequests &requests, Window window)
{
    // This reference points into the container. The operations keep using it after install
    // returns, which holds because their lambdas own a share of the container.
    UserDefaults &defaults = *services->defaults;
    // The container's own vault store and exporters, so that links, the bus
    // and the pipeline's auto-export write through the same settings.
    m_vaultStore = services->integrations.vaultStore;
    std::shared_ptr<const ExporterRegistry> exporters = services->integrations.exporterRegistry;

    // The raw vault store and coordinator pointers set below own nothing: they too depend on the
    // container staying alive through the captured `services`.
    AutomationOperations::Services operations{services->persistence.modelContainer->mainContext(), defaults};
    operations.vaultStore = m_vaultStore.get();
    operations.exporters = exporters;
    operations.coordinator = services->lifecycle.appCoordinator.get();
    operations.search = [services](QString query, int limit) { return searchLibrary(services, query, limit); };
    // A file named by its path is imported like a dropped one (speakers
    // separated); one handed over as bytes takes the intent recipe.
    operations.transcribe = [services](QUrl file, QString title) {
        // Each file gets a pipeline of its own, so the status read after one run cannot belong to
        // another.
        return transcribeWithNewPipeline(services->lifecycle.pipelines->makePipeline(), file, title);
    };
    operations.transcribeHandedOver = [services](QUrl file, QString title) {
        return transcribeWithNewPipeline(services->lifecycle.pipelines->makeIntentPipeline(), file, title);
    };
    operations.recordingsFolder = AppPaths::recordingsDir();
    operations.responsesFolder = responsesFolder();
    m_operations = std::make_shared<AutomationOperations>(std::move(operations));
    m_bus->install(m_operations);
    // Both providers share one DesktopSearch, so a passage found through one is also known when
    // the other describes the same transcript.
    const auto desktopSearch = std::make_shared<DesktopSearch>(m_operations, window.raise);
    m_shellSearch->install(desktopSearch);
    m_launcherSearch->install(desktopSearch);

    // The handler holds a share of the operations, not the host, and each link gets its own copy
    // of `ask`.
    requests.setHandler([operations = m_operations, ask = std::move(window.ask)](const QUrl &url) {
        followLink(url, operations, ask);
    });
    // An action finishes within this call, so a plain reference is enough here, while followLink
    // may suspend and takes its own share.
    requests.setActionHandler([operations = m_operations](const QString &name, const QVariantList &parameter) {
        runDesktopAction(*operations, name, parameter);
    });
}

} // namespace Corvane

#include "moc_AutomationHost.cpp"
