#pragma once

// The integrations settings pane: the vault (its status as the export pane
// shows it, opening its folder in the file manager, choosing another), the
// local AI commands section (the user's
// commands with their switches, the editor sheet, the delete confirmation,
// moves, the run history sheet and the banner that says the command helper
// is not on), and the Notion connection
// (`notion`, its own view model with the connect and database sheets; null
// where there is no Notion client or configuration store).
//
//  - commands come from LocalAIIngestSettingsViewModel (commandSettings),
//    which stores them with their secrets; its error is the section's error;
//  - the editor is open while `editor` is set. Save keeps it open until the
//    store answers: a command that was stored closes it, a refused one
//    leaves it open with the reason and the user's edits (the store and the
//    keychain are as they were before the save);
//  - a command's switch stores the command with only `enabled` changed; a
//    refused change leaves the switch as stored, with the reason shown;
//  - delete asks first (pendingDeleteName) and deletes only on confirmation;
//  - the banner shows while commands exist, the helper is not enabled and it
//    was not dismissed in this launch; its action installs the helper;
//  - the run history opens a new LocalAIIngestRunHistoryViewModel each time
//    (nothing when there is no run-history store or no command);
//  - the vault's folder opens only while the vault is usable, checked again
//    when asked; choosing a folder here sends no analytics event.
// Main thread only.

#include "Corvane/Screens/Export/ExportSettingsViewModel.h"
#include "Corvane/Screens/Integrations/LocalAICommandEditor.h"
#include "Corvane/Screens/Integrations/LocalAIIngestRunHistoryViewModel.h"
#include "Corvane/Screens/Integrations/LocalAIIngestSettingsViewModel.h"
#include "Corvane/Screens/Integrations/NotionIntegrationSettingsViewModel.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class CommandHelperLifecycleService;
class ErrorAnalytics;
class ExportFolderStore;
class NotionAPIClient;
class NotionIntegrationConfigStore;
class KeychainCredentialStore;
class LocalAICommandConfigStore;
class LocalAIIngestRunHistoryStore;
class UserDefaults;

class IntegrationsSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Corvane::LocalAIIngestSettingsViewModel *commandSettings READ commandSettings CONSTANT FINAL)
    Q_PROPERTY(bool canOpenSetupGuide READ canOpenSetupGuide CONSTANT FINAL)
    // Roles "presetId", "title": the built-in presets in menu order.
    Q_PROPERTY(Corvane::RowListModel *presets READ presets CONSTANT FINAL)
    Q_PROPERTY(Corvane::LocalAICommandEditor *editor READ editor NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString pendingDeleteId READ pendingDeleteId NOTIFY pendingDeleteChanged FINAL)
    Q_PROPERTY(QString pendingDeleteName READ pendingDeleteName NOTIFY pendingDeleteChanged FINAL)
    Q_PROPERTY(bool helperBannerVisible READ helperBannerVisible NOTIFY helperBannerVisibleChanged FINAL)
    Q_PROPERTY(bool canShowRunHistory READ canShowRunHistory NOTIFY canShowRunHistoryChanged FINAL)
    Q_PROPERTY(Corvane::LocalAIIngestRunHistoryViewModel *runHistory READ runHistory NOTIFY runHistoryChanged FINAL)
    Q_PROPERTY(Corvane::ExportSettingsViewModel::VaultState vaultState READ vaultState NOTIFY vaultChanged FINAL)
    Q_PROPERTY(QString vaultName READ vaultName NOTIFY vaultChanged FINAL)
    // The vault's folder; empty while none is usable.
    Q_PROPERTY(QString vaultPath READ vaultPath NOTIFY vaultChanged FINAL)
    Q_PROPERTY(Corvane::ExportSettingsViewModel::UnavailableReason vaultUnavailableReason READ vaultUnavailableReason
                   NOTIFY vaultChanged FINAL)
    Q_PROPERTY(Corvane::NotionIntegrationSettingsViewModel *notion READ notion CONSTANT FINAL)

