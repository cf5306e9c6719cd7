/*
 * Builds the group that links transcripts to exporters, Notion, local commands and watched
 * folders, once for real use and once for the demo. Both builds follow the same order: the Notion
 * exporter, then addExports, which puts it into the registry, then the stores, watchers and helper
 * login items. They differ in where things live: production takes its locations from the
 * environment, the platform defaults and the helper directory, while the demo derives its file
 * paths from one temporary folder. The settings and the container are borrowed from the inputs.
 */
#include "Corvane/App/IntegrationsServices.h"

#include "Corvane/App/AppEnvironment.h"
#include "Export/ExporterRegistry.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"
#include "Integrations/LocalAICommands/CommandHelperWire.h"
#include "Integrations/LocalAICommands/FakeLocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"
#include "Integrations/Notion/FakeNotionExporter.h"
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Integrations/Notion/NotionAPIClient.h"
#include "Integrations/Notion/NotionExporter.h"
#include "Integrations/Notion/NotionSettings.h"
#include "Integrations/Notion/StoredNotionIntegrationConfigStore.h"
#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Integrations/WatchFolders/WatchSpoolLocation.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace Corvane {

namespace {

// Both builds append these names to a folder, and production's start-up check looks for the same
// two, so a renamed helper program needs its name changed only here.
const QString watchHelperProgram = QStringLiteral("corvane-watch-helper");
const QString commandHelperProgram = QStringLiteral("corvane-command-helper");

// The exporter holds its client by reference: the pair lives as one, the
// exporter going first.
struct NotionSending
{
    // Declared before the exporter because members are initialised in this order: the pointer is
    // already set when the exporter binds to *client. Destruction runs in reverse, so the
    // reference stays valid for the exporter's whole life.
    std::shared_ptr<NotionAPIClient> client;
    NotionExporter exporter;

    explicit NotionSending(std::shared_ptr<NotionAPIClient> apiClient)
        : client(std::move(apiClient))
        , exporter(*client)
    {
    }
};

// The vault and the exporters: `notion` is the registry's one remote exporter.
void addExports(IntegrationsServices &group, UserDefaults &defaults, ExporterRegistry::ExporterList fileExporters)
{
    // The registry receives the Notion exporter's pointer at this moment, so group.notionExporter
    // must be set before addExports is called; one assigned afterwards would not be in the
    // registry.
    group.exporterRegistry = std::make_shared<ExporterRegistry>(
        fileExporters, ExporterRegistry::RemoteExporterList{group.notionExporter});
    group.markdownExporter = group.exporterRegistry->exporter(ExportFormat::markdown);
    group.vaultStore = std::make_shared<ExportFolderStore>(defaults);
    // The store is constructed from the settings alone and gets its registry here, before the
    // group is returned to a caller that could export with it.
    group.vaultStore->setExporterRegistry(group.exporterRegistry);
}

} // namespace

IntegrationsServices IntegrationsServices::production(const QString &helperDirectory, Inputs inputs)
{
    IntegrationsServices group;
    UserDefaults &defaults = inputs.defaults;
    // The Notion and the command configuration stores share this one context, which belongs to the
    // container and not to the group.
    ModelContext &context = inputs.container->mainContext();
    // The address is read from the settings once, while building: the client is given a finished
    // URL and not the setting.
    group.notionAPIClient = std::make_shared<NotionAPIClient>(*inputs.httpSession,
                                                              QUrl(defaults.value(NotionSettings::apiBaseURL)));
    auto notion = std::make_shared<NotionSending>(group.notionAPIClient);
    // This pointer leads to the exporter inside the pair but shares ownership of the whole
    // NotionSending. Whoever holds the exporter, the registry for instance, thereby keeps its
    // client alive too, even after group.notionAPIClient is released.
    group.notionExporter = std::shared_ptr<RemoteExporter>(notion, &notion->exporter);
    addExports(group, defaults, ExporterRegistry::productionFileExporters(defaults));
    group.notionConfigStore = std::make_shared<StoredNotionIntegrationConfigStore>(context, *inputs.credentialStore);
    group.localAICommandConfigStore = std::make_shared<StoredLocalAICommandConfigStore>(context);
    group.runHistoryStore = std::make_shared<LocalAIIngestRunHistoryStore>();
    // Worked out once and used twice, so the path the group publishes is the one the lifecycle
    // service is given.
    group.commandHelperSocket = CommandHelperWire::socketPath();
    group.commandHelperLifecycle = std::make_shared<CommandHelperLifecycleService>(
        helperDirectory + QLatin1Char('/') + commandHelperProgram, group.commandHelperSocket);

    // The same identifier names the store and selects its persistence; the two must agree for the
    // list to be kept in the right group's folder.
    const QString appGroup = AppEnvironment::appGroupIdentifier();
    group.watchFolderStore = std::make_shared<WatchFolderStore>(appGroup,
                                                                WatchFolderStorePersistence::forAppGroup(appGroup));
    group.watchFolderService = std::make_shared<WatchFolderService>();
    group.multiWatchFolderService = std::make_shared<MultiWatchFolderService>();
    group.watchSpoolReader = std::make_shared<WatchSpoolReader>(WatchSpoolLocation::defaultDirectory());
    group.watchHelperLifecycle = std::make_shared<CorvaneWatchHelperLifecycleService>(
        AppEnvironment::watchHelperBundleIdentifier(), helperDirectory + QLatin1Char('/') + watchHelperProgram);
    // Said once at start-up: a helper that is not where the app starts it
    // from shows here, before the feature that needs it fails.
    const Logger log = Logger::make(QStringLiteral("App"));
    for (const QString &program : {commandHelperProgram, watchHelperProgram}) {
        const QFileInfo helper(helperDirectory + QLatin1Char('/') + program);
        // False for a file that is absent and also for one without execute permission, so both end
        // in the error line. Neither stops the build.
        if (helper.isExecutable())
            log.info(u"Helper %1 at %2", pub(program), pub(helper.absoluteFilePath()));
        else
            log.error(u"Helper %1 is missing from %2", pub(program), pub(helperDirectory));
    }
    return group;
}

