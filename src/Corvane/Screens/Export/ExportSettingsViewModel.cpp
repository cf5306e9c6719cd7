/*
 * Backs the export settings page by reading the stored settings and the vault's status anew on
 * each call; the Notion connection is the one answer it keeps itself. Setters write to the
 * defaults, and the change watches set up in the constructor turn those writes into the page's
 * signals, so a change made elsewhere in the same defaults takes the same path. The auto-export
 * setters form a chain: a configured vault, then auto-export itself, then for the Notion switch a
 * connection found by appear().
 */
#include "Corvane/Screens/Export/ExportSettingsViewModel.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Destinations/FolderPickerError.h"
#include "Integrations/Destinations/VaultNoteWriter.h"
#include "Integrations/Notion/NotionIntegrationConfigStore.h"
#include "Models/NotionIntegrationConfig.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

// A lasting object, so that vaultStateOf() can bind its reference to something when there is no
// vault.
const VaultStatus unconfigured = FolderUnconfigured{};

} // namespace

ExportSettingsViewModel::ExportSettingsViewModel(Dependencies dependencies, QObject *parent)
    : ViewModel(parent)
    , m_defaults(dependencies.defaults)
    , m_vault(std::move(dependencies.vault))
    , m_notion(std::move(dependencies.notion))
    , m_analytics(dependencies.analytics)
    , m_layoutFolders({"name", "description"})
    , m_log(Logger::make(QStringLiteral("ExportSettings")))
{
    // The vault is optional; without it the page stays at Unconfigured and chooseVault() does
    // nothing.
    if (m_vault)
        connect(m_vault.get(), &ExportFolderStore::vaultStatusChanged, this, &ExportSettingsViewModel::vaultChanged);
    // One generic handler serves three settings. The signal is named with its class because the
    // bare name would mean this local variable.
    const auto autoExportChanged = [this](const auto &) { Q_EMIT ExportSettingsViewModel::autoExportChanged(); };
    m_defaults.onChange(PipelineSettings::autoExportEnabled, this, autoExportChanged);
    m_defaults.onChange(PipelineSettings::autoExportCreateSourcePage, this, autoExportChanged);
    m_defaults.onChange(PipelineSettings::autoExportNotionEnabled, this, autoExportChanged);
    m_defaults.onChange(PipelineSettings::exportDestinationSubfolder, this,
                        [this](const QString &) { Q_EMIT destinationSubfolderChanged(); });

    // The names come from the note writer's own constants and serve both as row key and as shown
    // name, so they are not translated; the descriptions are.
    const QString raw = VaultNoteWriter::rawFolderName;
    const QString source = VaultNoteWriter::sourceFolderName;
    const QString wiki = VaultNoteWriter::wikiFolderName;
    m_layoutFolders.setRows({
        //% "Exported notes, one per transcript."
        {raw, {raw, qtTrId("export.settings.layout.raw")}},
        //% "Source pages: where each note came from."
        {source, {source, qtTrId("export.settings.layout.source")}},
        //% "Pages for the people and topics your notes link to."
        {wiki, {wiki, qtTrId("export.settings.layout.wiki")}},
    });
}

// The static helpers take a plain pointer, so a status can be read without a view model. Null
// counts as unconfigured, and so does any status that is neither configured nor unavailable.
ExportSettingsViewModel::VaultState ExportSettingsViewModel::vaultStateOf(const ExportFolderStore *vault)
{
    const VaultStatus &status = vault ? vault->vaultStatus() : unconfigured;
    if (std::holds_alternative<FolderConfigured>(status))
        return VaultState::Configured;
    if (std::holds_alternative<FolderUnavailable>(status))
        return VaultState::Unavailable;
    return VaultState::Unconfigured;
}

// Empty unless the vault is configured; an unavailable vault gives no name here.
QString ExportSettingsViewModel::vaultNameOf(const ExportFolderStore *vault)
{
    const auto *configured = vault ? std::get_if<FolderConfigured>(&vault->vaultStatus()) : nullptr;
    return configured ? configured->name : QString();
}

QString ExportSettingsViewModel::vaultPathOf(const ExportFolderStore *vault)
{
    const auto *configured = vault ? std::get_if<FolderConfigured>(&vault->vaultStatus()) : nullptr;
    return configured ? configured->rootPath : QString();
}

ExportSettingsViewModel::UnavailableReason ExportSettingsViewModel::unavailableReasonOf(const ExportFolderStore *vault)
{
    const auto *unavailable = vault ? std::get_if<FolderUnavailable>(&vault->vaultStatus()) : nullptr;
    if (!unavailable)
        return UnavailableReason::None;
    switch (unavailable->reason) {
    case FolderUnavailableReason::bookmarkResolveFailed:
        return UnavailableReason::BookmarkResolveFailed;
    case FolderUnavailableReason::missingDirectory:
        return UnavailableReason::MissingDirectory;
    case FolderUnavailableReason::noReadPermission:
        return UnavailableReason::NoReadPermission;
    }
    // Reached when the reason is none of the cases above; leaving out a default lets the compiler
    // warn about a newly added reason.
    return UnavailableReason::None;
}