public:
    struct Services
    {
        UserDefaults &defaults;
        LocalAICommandConfigStore &commandStore;
        KeychainCredentialStore &credentials;
        // Each may be missing: no vault, no run history, no banner.
        ExportFolderStore *vault = nullptr;
        LocalAIIngestRunHistoryStore *runHistoryStore = nullptr;
        CommandHelperLifecycleService *helper = nullptr;
        // Notion: without the client or the store there is no Notion section.
        NotionAPIClient *notionClient = nullptr;
        NotionIntegrationConfigStore *notionConfigStore = nullptr;
        ErrorAnalytics *errorAnalytics = nullptr;
        // Shows a folder in the desktop's file manager.
        std::function<void(const QUrl &)> openFolder = {};
        // Opens a web page in the desktop's browser; false when it could not.
        std::function<bool(const QUrl &)> openWebPage = {};
    };

    // The page that explains how to set up local AI commands.
    static inline const QString setupGuideAddress = QStringLiteral("https://corvane.app/manual/local-ai-commands");

    explicit IntegrationsSettingsViewModel(Services services, QObject *parent = nullptr);
    ~IntegrationsSettingsViewModel() override;

    LocalAIIngestSettingsViewModel *commandSettings() { return &m_commands; }
    RowListModel *presets() { return &m_presets; }
    LocalAICommandEditor *editor() const { return m_editor.data(); }
    QString pendingDeleteId() const;
    QString pendingDeleteName() const;
    bool helperBannerVisible() const { return m_helperBannerVisible; }
    bool canShowRunHistory() const { return m_canShowRunHistory; }
    LocalAIIngestRunHistoryViewModel *runHistory() const { return m_runHistory.data(); }
    ExportSettingsViewModel::VaultState vaultState() const;
    QString vaultName() const;
    QString vaultPath() const;
    ExportSettingsViewModel::UnavailableReason vaultUnavailableReason() const;
    NotionIntegrationSettingsViewModel *notion() const { return m_notion.get(); }

    // The pane came on screen: the Notion state, the commands and the helper's state.
    Q_INVOKABLE void appear();

    // The editor: a new command (from the built-in preset `presetId` when it
    // names one), or a copy of the stored command `commandId`.
    Q_INVOKABLE void addCommand(const QString &presetId = {});
    Q_INVOKABLE void editCommand(const QString &commandId);
    Q_INVOKABLE void saveEditor();
    Q_INVOKABLE void closeEditor();

    Q_INVOKABLE void setCommandEnabled(const QString &commandId, bool enabled);
    // Swaps the command with its neighbour (offset −1 or +1); nothing at an end.
    Q_INVOKABLE void moveCommand(const QString &commandId, int offset);

    Q_INVOKABLE void requestDelete(const QString &commandId);
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();

    Q_INVOKABLE void dismissHelperBanner();
    // Installs the command helper as a login item and starts it.
    Q_INVOKABLE void turnOnHelper();

    Q_INVOKABLE void showRunHistory();
    bool canOpenSetupGuide() const { return static_cast<bool>(m_services.openWebPage); }
    // Opens the setup guide in the browser; a page that does not open is logged.
    Q_INVOKABLE void openSetupGuide();
    Q_INVOKABLE void closeRunHistory();

    // The vault folder chosen in the folder dialog (an empty URL: cancelled).
    Q_INVOKABLE void chooseVaultFolder(const QUrl &folder);
    // Shows the vault's folder in the file manager while the vault is usable.
    Q_INVOKABLE void openVaultFolder();

    // A sheet ("editor", "runHistory", "delete") finished opening; noted in
    // the debug log, which is what the program's tests wait for.
    Q_INVOKABLE void sheetShown(const QString &sheet);

Q_SIGNALS:
    void editorChanged();
    void pendingDeleteChanged();
    void helperBannerVisibleChanged();
    void canShowRunHistoryChanged();
    void runHistoryChanged();
    void vaultChanged();

private:
    const LocalAICommand *command(const QString &commandId) const;
    void openEditor(std::unique_ptr<LocalAICommandDraft> draft, bool isNew);
    void onSaveFinished(const QUuid &commandID, bool ok);
    void refreshState();

    Services m_services;
    LocalAIIngestSettingsViewModel m_commands;
    RowListModel m_presets;
    // Children of the pane, dropped with deleteLater once QML let go.
    QPointer<LocalAICommandEditor> m_editor;
    std::optional<LocalAICommand> m_pendingDelete;
    bool m_helperBannerVisible = false;
    bool m_canShowRunHistory = false;
    QPointer<LocalAIIngestRunHistoryViewModel> m_runHistory;
    std::unique_ptr<NotionIntegrationSettingsViewModel> m_notion;
};

} // namespace Corvane
