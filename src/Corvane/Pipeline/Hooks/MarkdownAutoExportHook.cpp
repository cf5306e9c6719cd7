/*
 * Takes one transcript through a fixed sequence: check the toggle and the vault, take a snapshot,
 * await the note, then report it and start the commands. A failed check ends the run quietly,
 * while a failed write is logged, counted by kind and ends the run before anything is reported.
 * The callback, the analytics event and the commands therefore always follow a written note.
 */
#include "Corvane/Pipeline/Hooks/MarkdownAutoExportHook.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Export/TranscriptExportDTO.h"
#include "Integrations/Destinations/DestinationSubfolder.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Destinations/VaultIOError.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunner.h"
#include "Models/Transcript.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

const Logger &markdownAutoExportHookLog()
{
    static const auto log = Logger::make(QStringLiteral("MarkdownAutoExportHook"));
    return log;
}

// Sorts a failed export into one of two counted kinds. A VaultIOError for an unsupported format or
// a missing exporter registry gives exportSerializationFailed; its other codes, and exceptions of
// other types, give exportTargetUnreachable.
ErrorKind errorKindOf(const std::exception &error)
{
    if (const auto *vault = dynamic_cast<const VaultIOError *>(&error)) {
        switch (vault->code()) {
        case VaultIOErrorCode::unsupportedFormat:
        case VaultIOErrorCode::noExporterRegistry:
            return ErrorKind::exportSerializationFailed;
        default:
            break;
        }
    }
    return ErrorKind::exportTargetUnreachable;
}

// Started, not awaited: keeps the runner alive until the run has ended.
QCoro::Task<void> runCommands(std::shared_ptr<LocalAIIngestRunner> runner,
                              LocalAIIngestRunner::ExportedTranscript transcript, QString notePath, QString vaultRoot,
                              CancellationToken token)
{
    // Nobody awaits this task, so an exception leaving it would reach no caller; it ends here as a
    // log line. The parameters are taken by value because the coroutine goes on using them after
    // run() has returned.
    try {
        auto running = runner->run(std::move(transcript), std::move(notePath), std::move(vaultRoot), token);
        co_await std::move(running);
    } catch (const std::exception &error) {
        markdownAutoExportHookLog().error(u"Local AI commands failed: %1", pub(errorDescription(error)));
    }
}

} // namespace

MarkdownAutoExportHook::MarkdownAutoExportHook(Services services)
    : m_services(std::move(services))
{
}

QString MarkdownAutoExportHook::untitledMarkerLabel()
{
    return QStringLiteral("Untitled marker");
}

QCoro::Task<void> MarkdownAutoExportHook::run(PostTranscribeContext context)
{
    if (!m_services.defaults.value(PipelineSettings::autoExportEnabled)) {
        markdownAutoExportHookLog().debug(u"Auto-export skipped: toggle off or vault not configured.");
        co_return;
    }
    const auto *configured = std::get_if<FolderConfigured>(&m_services.vaultStore.recheckedStatus());
    if (!configured) {
        markdownAutoExportHookLog().debug(u"Auto-export skipped: vault store nil or vaultStatus != .configured.");
        co_return;
    }
    // Copied before the first co_await: `configured` points into the store's own status, which may
    // change while the note is being written, and the commands need the root that was checked
    // here.
    const QString vaultRoot = configured->rootPath;
    const TranscriptExportDTO record = TranscriptExportDTO::from(*context.transcript, context.audioFilename,
                                                                 untitledMarkerLabel());
    // The context's folder (a watched folder's choice, passed on as it is)
    // takes the place of the setting, which is cleaned by the rule every
    // exporter keeps (" /Meetings/2025/ " is "Meetings/2025"; ".." is no
    // folder); either way the vault writer checks it stays inside the vault.
    std::optional<QString> subfolder = context.destinationSubfolder;
    // Only a context without a folder falls back to the setting; an empty string in the context
    // still counts as a choice.
    if (!subfolder)
        subfolder = DestinationSubfolder::sanitized(
            m_services.defaults.value(PipelineSettings::exportDestinationSubfolder));
    const bool createSourcePage = m_services.defaults.value(PipelineSettings::autoExportCreateSourcePage);

    std::optional<QString> notePath;
    try {
        auto exporting = m_services.vaultStore.exportTranscript(record, ExportFormat::markdown, subfolder,
                                                                createSourcePage);
        notePath = co_await std::move(exporting);
    } catch (const std::exception &error) {
        markdownAutoExportHookLog().error(u"Auto-export failed: %1", pub(errorDescription(error)));
        if (m_services.errorAnalytics)
            m_services.errorAnalytics->record(
                ErrorReport{ErrorDomain::export_, errorKindOf(error), 0, false, false, std::nullopt});
        // Leaving here is what lets the lines below dereference notePath without a check.
        co_return;
    }

    markdownAutoExportHookLog().info(u"Auto-export wrote %1 (sourcePage=%2).", priv(*notePath), pub(createSourcePage));
    if (m_services.didExportTo)
        m_services.didExportTo(QUrl::fromLocalFile(*notePath));
    if (m_services.analytics)
        m_services.analytics->capture(QStringLiteral("auto_export_completed"));
    if (m_services.localAIIngestRunner) {
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. Id, title and date come from the snapshot the note was written from, and the
        // fresh token is tied to no source in this hook.
        runCommands(m_services.localAIIngestRunner, {record.id, record.title, record.createdAt}, *notePath, vaultRoot,
                    CancellationToken());
    }
}

} // namespace Corvane