IntegrationsServices IntegrationsServices::demo(Inputs inputs)
{
    IntegrationsServices group;
    // Created first because the paths below start from it. QTemporaryDir deletes the folder when
    // its last owner goes; as the struct's first member it is destroyed after the group's other
    // members.
    group.sandbox = std::make_shared<QTemporaryDir>();
    const QString root = group.sandbox->path();
    UserDefaults &defaults = inputs.defaults;
    // The client exists as in production, but nothing sends through it.
    group.notionAPIClient = std::make_shared<NotionAPIClient>(*inputs.httpSession,
                                                              QUrl(defaults.value(NotionSettings::apiBaseURL)));
    // Takes the place of the real exporter before addExports runs, so the registry's remote entry
    // in the demo is the fake.
    group.notionExporter = std::make_shared<FakeNotionExporter>();
    addExports(group, defaults, ExporterRegistry::demoFileExporters());
    group.notionConfigStore = std::make_shared<FakeNotionIntegrationConfigStore>(nullptr, *inputs.credentialStore);
    group.localAICommandConfigStore = std::make_shared<FakeLocalAICommandConfigStore>();
    group.runHistoryStore = std::make_shared<LocalAIIngestRunHistoryStore>();
    // The demo's login items stay in its sandbox: the real app's entries
    // (written at every start) are none of its business, and its own must
    // never start anything at the user's next log-in.
    const QString autostart = root + QStringLiteral("/autostart");
    // With a root of /tmp/demo the socket is /tmp/demo/command-helper.sock and the program
    // /tmp/demo/corvane-command-helper. Nothing here copies a program there; the path merely stays
    // inside the sandbox.
    group.commandHelperSocket = root + QStringLiteral("/command-helper.sock");
    group.commandHelperLifecycle = std::make_shared<CommandHelperLifecycleService>(
        root + QLatin1Char('/') + commandHelperProgram, group.commandHelperSocket, autostart);

    const QString appGroup = QString::fromLatin1(WatchFolderStorePersistence::defaultAppGroupIdentifier);
    // Persistence is rooted in the sandbox instead of being looked up by group, so using the
    // default identifier does not lead to that group's real folder.
    group.watchFolderStore = std::make_shared<WatchFolderStore>(appGroup, WatchFolderStorePersistence(root));
    group.watchFolderService = std::make_shared<WatchFolderService>();
    group.multiWatchFolderService = std::make_shared<MultiWatchFolderService>();
    group.watchSpoolReader = std::make_shared<WatchSpoolReader>(root + QStringLiteral("/WatchSpool"));
    // The folder for login items is passed explicitly, as for the command helper above; production
    // leaves that argument out.
    group.watchHelperLifecycle = std::make_shared<CorvaneWatchHelperLifecycleService>(
        QString::fromLatin1(CorvaneWatchHelperLifecycleService::defaultBundleIdentifier),
        root + QLatin1Char('/') + watchHelperProgram, autostart);
    return group;
}

} // namespace Corvane
