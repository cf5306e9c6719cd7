/*
 * Routes a pick from the export menu to one of three places: the vault folder, Notion, or a
 * subtitle sheet with a view model of its own. Vault and Notion exports share m_exporting, so one
 * of them runs at a time, and both end by filling the single alert and then clearing the flag. The
 * slow part goes through run, whose callbacks receive the result or the error. The helpers at the
 * top turn an error into a text for the user and into kinds for the analytics.
 */
#include "Corvane/Screens/Transcript/TranscriptExportViewModel.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Export/ExporterRegistry.h"
#include "Export/TranscriptExportDTO.h"
#include "Integrations/Destinations/DestinationSubfolder.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Destinations/VaultIOError.h"
#include "Integrations/Notion/NotionAPIError.h"
#include "Integrations/Notion/NotionExporter.h"
#include "Integrations/Notion/NotionIntegrationConfigStore.h"
#include "Models/NotionIntegrationConfig.h"
#include "Models/Transcript.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

namespace Corvane {

namespace {

const Logger &transcriptExportLog()
{
    static const Logger logger = Logger::make(QStringLiteral("TranscriptExport"));
    return logger;
}

struct FormatRow
{
    ExportFormat format;
};

// The raw value under "format" is the string exportAs parses back, so a row's value can be handed
// to it unchanged.
const RoleTable<FormatRow> &formatRoles()
{
    static const RoleTable<FormatRow> roles{
        {"format", [](const FormatRow &row) { return rawValue(row.format); }},
        {"label", [](const FormatRow &row) { return TranscriptExportViewModel::formatLabel(row.format); }},
    };
    return roles;
}

// The menu's vault formats, in menu order.
constexpr ExportFormat kVaultFormats[] = {ExportFormat::markdown,  ExportFormat::srt,  ExportFormat::vtt,
                                          ExportFormat::plainText, ExportFormat::json, ExportFormat::csv,
                                          ExportFormat::html,      ExportFormat::pdf,  ExportFormat::docx,
                                          ExportFormat::logseq,    ExportFormat::roam};

QString vaultFailureText(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for another error type, which then gets the
    // general description. The vault's codes have translated texts, except a destination outside
    // the vault, which shows the error's own message.
    const auto *vault = dynamic_cast<const VaultIOError *>(&error);
    if (!vault)
        return errorDescription(error);
    switch (vault->code()) {
    case VaultIOErrorCode::unsupportedFormat:
        //% "Format not supported yet: %1."
        return qtTrId("transcript.export.error.unsupportedFormat")
            .arg(vault->format() ? rawValue(*vault->format()) : QString());
    case VaultIOErrorCode::writeFailed:
        //% "Could not write to %1: %2"
        return qtTrId("transcript.export.error.writeFailed").arg(vault->path(), vault->reason());
    case VaultIOErrorCode::notConfigured:
        //% "Vault is not configured."
        return qtTrId("transcript.export.error.notConfigured");
    case VaultIOErrorCode::noExporterRegistry:
        //% "Exporter pipeline is not installed."
        return qtTrId("transcript.export.error.noExporterRegistry");
    case VaultIOErrorCode::destinationOutsideVault:
        return vault->message();
    }
    return vault->message();
}

// How a failed vault write is counted: the export event's kind and the
// error report's.
struct FailureKinds
{
    QString exportKind;
    ErrorKind reportKind;
};

// The export kind keeps most vault codes apart, while the report kind only tells a serialization
// failure from an unreachable target. A destination outside the vault leaves the switch and is
// counted as a failed write.
FailureKinds vaultFailureKinds(const std::exception &error)
{
    const auto *vault = dynamic_cast<const VaultIOError *>(&error);
    if (!vault)
        return {QStringLiteral("unknown"), ErrorKind::exportTargetUnreachable};
    switch (vault->code()) {
    case VaultIOErrorCode::unsupportedFormat:
        return {QStringLiteral("vault_unsupported_format"), ErrorKind::exportSerializationFailed};
    case VaultIOErrorCode::writeFailed:
        return {QStringLiteral("vault_write_failed"), ErrorKind::exportTargetUnreachable};
    case VaultIOErrorCode::notConfigured:
        return {QStringLiteral("vault_not_configured"), ErrorKind::exportTargetUnreachable};
    case VaultIOErrorCode::noExporterRegistry:
        return {QStringLiteral("vault_no_exporter_registry"), ErrorKind::exportSerializationFailed};
    case VaultIOErrorCode::destinationOutsideVault:
        break;
    }
    return {QStringLiteral("vault_write_failed"), ErrorKind::exportTargetUnreachable};
}

// How a refused Notion export is counted; none for a failure that is not
// the service's answer.
struct NotionFailure
{
    // Empty when the failure is to be reported as an error but not counted as a failed export
    // event; exportToNotion tests for this.
    QString exportKind;
    ErrorKind reportKind;
    bool isRetryable = false;
    std::optional<int> httpStatus;
};

// Rate limits, server errors and network failures are marked retryable, the other codes are not.
// The codes rateLimited, unauthorized and notFound carry a fixed 429, 401 and 404, while
// serverError and httpStatus pass on the status received: a 503 stays 503. A status of 0 or below
// counts as none.
std::optional<NotionFailure> notionFailure(const std::exception &error)
{
    const auto *api = dynamic_cast<const NotionAPIError *>(&error);
    if (!api)
        return std::nullopt;
    const auto status = api->status() > 0 ? std::optional<int>(api->status()) : std::nullopt;
    switch (api->code()) {
    case NotionAPIErrorCode::rateLimited:
        return NotionFailure{QStringLiteral("notion_rate_limited"), ErrorKind::exportTargetUnreachable, true, 429};
    case NotionAPIErrorCode::serverError:
        return NotionFailure{QStringLiteral("notion_server_error"), ErrorKind::exportTargetUnreachable, true, status};
    case NotionAPIErrorCode::networkFailure:
        return NotionFailure{QStringLiteral("notion_network_failure"), ErrorKind::exportTargetUnreachable, true, {}};
    case NotionAPIErrorCode::decodingFailed:
    case NotionAPIErrorCode::listTooLarge:
        return NotionFailure{QStringLiteral("notion_decoding_failed"), ErrorKind::exportSerializationFailed, false, {}};
    case NotionAPIErrorCode::httpStatus:
        return NotionFailure{QStringLiteral("notion_http_status"), ErrorKind::exportSerializationFailed, false, status};
    case NotionAPIErrorCode::unauthorized:
        return NotionFailure{QStringLiteral("notion_unauthorized"), ErrorKind::exportPermissionDenied, false, 401};
    case NotionAPIErrorCode::notFound:
        return NotionFailure{QStringLiteral("notion_not_found"), ErrorKind::exportTargetUnreachable, false, 404};
    }
    return std::nullopt;
}

// What one Notion export came to: the page, or the id of the text that says
// why not.
struct NotionOutcome
{
    std::optional<QUrl> page;
    std::optional<QString> externalId;
    // Null means success and is what the caller tests, since the page can be absent even then.
    // Otherwise it points to a string literal, so nobody has to own it.
    const char *errorId = nullptr;
    // How a failure of the service's own is counted.
    std::optional<NotionFailure> failure{};
    // A failure before the service was asked (settings, keyring).
    bool failedReading = false;
};

// QT_TRID_NOOP only marks an id for the translation tools and yields it unchanged; exportToNotion
// looks the text up later with qtTrId. The plain literal for networkFailure needs no mark because
// the first branch already has one.
const char *notionErrorId(const std::exception &error)
{
    const auto *api = dynamic_cast<const NotionAPIError *>(&error);
    if (!api) {
        //% "Notion could not be reached. Check the connection and try again."
        return QT_TRID_NOOP("notion.error.networkFailure");
    }
    switch (api->code()) {
    case NotionAPIErrorCode::rateLimited:
        //% "Notion is busy right now. Try again in a minute."
        return QT_TRID_NOOP("notion.error.rateLimited");
    case NotionAPIErrorCode::unauthorized:
        //% "Notion refused the token. Connect Notion again in Settings."
        return QT_TRID_NOOP("notion.error.unauthorized");
    case NotionAPIErrorCode::notFound:
        //% "The Notion database was not found, or it is not shared with the integration."
        return QT_TRID_NOOP("notion.error.notFound");
    case NotionAPIErrorCode::networkFailure:
        return "notion.error.networkFailure";
    case NotionAPIErrorCode::serverError:
    case NotionAPIErrorCode::decodingFailed:
    case NotionAPIErrorCode::httpStatus:
    case NotionAPIErrorCode::listTooLarge:
        break;
    }
    //% "Notion could not take the page. Try again later."
    return QT_TRID_NOOP("notion.error.serverError");
}

QCoro::Task<NotionOutcome> sendToNotion(std::shared_ptr<RemoteExporter> exporter,
                                        std::shared_ptr<NotionIntegrationConfigStore> store, TranscriptExportDTO record)
{
    // No view model is needed from here on: the shared pointers and the record belong to the
    // coroutine and last through its waits. The steps go from settings to keyring to network, and
    // each turns its exception into an outcome. A database that was not chosen is thus told before
    // the keyring is asked.
    std::shared_ptr<NotionIntegrationConfig> config;
    try {
        auto reading = store->current();
        config = co_await std::move(reading);
    } catch (const std::exception &error) {
        transcriptExportLog().error(u"Notion config read failed: %1", pub(errorDescription(error)));
        //% "The Notion settings could not be read."
        const char *reason = QT_TRID_NOOP("notion.error.configReadFailed");
        // The last value sets failedReading, which the caller reports as a storage error and not
        // as an export error.
        co_return NotionOutcome{{}, {}, reason, std::nullopt, true};
    }
    if (!config || config->targetDatabaseID().isEmpty()) {
        //% "Choose a Notion database in Settings first."
        const char *reason = QT_TRID_NOOP("notion.error.noDatabase");
        // Neither failure nor failedReading is set, so the user is told what to do and nothing
        // goes to the analytics. The absent token below is treated alike.
        co_return NotionOutcome{{}, {}, reason};
    }
    std::optional<QString> token;
    try {
        auto reading = store->keychainStore().retrieve(CredentialKey::notionToken);
        token = co_await std::move(reading);
    } catch (const std::exception &error) {
        transcriptExportLog().error(u"Notion token read failed: %1", pub(errorDescription(error)));
        //% "The Notion token could not be read from the keyring."
        const char *reason = QT_TRID_NOOP("notion.error.tokenReadFailed");
        co_return NotionOutcome{{}, {}, reason, std::nullopt, true};
    }
    if (!token || token->isEmpty()) {
        //% "Connect Notion in Settings first."
        const char *reason = QT_TRID_NOOP("notion.error.noToken");
        co_return NotionOutcome{{}, {}, reason};
    }
    try {
        auto sending = exporter->exportTo(std::move(record), {*token, config->targetDatabaseID(),
                                                              NotionExporter::propertyMapMetadata(config->propertyMap())});
        const RemoteExportArtifact artifact = co_await std::move(sending);
        co_return NotionOutcome{artifact.canonicalURL, artifact.externalID, nullptr};
    } catch (const std::exception &error) {
        transcriptExportLog().error(u"Notion export failed: %1", pub(errorDescription(error)));
        // An error other than NotionAPIError gets an empty export kind: it leads to an error
        // report marked retryable, but to no export event. Its text is the one for a Notion that
        // could not be reached.
        auto failure = notionFailure(error);
        if (!failure) // not the service's answer: still worth a report
            failure = NotionFailure{QString(), ErrorKind::exportTargetUnreachable, true, {}};
        co_return NotionOutcome{{}, {}, notionErrorId(error), std::move(failure)};
    }
}

// Whether Notion is set up with a database to export into.
QCoro::Task<bool> notionConfigured(std::shared_ptr<NotionIntegrationConfigStore> store)
{
    // Only the database is checked, not the token, so Notion can be on the menu before a token is
    // stored; sendToNotion then asks the user to connect. A failed read counts as not set up.
    try {
        auto reading = store->current();
        const auto config = co_await std::move(reading);
        co_return config && !config->targetDatabaseID().isEmpty();
    } catch (const std::exception &error) {
        transcriptExportLog().error(u"Notion config refresh failed: %1", pub(errorDescription(error)));
        co_return false;
    }
}

} // namespace

TranscriptExportViewModel::TranscriptExportViewModel(ModelContext &context, UserDefaults &defaults,
                                                     std::optional<PersistentIdentifier> transcript, Services services,
                                                     QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_defaults(defaults)
    , m_record(std::move(transcript))
    , m_services(std::move(services))
    , m_formats(formatRoles().names())
{
    if (m_services.vault)
        connect(m_services.vault.get(), &ExportFolderStore::vaultStatusChanged, this,
                &TranscriptExportViewModel::vaultChanged);
    // The vault formats are listed without waiting for the Notion settings. Those are read
    // asynchronously, and the rows are built again if the answer changes the availability.
    publishFormats();
    refreshNotionConfig();
}

TranscriptExportViewModel::~TranscriptExportViewModel() = default;

// Names the menu rows and titles the "coming soon" alert. Logseq, Roam and Webhook read the same
// in every language, and a value outside the cases falls back to its raw name.
QString TranscriptExportViewModel::formatLabel(ExportFormat format)
{
    switch (format) {
    case ExportFormat::markdown:
        //% "Markdown"
        return qtTrId("export.format.markdown");
    case ExportFormat::srt:
        //% "Subtitles (SRT)"
        return qtTrId("export.format.srt");
    case ExportFormat::vtt:
        //% "Subtitles (WebVTT)"
        return qtTrId("export.format.vtt");
    case ExportFormat::plainText:
        //% "Plain Text"
        return qtTrId("export.format.plain");
    case ExportFormat::json:
        //% "JSON"
        return qtTrId("export.format.json");
    case ExportFormat::csv:
        //% "CSV"
        return qtTrId("export.format.csv");
    case ExportFormat::html:
        //% "HTML"
        return qtTrId("export.format.html");
    case ExportFormat::pdf:
        //% "PDF"
        return qtTrId("export.format.pdf");
    case ExportFormat::docx:
        //% "Word Document"
        return qtTrId("export.format.docx");
    case ExportFormat::notion:
        //% "Send to Notion"
        return qtTrId("notion.export.menuItem");
    case ExportFormat::logseq:
        return QStringLiteral("Logseq");
    case ExportFormat::roam:
        return QStringLiteral("Roam");
    case ExportFormat::webhook:
        return QStringLiteral("Webhook");
    }
    return rawValue(format);
}

bool TranscriptExportViewModel::isVaultConfigured() const
{
    // Takes the status as the store holds it; exportToVault asks for a rechecked one before it
    // writes.
    return m_services.vault && isConfigured(m_services.vault->vaultStatus());
}

TranscriptExportViewModel::VaultBannerKind TranscriptExportViewModel::vaultBanner() const
{
    // Without a vault store the banner is the same as for a folder that was not configured. An
    // unavailable folder has a banner of its own, and the remaining states show none.
    if (!m_services.vault)
        return VaultBannerKind::Unconfigured;
    const VaultStatus &status = m_services.vault->vaultStatus();
    if (std::holds_alternative<FolderUnavailable>(status))
        return VaultBannerKind::Unavailable;
    return std::holds_alternative<FolderUnconfigured>(status) ? VaultBannerKind::Unconfigured : VaultBannerKind::None;
}

// The rows follow kVaultFormats with Notion last, whatever order the registry has. Notion needs
// both a remote exporter and the flag kept by refreshNotionConfig. Without a registry the list is
// empty. Webhook is in neither place and gets no row.
void TranscriptExportViewModel::publishFormats()
{
    std::vector<FormatRow> rows;
    // Only what can be written is offered: a format without an exporter
    // would end in a dead end.
    if (m_services.registry) {
        for (ExportFormat format : kVaultFormats) {
            if (m_services.registry->exporter(format))
                rows.push_back({format});
        }
        if (m_notionAvailable && m_services.registry->remoteExporter(ExportFormat::notion))
            rows.push_back({ExportFormat::notion});
    }
    m_formats.setRows(formatRoles().rows(rows, [](const FormatRow &row) { return rawValue(row.format); }));
}

void TranscriptExportViewModel::refreshNotionConfig()
{
    if (!m_services.notion) {
        m_notionAvailable = false;
        return;
    }
    // The read works on a copied store pointer and does not use this object. In the callback the
    // flag is set before publishFormats, which reads it, and the signal comes after the rows are
    // right. An unchanged answer leaves the menu alone.
    run([store = m_services.notion] { return notionConfigured(store); },
        [this](bool available) {
            if (available == m_notionAvailable)
                return;
            m_notionAvailable = available;
            publishFormats();
            Q_EMIT notionChanged();
        });
}

// exportFinished follows only a change from true to false, as the comparison stops a repeated
// false. The export callbacks show their alert first, so it is in place when exportFinished
// arrives.
void TranscriptExportViewModel::setExporting(bool exporting)
{
    if (exporting == m_exporting)
        return;
    m_exporting = exporting;
    Q_EMIT isExportingChanged();
    if (!exporting)
        Q_EMIT exportFinished();
}

// All five values are replaced together under one signal, so the path or link of an earlier alert
// does not stay beside a new text.
void TranscriptExportViewModel::showAlert(Alert alert, const QString &title, const QString &message,
                                          const QString &path, const QUrl &url)
{
    m_alert = alert;
    m_alertTitle = title;
    m_alertMessage = message;
    m_exportedPath = path;
    m_notionUrl = url;
    Q_EMIT alertChanged();
}

void TranscriptExportViewModel::dismissAlert()
{
    if (m_alert == Alert::None)
        return;
    showAlert(Alert::None, {}, {});
}

// Read from the settings for each export, so a changed subfolder counts from the next one.
std::optional<QString> TranscriptExportViewModel::destinationSubfolder() const
{
    return DestinationSubfolder::sanitized(m_defaults.value(PipelineSettings::exportDestinationSubfolder));
}

// False means that nothing was started or shown. An alert that explains why nothing was written
// counts as handled and gives true.
bool TranscriptExportViewModel::exportAs(const QString &format)
{
    const auto parsed = enumFromRaw<ExportFormat>(format);
    if (!parsed)
        return false;
    if (*parsed == ExportFormat::notion)
        return exportToNotion();
    // "srt" and "vtt" open the sheet only when the app supplied a factory for it; otherwise they
    // go to the vault as single files like the other formats.
    if ((*parsed == ExportFormat::srt || *parsed == ExportFormat::vtt) && m_services.makeSubtitleExport)
        return openSubtitleExport(*parsed);
    return exportToVault(*parsed);
}

bool TranscriptExportViewModel::openSubtitleExport(ExportFormat format)
{
    // A sheet in the middle of its run is not replaced, because the reset below would let go of
    // the view model that is doing the work.
    if (!m_services.makeSubtitleExport || (m_subtitleExport && m_subtitleExport->isExporting()))
        return false;
    const auto transcript = m_record ? m_context.model<Transcript>(*m_record) : nullptr;
    if (!transcript)
        return false;
    auto sheet = m_services.makeSubtitleExport(transcript);
    if (!sheet)
        return false;
    // Set before the sheet is announced, so a view that reacts to the signal starts with the
    // picked format. Ownership then passes from the factory's pointer to the member, and an idle
    // earlier sheet is let go.
    sheet->setFormat(format);
    m_subtitleExport.reset(sheet.release());
    transcriptExportLog().info(u"Opened the subtitle export sheet (%1)", pub(rawValue(format)));
    Q_EMIT subtitleExportChanged();
    return true;
}

void TranscriptExportViewModel::closeSubtitleExport()
{
    if (!m_subtitleExport || m_subtitleExport->isExporting())
        return;
    m_subtitleExport.reset();
    Q_EMIT subtitleExportChanged();
}

bool TranscriptExportViewModel::exportToVault(ExportFormat format)
{
    if (m_exporting)
        return false;
    // The menu lists only formats with an exporter, but exportAs accepts any known name, also one
    // that is not on the menu, such as webhook. The check therefore stands here again.
    if (!m_services.registry || !m_services.registry->exporter(format)) {
        transcriptExportLog().info(u"Export menu pick (coming soon — no registered exporter): %1",
                                   pub(rawValue(format)));
        //% "Exporting in this format is coming soon."
        showAlert(Alert::ComingSoon, formatLabel(format), qtTrId("transcript.export.comingSoon.message"));
        return true;
    }
    const auto transcript = m_record ? m_context.model<Transcript>(*m_record) : nullptr;
    if (!transcript || !m_services.vault)
        return false;
    // The status is checked afresh, since the folder may have become unavailable after the last
    // look. An unusable vault leads to an alert and not to a failed write.
    if (!isConfigured(m_services.vault->recheckedStatus())) {
        transcriptExportLog().notice(u"exportToVault skipped — vault not configured");
        //% "Choose a vault first"
        const QString title = qtTrId("transcript.export.vaultNeeded.title");
        //% "Exports are written into your vault folder. Choose one in Settings."
        showAlert(Alert::VaultNeeded, title, qtTrId("transcript.export.vaultNeeded.message"));
        return true;
    }
    //% "Marker"
    TranscriptExportDTO record = TranscriptExportDTO::from(*transcript, std::nullopt,
                                                           qtTrId("export.markdown.untitledMarker"));
    // The name the file gets when it is still free. The store returns the path it wrote, and a
    // difference means it chose another name: if "Standup.md" is expected and "Standup 2.md" comes
    // back, the message says so and has_suffix is true.
    const QString expected = ExportFolderStore::makeFilenameBase(record) + u'.'
        + ExportFormats::fileNameExtension(format);
    setExporting(true);
    // The task has all it needs: the vault pointer, the moved record and the subfolder as set at
    // this moment. Only the callbacks use this object. The flag raised just before turns a second
    // pick away meanwhile.
    run([vault = m_services.vault, record = std::move(record), format,
         subfolder = destinationSubfolder()] { return vault->exportTranscript(record, format, subfolder, true); },
        [this, format, expected](const QString &path) {
            const QString written = QFileInfo(path).fileName();
            transcriptExportLog().info(u"Exported transcript as %1 to %2", pub(rawValue(format)), priv(path));
            //% "Exported"
            const QString title = qtTrId("transcript.export.success.title");
            //% "Saved in your vault as “%1”."
            QString message = qtTrId("transcript.export.success.message").arg(written);
            if (written != expected) {
                //% "A note of that name was already there, so this one is saved as “%1”."
                message = qtTrId("export.toast.suffix").arg(written);
            }
            // The analytics get the format and whether the name differed, not the name itself. The
            // full path goes to the log marked private and to the alert, from which revealExported
            // takes it.
            report(QStringLiteral("transcript_exported"),
                   {{QStringLiteral("format"), rawValue(format)}, {QStringLiteral("has_suffix"), written != expected}});
            showAlert(Alert::Exported, title, message, path);
            setExporting(false);
        },
        [this, format](const std::exception &error) {
            // The error is read twice, once for the text shown and logged and once for the kinds
            // counted. The report is marked not retryable and has no HTTP status. Clearing the
            // flag at the end lets the next export start.
            const QString text = vaultFailureText(error);
            transcriptExportLog().error(u"Vault export failed (%1): %2", pub(rawValue(format)), pub(text));
            const FailureKinds kinds = vaultFailureKinds(error);
            report(QStringLiteral("transcript_export_failed"),
                   {{QStringLiteral("format"), rawValue(format)}, {QStringLiteral("error_kind"), kinds.exportKind}});
            reportError({ErrorDomain::export_, kinds.reportKind, 0, false, true, std::nullopt});
            //% "Export failed"
            showAlert(Alert::ExportFailed, qtTrId("transcript.export.failure.title"), text);
            setExporting(false);
        });
    return true;
}

bool TranscriptExportViewModel::exportToNotion()
{
    if (m_exporting)
        return false;
    const auto exporter = m_services.registry ? m_services.registry->remoteExporter(ExportFormat::notion) : nullptr;
    const auto transcript = m_record ? m_context.model<Transcript>(*m_record) : nullptr;
    // Unlike a vault that is not set up, these cases raise no alert: the pick leaves a log line
    // and returns false.
    if (!exporter || !m_services.notion || !transcript) {
        transcriptExportLog().error(u"exportToNotion skipped — no Notion exporter or configuration store");
        return false;
    }
    dismissAlert();
    setExporting(true);
    // The record is built before the task starts, so the task needs neither the transcript nor the
    // model context. sendToNotion receives its own copies.
    run(
        [exporter, store = m_services.notion,
         record = TranscriptExportDTO::from(*transcript, std::nullopt, qtTrId("export.markdown.untitledMarker"))] {
            return sendToNotion(exporter, store, record);
        },
        [this](const NotionOutcome &outcome) {
            if (outcome.errorId) {
                // Four cases are told apart. A rate limit sends the event kind
                // "notion_rate_limited" and a retryable report with 429. An error that is no
                // NotionAPIError sends the report alone. A failed read of settings or keyring is
                // reported as a storage error. An absent database or token sends nothing. The
                // alert follows in all four.
                if (outcome.failure && !outcome.failure->exportKind.isEmpty()) {
                    report(QStringLiteral("transcript_export_failed"),
                           {{QStringLiteral("format"), QStringLiteral("notion")},
                            {QStringLiteral("error_kind"), outcome.failure->exportKind}});
                }
                if (outcome.failure) {
                    reportError({ErrorDomain::export_, outcome.failure->reportKind, 0, outcome.failure->isRetryable,
                                 true, outcome.failure->httpStatus});
                } else if (outcome.failedReading) {
                    reportError({ErrorDomain::storage, ErrorKind::storageReadFailed, 0, false, true, std::nullopt});
                }
                //% "Notion export failed"
                showAlert(Alert::NotionFailed, qtTrId("notion.toast.failed"), qtTrId(outcome.errorId));
            } else {
                transcriptExportLog().info(u"Exported transcript to Notion: %1",
                                           pub(outcome.externalId.value_or(QStringLiteral("?"))));
                report(QStringLiteral("transcript_exported"), {{QStringLiteral("format"), QStringLiteral("notion")}});
                //% "Exported to Notion"
                const QString title = qtTrId("notion.toast.exported");
                //% "The page is in your Notion database."
                QString message = qtTrId("notion.toast.exported.message");
                if (!outcome.page) {
                    //% "The page is in your Notion database (Notion gave no link to it)."
                    message = qtTrId("notion.toast.exported.noLink");
                }
                // Without a link the URL is empty, and openNotionPage then only closes the alert
                // because an empty URL has no https scheme.
                showAlert(Alert::NotionExported, title, message, {}, outcome.page.value_or(QUrl()));
            }
            setExporting(false);
        },
        [this](const std::exception &error) {
            // sendToNotion turns the exceptions of its steps into outcomes, so this callback is
            // for what fails outside them. It sends no analytics, but it has to clear the flag, or
            // no later vault or Notion export could start.
            showAlert(Alert::NotionFailed, qtTrId("notion.toast.failed"), qtTrId(notionErrorId(error)));
            setExporting(false);
        });
    return true;
}

// Without an analytics client the event is dropped, so callers need no check of their own.
// reportError does the same for error reports.
void TranscriptExportViewModel::report(const QString &event, const AnalyticsProperties &properties)
{
    if (m_services.analytics)
        m_services.analytics->capture(event, properties);
}

void TranscriptExportViewModel::reportError(const ErrorReport &failure)
{
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record(failure);
}

// showAlert sets the path with each alert, so this acts on the file of the alert now showing. The
// alert itself stays open.
void TranscriptExportViewModel::revealExported()
{
    if (!m_exportedPath.isEmpty() && m_services.reveal)
        m_services.reveal(m_exportedPath);
}

void TranscriptExportViewModel::openNotionPage()
{
    // Copied first, because dismissAlert goes through showAlert, which replaces m_notionUrl.
    const QUrl page = m_notionUrl;
    dismissAlert();
    // Only a web address of the service's answer is opened.
    if (page.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(page);
}

void TranscriptExportViewModel::chooseVault()
{
    // The alert is closed before the chooser opens, so a request to choose a vault does not stay
    // on screen behind it. Without a chooser callback, closing the alert is all that happens.
    dismissAlert();
    if (m_services.chooseVault)
        m_services.chooseVault();
}

} // namespace Corvane

#include "moc_TranscriptExportViewModel.cpp"
