#pragma once

// The export pane: the vault (its status, and choosing its folder), the
// destination subfolder as typed, the vault's folder layout, and the
// switches of the automatic export after each transcription (the note, its
// source page, a copy in Notion). Every control writes its setting at once;
// the exports read them (the subfolder through DestinationSubfolder).
//
// The automatic-export switches are offered only while the vault is usable.
// The source-page switch needs automatic export on; the Notion switch also
// needs a connected Notion database, asked of the Notion settings each time
// the pane is shown (a store that cannot answer counts as not connected).
// A switch that cannot be used keeps its stored value.
//
// Choosing a folder sends "vault_configured" once it is the vault; a closed
// dialog changes nothing; a folder that cannot be remembered is logged and
// said in the pane, and the vault stays what it was.

#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class AnalyticsClient;
class ExportFolderStore;
class NotionIntegrationConfigStore;
class UserDefaults;

class ExportSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(VaultState vaultState READ vaultState NOTIFY vaultChanged FINAL)
    Q_PROPERTY(QString vaultName READ vaultName NOTIFY vaultChanged FINAL)
    Q_PROPERTY(QString vaultPath READ vaultPath NOTIFY vaultChanged FINAL)
    Q_PROPERTY(UnavailableReason unavailableReason READ unavailableReason NOTIFY vaultChanged FINAL)
    Q_PROPERTY(bool canChooseVault READ canChooseVault CONSTANT FINAL)
    Q_PROPERTY(QString destinationSubfolder READ destinationSubfolder WRITE setDestinationSubfolder NOTIFY
                   destinationSubfolderChanged FINAL)
    // Rows "name" ("raw", "source", "wiki") and "description", keyed by the name.
    Q_PROPERTY(Corvane::RowListModel *layoutFolders READ layoutFolders CONSTANT FINAL)
    Q_PROPERTY(bool autoExportEnabled READ autoExportEnabled WRITE setAutoExportEnabled NOTIFY autoExportChanged FINAL)
    Q_PROPERTY(bool autoExportCreateSourcePage READ autoExportCreateSourcePage WRITE setAutoExportCreateSourcePage
                   NOTIFY autoExportChanged FINAL)
    Q_PROPERTY(bool autoExportNotionEnabled READ autoExportNotionEnabled WRITE setAutoExportNotionEnabled NOTIFY
                   autoExportChanged FINAL)
    Q_PROPERTY(bool hasNotion READ hasNotion CONSTANT FINAL)
    Q_PROPERTY(bool notionConnected READ notionConnected NOTIFY notionConnectedChanged FINAL)

public:
    enum class VaultState { Unconfigured, Configured, Unavailable };
    Q_ENUM(VaultState)
    enum class UnavailableReason { None, BookmarkResolveFailed, MissingDirectory, NoReadPermission };
    Q_ENUM(UnavailableReason)

    struct Dependencies
    {
        UserDefaults &defaults;
        // The vault; none: the pane shows it unconfigured and cannot choose one.
        std::shared_ptr<ExportFolderStore> vault;
        // The Notion settings; none: no Notion switch.
        std::shared_ptr<NotionIntegrationConfigStore> notion;
        AnalyticsClient *analytics = nullptr;
    };

    explicit ExportSettingsViewModel(Dependencies dependencies, QObject *parent = nullptr);

    // The vault's status as the panes show it (the export pane, the
    // integrations pane); no store: unconfigured.
    static VaultState vaultStateOf(const ExportFolderStore *vault);
    static QString vaultNameOf(const ExportFolderStore *vault);
    static QString vaultPathOf(const ExportFolderStore *vault);
    static UnavailableReason unavailableReasonOf(const ExportFolderStore *vault);

    VaultState vaultState() const;
    QString vaultName() const;
    QString vaultPath() const;
    UnavailableReason unavailableReason() const;
    bool canChooseVault() const { return m_vault != nullptr; }

    QString destinationSubfolder() const;
    void setDestinationSubfolder(const QString &text);
    RowListModel *layoutFolders() { return &m_layoutFolders; }

    bool autoExportEnabled() const;
    void setAutoExportEnabled(bool enabled);
    bool autoExportCreateSourcePage() const;
    void setAutoExportCreateSourcePage(bool enabled);
    bool autoExportNotionEnabled() const;
    void setAutoExportNotionEnabled(bool enabled);
    bool hasNotion() const { return m_notion != nullptr; }
    bool notionConnected() const { return m_notionConnected; }

    // Each showing: asks whether Notion is connected.
    Q_INVOKABLE void appear();
    // The folder dialog's answer; an empty URL: it was closed without one.
    Q_INVOKABLE void chooseVault(const QUrl &folder);

Q_SIGNALS:
    void vaultChanged();
    void destinationSubfolderChanged();
    void autoExportChanged();
    void notionConnectedChanged();

private:
    void setNotionConnected(bool connected);

    UserDefaults &m_defaults;
    std::shared_ptr<ExportFolderStore> m_vault;
    std::shared_ptr<NotionIntegrationConfigStore> m_notion;
    AnalyticsClient *m_analytics;
    bool m_notionConnected = false;
    RowListModel m_layoutFolders;
    Logger m_log;
};

} // namespace Corvane