ExportSettingsViewModel::VaultState ExportSettingsViewModel::vaultState() const
{
    return vaultStateOf(m_vault.get());
}

QString ExportSettingsViewModel::vaultName() const
{
    return vaultNameOf(m_vault.get());
}

QString ExportSettingsViewModel::vaultPath() const
{
    return vaultPathOf(m_vault.get());
}

ExportSettingsViewModel::UnavailableReason ExportSettingsViewModel::unavailableReason() const
{
    return unavailableReasonOf(m_vault.get());
}

QString ExportSettingsViewModel::destinationSubfolder() const
{
    return m_defaults.value(PipelineSettings::exportDestinationSubfolder);
}

// Emits nothing itself: the watch on this setting does. Writing the same text again is skipped.
void ExportSettingsViewModel::setDestinationSubfolder(const QString &text)
{
    // Stored as typed; the exports clean it when they read it.
    if (text != destinationSubfolder())
        m_defaults.setValue(PipelineSettings::exportDestinationSubfolder, text);
}

bool ExportSettingsViewModel::autoExportEnabled() const
{
    return m_defaults.value(PipelineSettings::autoExportEnabled);
}

// Ignored without a configured vault, for switching off as well as on. The getter still returns
// the stored value, so losing the vault does not reset it.
void ExportSettingsViewModel::setAutoExportEnabled(bool enabled)
{
    if (vaultState() == VaultState::Configured && enabled != autoExportEnabled())
        m_defaults.setValue(PipelineSettings::autoExportEnabled, enabled);
}

bool ExportSettingsViewModel::autoExportCreateSourcePage() const
{
    return m_defaults.value(PipelineSettings::autoExportCreateSourcePage);
}

// Depends on auto-export being on. Switching that off leaves this value stored, so it comes back
// unchanged later.
void ExportSettingsViewModel::setAutoExportCreateSourcePage(bool enabled)
{
    if (vaultState() == VaultState::Configured && autoExportEnabled() && enabled != autoExportCreateSourcePage())
        m_defaults.setValue(PipelineSettings::autoExportCreateSourcePage, enabled);
}

bool ExportSettingsViewModel::autoExportNotionEnabled() const
{
    return m_defaults.value(PipelineSettings::autoExportNotionEnabled);
}

// Needs the connection as well, so until appear() has found one, a call here changes nothing.
void ExportSettingsViewModel::setAutoExportNotionEnabled(bool enabled)
{
    if (vaultState() == VaultState::Configured && autoExportEnabled() && m_notionConnected
        && enabled != autoExportNotionEnabled())
        m_defaults.setValue(PipelineSettings::autoExportNotionEnabled, enabled);
}

void ExportSettingsViewModel::appear()
{
    if (!m_notion)
        return;
    // The reading step captures the store rather than this object; just the two handlers touch the
    // view model.
    run([notion = m_notion] { return notion->current(); },
        [this](const std::shared_ptr<NotionIntegrationConfig> &config) {
            // A configuration alone is not enough: without a target database it counts as not
            // connected.
            setNotionConnected(config && !config->targetDatabaseID().isEmpty());
        },
        [this](const std::exception &error) {
            m_log.error(u"Notion settings could not be read: %1", pub(QString::fromUtf8(error.what())));
            // A failed read also withdraws a connection found on an earlier visit.
            setNotionConnected(false);
        });
}

void ExportSettingsViewModel::chooseVault(const QUrl &folder)
{
    if (!m_vault)
        return;
    try {
        // An empty URL is passed on as no choice at all. The page learns of a new vault through
        // vaultStatusChanged, not from here.
        m_vault->pickVault(folder.isEmpty() ? std::nullopt : std::optional(folder));
    } catch (const FolderPickerError &error) {
        // Cancelling is an ordinary outcome: no log entry, no message and no analytics event.
        if (error.code() == FolderPickerErrorCode::userCancelled)
            return;
        m_log.error(u"Vault picker: bookmark creation failed: %1", pub(error.message()));
        //% "This folder cannot be used as the vault. Choose a folder on this computer."
        showError(QT_TRID_NOOP("export.settings.vault.chooseFailed"));
        return;
    } catch (const std::exception &error) {
        m_log.error(u"Vault picker: unexpected error: %1", pub(QString::fromUtf8(error.what())));
        return;
    }
    // Every failure above has returned by now, so the event marks a pick that went through; it
    // carries its name and no folder details.
    if (m_analytics)
        m_analytics->capture(QStringLiteral("vault_configured"));
}

// Signals real changes alone, so repeated visits with the same answer do not disturb the page.
void ExportSettingsViewModel::setNotionConnected(bool connected)
{
    if (connected == m_notionConnected)
        return;
    m_notionConnected = connected;
    Q_EMIT notionConnectedChanged();
}

} // namespace Corvane

#include "moc_ExportSettingsViewModel.cpp"
