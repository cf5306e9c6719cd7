#pragma once

// What connects transcripts to the world outside the application, and the
// watched folders:
//  - the vault (ExportFolderStore over the container's settings) with the
//    exporter registry (the file exporters and Notion);
//  - the Notion API client (address from "notion.apiBaseURL"), its exporter
//    and the stored Notion configuration (token in the credential store);
//  - the local AI commands: their stored configurations, the run history
//    kept in the vault, and the command helper's login item, whose program
//    lies beside `corvane` and listens on the helper's socket;
//  - the watched-folder list (shared with the watch helper through the
//    application group's folder), the watchers, the spool and the watch
//    helper's login item; watchFolderService is the single-folder watcher
//    the background ingest scheduler drains (it watches nothing until a
//    folder is given to it).
// markdownExporter is the registry's Markdown exporter, for the screens that
// export one transcript.
// Building starts nothing: the start-up sequence decides what runs.
//
// The demo keeps all of it in a private temporary folder, with a fake Notion
// exporter and configuration store and no stored commands, so it can never
// move, import or consume the user's files or spool entries, or reach the
// user's Notion workspace or helper.

#include <QString>

#include <memory>

class QTemporaryDir;

namespace Corvane {

class CommandHelperLifecycleService;
class CorvaneWatchHelperLifecycleService;
class ExportFolderStore;
class Exporter;
class ExporterRegistry;
class HttpSession;
class KeychainCredentialStore;
class LocalAICommandConfigStore;
class LocalAIIngestRunHistoryStore;
class ModelContainer;
class MultiWatchFolderService;
class NotionAPIClient;
class NotionIntegrationConfigStore;
class RemoteExporter;
class UserDefaults;
class WatchFolderService;
class WatchFolderStore;
class WatchSpoolReader;

struct IntegrationsServices
{
    std::shared_ptr<QTemporaryDir> sandbox; // the demo's folder; none in production
    std::shared_ptr<ExporterRegistry> exporterRegistry;
    std::shared_ptr<const Exporter> markdownExporter;
    std::shared_ptr<ExportFolderStore> vaultStore;
    std::shared_ptr<NotionAPIClient> notionAPIClient;
    std::shared_ptr<RemoteExporter> notionExporter;
    std::shared_ptr<NotionIntegrationConfigStore> notionConfigStore;
    std::shared_ptr<LocalAICommandConfigStore> localAICommandConfigStore;
    std::shared_ptr<LocalAIIngestRunHistoryStore> runHistoryStore;
    std::shared_ptr<CommandHelperLifecycleService> commandHelperLifecycle;
    QString commandHelperSocket;
    std::shared_ptr<WatchFolderStore> watchFolderStore;
    std::shared_ptr<WatchFolderService> watchFolderService;
    std::shared_ptr<MultiWatchFolderService> multiWatchFolderService;
    std::shared_ptr<WatchSpoolReader> watchSpoolReader;
    std::shared_ptr<CorvaneWatchHelperLifecycleService> watchHelperLifecycle;

    // What both builds take from the groups built before this one.
    struct Inputs
    {
        UserDefaults &defaults;                    // must outlive the group
        std::shared_ptr<ModelContainer> container; // must outlive the group
        std::shared_ptr<KeychainCredentialStore> credentialStore;
        std::shared_ptr<HttpSession> httpSession;
    };

    // `helperDirectory` holds the helper programs (beside `corvane`).
    static IntegrationsServices production(const QString &helperDirectory, Inputs inputs);
    static IntegrationsServices demo(Inputs inputs);
};

} // namespace Corvane
