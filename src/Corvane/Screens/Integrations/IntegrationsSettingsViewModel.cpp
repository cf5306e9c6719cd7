#include "Corvane/Screens/Integrations/IntegrationsSettingsViewModel.h"

#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Destinations/FolderPickerError.h"
#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"
#include "Integrations/LocalAICommands/LocalAICommandDraft.h"
#include "Integrations/LocalAICommands/LocalAICommandPreset.h"
#include "Integrations/LocalAICommands/LocalAICommandsSettings.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <functional>

namespace Corvane {

namespace {

const Logger &paneLog()
{
    static const auto log = Logger::make(QStringLiteral("IntegrationsSettings"));
    return log;
}

QString presetTitle(const QString &presetId)
{
    if (presetId == QLatin1String("claude"))
        //% "Claude — update wiki"
        return qtTrId("localAIIngest.preset.claude");
    if (presetId == QLatin1String("codex"))
        //% "Codex — daily log"
        return qtTrId("localAIIngest.preset.codex");
    if (presetId == QLatin1String("ollama"))
        //% "Ollama — local summary"
        return qtTrId("localAIIngest.preset.ollama");
    //% "Custom shell script"
    return qtTrId("localAIIngest.preset.customShell");
}

const RoleTable<LocalAICommandPreset> &presetRoles()
{
    static const RoleTable<LocalAICommandPreset> table{
        {"presetId", [](const LocalAICommandPreset &preset) { return preset.id; }},
        {"title", [](const LocalAICommandPreset &preset) { return presetTitle(preset.id); }},
    };
    return table;
}

// Drops a Qt-parented object once QML has been told it is gone.
template<typename T>
void release(QPointer<T> &pointer, const std::function<void()> &announce)
{
    T *old = pointer.data();
    pointer = nullptr;
    announce();
    if (old)
        old->deleteLater();
}

} // namespace

IntegrationsSettingsViewModel::IntegrationsSettingsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(services)
    , m_commands(services.commandStore, std::make_shared<LocalAIIngestKeychain>(services.credentials))
    , m_presets(presetRoles().names())
{
    m_presets.setRows(presetRoles().rows(LocalAICommandPreset::builtIn(),
                                         [](const LocalAICommandPreset &preset) { return preset.id; }));
    connect(&m_commands, &LocalAIIngestSettingsViewModel::commandsChanged, this,
            &IntegrationsSettingsViewModel::refreshState);
    connect(&m_commands, &LocalAIIngestSettingsViewModel::saveFinished, this,
            &IntegrationsSettingsViewModel::onSaveFinished);
    if (m_services.vault)
        connect(m_services.vault, &ExportFolderStore::vaultStatusChanged, this,
                &IntegrationsSettingsViewModel::vaultChanged);
    if (m_services.notionClient && m_services.notionConfigStore)
        m_notion = std::make_unique<NotionIntegrationSettingsViewModel>(
            *m_services.notionClient, *m_services.notionConfigStore, m_services.errorAnalytics);
    refreshState();
}

IntegrationsSettingsViewModel::~IntegrationsSettingsViewModel() = default;

QString IntegrationsSettingsViewModel::pendingDeleteId() const
{
    return m_pendingDelete ? m_pendingDelete->id.toString(QUuid::WithoutBraces) : QString();
}

QString IntegrationsSettingsViewModel::pendingDeleteName() const
{
    return m_pendingDelete ? m_pendingDelete->name : QString();
}

ExportSettingsViewModel::VaultState IntegrationsSettingsViewModel::vaultState() const
{
    return ExportSettingsViewModel::vaultStateOf(m_services.vault);
}

QString IntegrationsSettingsViewModel::vaultName() const
{
    return ExportSettingsViewModel::vaultNameOf(m_services.vault);
}

QString IntegrationsSettingsViewModel::vaultPath() const
{
    return ExportSettingsViewModel::vaultPathOf(m_services.vault);
}

ExportSettingsViewModel::UnavailableReason IntegrationsSettingsViewModel::vaultUnavailableReason() const
{
    return ExportSettingsViewModel::unavailableReasonOf(m_services.vault);
}

void IntegrationsSettingsViewModel::appear()
{
    if (m_notion)
        m_notion->refreshNow();
    m_commands.load();
    refreshState();
}

void IntegrationsSettingsViewModel::addCommand(const QString &presetId)
{
    auto draft = std::make_unique<LocalAICommandDraft>(QUuid::createUuid());
    if (!presetId.isEmpty())
        draft->applyPreset(presetId);
    openEditor(std::move(draft), true);
}

void IntegrationsSettingsViewModel::editCommand(const QString &commandId)
{
    if (const LocalAICommand *stored = command(commandId))
        openEditor(std::make_unique<LocalAICommandDraft>(*stored), false);
}

void IntegrationsSettingsViewModel::openEditor(std::unique_ptr<LocalAICommandDraft> draft, bool isNew)
{
    release(m_editor, [] {});
    m_editor = new LocalAICommandEditor(std::move(draft), isNew, this);
    Q_EMIT editorChanged();
}

void IntegrationsSettingsViewModel::saveEditor()
{
    if (!m_editor || !m_editor->canSave()) {
        paneLog().debug(u"Save ignored: no command that can be saved is open");
        return;
    }
    paneLog().debug(u"Saving the command");
    m_editor->beginSave();
    m_commands.save(&m_editor->draft());
}

void IntegrationsSettingsViewModel::closeEditor()
{
    if (m_editor)
        release(m_editor, [this] { Q_EMIT editorChanged(); });
}

void IntegrationsSettingsViewModel::onSaveFinished(const QUuid &commandID, bool ok)
{
    if (!m_editor || m_editor->id() != commandID || !m_editor->saving())
        return;
    paneLog().debug(u"Command save finished: %1", pub(ok ? QStringLiteral("saved") : QStringLiteral("failed")));
    if (ok) {
        closeEditor();
        return;
    }
    // The edits stay for the user to correct or cancel.
    m_editor->finishSave(m_commands.errorMessage());
}

void IntegrationsSettingsViewModel::setCommandEnabled(const QString &commandId, bool enabled)
{
    const LocalAICommand *stored = command(commandId);
    if (!stored || stored->enabled == enabled)
        return;
    LocalAICommandDraft draft(*stored);
    draft.setEnabled(enabled);
    m_commands.save(&draft);
}

void IntegrationsSettingsViewModel::moveCommand(const QString &commandId, int offset)
{
    const auto &commands = m_commands.commands();
    const QUuid id = QUuid::fromString(commandId);
    const auto found = std::find_if(commands.begin(), commands.end(), [&](const auto &c) { return c.id == id; });
    if (found == commands.end())
        return;
    const int from = int(found - commands.begin());
    const int to = from + offset;
    if (offset != -1 && offset != 1)
        return;
    m_commands.moveCommand(from, to);
}

void IntegrationsSettingsViewModel::requestDelete(const QString &commandId)
{
    const LocalAICommand *stored = command(commandId);
    if (!stored)
        return;
    m_pendingDelete = *stored;
    Q_EMIT pendingDeleteChanged();
}

void IntegrationsSettingsViewModel::cancelDelete()
{
    if (!m_pendingDelete)
        return;
    m_pendingDelete.reset();
    Q_EMIT pendingDeleteChanged();
}

void IntegrationsSettingsViewModel::confirmDelete()
{
    if (!m_pendingDelete)
        return;
    m_commands.remove(m_pendingDelete->id);
    cancelDelete();
}

void IntegrationsSettingsViewModel::dismissHelperBanner()
{
    m_services.defaults.setValue(LocalAICommandsSettings::helperBannerDismissedThisLaunch, true);
    refreshState();
}

void IntegrationsSettingsViewModel::turnOnHelper()
{
    if (!m_services.helper)
        return;
    clearError();
    try {
        m_services.helper->install();
    } catch (const std::exception &error) {
        paneLog().error(u"Installing the command helper failed: %1", pub(errorDescription(error)));
        //% "The command helper could not be turned on."
        showError(QT_TRID_NOOP("localAIIngest.helperBanner.installFailed"));
    }
    refreshState();
}

void IntegrationsSettingsViewModel::openSetupGuide()
{
    const QUrl guide(setupGuideAddress, QUrl::StrictMode);
    if (!guide.isValid() || !m_services.openWebPage)
        return;
    if (m_services.openWebPage(guide))
        paneLog().debug(u"Opened the setup guide");
    else
        paneLog().error(u"Opening the setup guide page failed");
}

void IntegrationsSettingsViewModel::showRunHistory()
{
    if (!m_canShowRunHistory || !m_services.runHistoryStore || !m_services.vault)
        return;
    release(m_runHistory, [] {});
    m_runHistory = new LocalAIIngestRunHistoryViewModel(*m_services.runHistoryStore, *m_services.vault, {}, this);
    Q_EMIT runHistoryChanged();
    m_runHistory->load();
}

void IntegrationsSettingsViewModel::closeRunHistory()
{
    if (m_runHistory)
        release(m_runHistory, [this] { Q_EMIT runHistoryChanged(); });
}

void IntegrationsSettingsViewModel::chooseVaultFolder(const QUrl &folder)
{
    if (!m_services.vault)
        return;
    clearError();
    try {
        m_services.vault->pickVault(folder.isEmpty() ? std::nullopt : std::optional<QUrl>(folder));
    } catch (const FolderPickerError &error) {
        if (error.code() == FolderPickerErrorCode::userCancelled)
            return;
        paneLog().error(u"Vault picker: bookmark creation failed: %1", pub(errorDescription(error)));
        //% "This folder cannot be used as the vault."
        showError(QT_TRID_NOOP("localAIIngest.vault.error.unusable"));
    }
}

void IntegrationsSettingsViewModel::openVaultFolder()
{
    if (!m_services.vault || !m_services.openFolder)
        return;
    // A disk that went away since the pane was drawn is noticed here.
    const auto *configured = std::get_if<FolderConfigured>(&m_services.vault->recheckedStatus());
    if (!configured)
        return;
    paneLog().debug(u"Opening the vault folder");
    m_services.openFolder(QUrl::fromLocalFile(configured->rootPath));
}

void IntegrationsSettingsViewModel::sheetShown(const QString &sheet)
{
    paneLog().debug(u"Sheet shown: %1", pub(sheet));
}

const LocalAICommand *IntegrationsSettingsViewModel::command(const QString &commandId) const
{
    const QUuid id = QUuid::fromString(commandId);
    const auto &commands = m_commands.commands();
    const auto found = std::find_if(commands.begin(), commands.end(), [&](const auto &c) { return c.id == id; });
    return found == commands.end() ? nullptr : &*found;
}

void IntegrationsSettingsViewModel::refreshState()
{
    const bool hasCommands = !m_commands.commands().empty();
    const bool banner = m_services.helper && hasCommands && !m_services.helper->isEnabled()
        && !m_services.defaults.value(LocalAICommandsSettings::helperBannerDismissedThisLaunch);
    if (banner != m_helperBannerVisible) {
        m_helperBannerVisible = banner;
        Q_EMIT helperBannerVisibleChanged();
    }
    const bool history = hasCommands && m_services.runHistoryStore && m_services.vault;
    if (history != m_canShowRunHistory) {
        m_canShowRunHistory = history;
        Q_EMIT canShowRunHistoryChanged();
    }
}

} // namespace Corvane

#include "moc_IntegrationsSettingsViewModel.cpp"
