/*
 * Sends one transcript to Notion after a chain of checks, each of which needs the one before: the
 * toggle, the stored configuration with its database, then the token. Something not set up ends
 * the run with a debug line, something that throws ends it with an error line, and neither reaches
 * the caller as an exception. Only when all are present is the transcript turned into a record and
 * handed to the exporter.
 */
#include "Corvane/Pipeline/Hooks/NotionAutoExportHook.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Export/Exporter.h"
#include "Export/TranscriptExportDTO.h"
#include "Integrations/Notion/NotionExporter.h"
#include "Integrations/Notion/NotionIntegrationConfigStore.h"
#include "Models/NotionIntegrationConfig.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

const Logger &notionAutoExportHookLog()
{
    static const auto log = Logger::make(QStringLiteral("NotionAutoExportHook"));
    return log;
}

} // namespace

// All three services are borrowed, so they must outlive the hook and a run that is still waiting.
NotionAutoExportHook::NotionAutoExportHook(RemoteExporter &notionExporter, NotionIntegrationConfigStore &configStore,
                                           UserDefaults &defaults)
    : m_exporter(notionExporter)
    , m_configStore(configStore)
    , m_defaults(defaults)
{
}

QCoro::Task<void> NotionAutoExportHook::run(PostTranscribeContext context)
{
    // Asked first, so that a switched-off export reads neither the configuration nor the keychain.
    if (!m_defaults.value(PipelineSettings::autoExportNotionEnabled)) {
        notionAutoExportHookLog().debug(u"Notion auto-export skipped: sub-toggle off.");
        co_return;
    }
    std::shared_ptr<NotionIntegrationConfig> config;
    // Tells a failed read from an empty one: with a text here the store threw, while a null
    // `config` and no text means nothing is connected.
    std::optional<QString> failure;
    try {
        auto fetching = m_configStore.current();
        config = co_await std::move(fetching);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (failure) {
        notionAutoExportHookLog().error(u"Notion auto-export: config fetch failed: %1", pub(*failure));
        co_return;
    }
    // The null test must stay on the left, as the right side dereferences `config`.
    if (!config || config->targetDatabaseID().isEmpty()) {
        notionAutoExportHookLog().debug(u"Notion auto-export skipped: no config or empty databaseID.");
        co_return;
    }

    // `failure` is used again for this read; it is still empty here, since a set one has already
    // ended the run.
    std::optional<QString> token;
    try {
        auto reading = m_configStore.keychainStore().retrieve(CredentialKey::notionToken);
        token = co_await std::move(reading);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (failure) {
        notionAutoExportHookLog().error(u"Notion auto-export: token fetch failed: %1", pub(*failure));
        co_return;
    }
    if (!token || token->isEmpty()) {
        notionAutoExportHookLog().debug(u"Notion auto-export skipped: token missing.");
        co_return;
    }

    // Built after both waits, so the page carries the transcript as it stands now, not as it was
    // when the run began.
    const TranscriptExportDTO record = TranscriptExportDTO::from(*context.transcript, context.audioFilename,
                                                                 QStringLiteral("Marker"));
    RemoteExporterConfig exportConfig{*token, config->targetDatabaseID(),
                                      NotionExporter::propertyMapMetadata(config->propertyMap())};
    try {
        auto exporting = m_exporter.exportTo(record, std::move(exportConfig));
        const RemoteExportArtifact artifact = co_await std::move(exporting);
        // A page without an external ID still counts as written and is logged as "?".
        notionAutoExportHookLog().info(u"Notion auto-export wrote page %1.",
                                       pub(artifact.externalID.value_or(QStringLiteral("?"))));
    } catch (const std::exception &error) {
        notionAutoExportHookLog().error(u"Notion auto-export failed: %1", pub(errorDescription(error)));
    }
}

} // namespace Corvane
