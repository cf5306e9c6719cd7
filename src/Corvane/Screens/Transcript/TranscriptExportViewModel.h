#pragma once

// The export menu of one open transcript: the formats the registry can write
// into the vault (plus Notion once it is configured with a database), and the
// outcome of the last pick as one alert (exported, failed, coming soon, the
// vault to choose first, exported to Notion, Notion failed). Each failure
// has its own text and is never shown under a success title.
//
// A vault export writes through ExportFolderStore into the subfolder of
// "export.destinationSubfolder" (sanitised); when a note of the same name is
// already there the store numbers the new one (" 2") and the alert says so.
// A Notion export reads the configuration and the token afresh each time.
// Exports from one screen never overlap: a pick while one runs is refused
// (the menu is disabled meanwhile), so the alert always belongs to one pick.
//
// Where subtitles can be translated (a maker is given), SRT and VTT open the
// subtitle export sheet over a fresh SubtitleExportViewModel instead of
// writing into the vault; the sheet's state lives until closeSubtitleExport().
//
// Each export that ends is reported to the analytics client when there is
// one ("transcript_exported", "transcript_export_failed" with the kind of
// failure), and failures also to the error reporter ("error_occurred").

#include "Corvane/Screens/Transcript/SubtitleExportViewModel.h"
#include "Export/ExportFormat.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AnalyticsClient;
class ErrorAnalytics;
struct ErrorReport;
class ExportFolderStore;
class ExporterRegistry;
class ModelContext;
class NotionIntegrationConfig;
class NotionIntegrationConfigStore;
class Transcript;
class UserDefaults;

class TranscriptExportViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Corvane::RowListModel *formats READ formats CONSTANT FINAL)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged FINAL)
    Q_PROPERTY(bool isVaultConfigured READ isVaultConfigured NOTIFY vaultChanged FINAL)
    // The screen's vault banner: none while the vault is usable, else whether
    // it was never chosen (no store counts so) or cannot be reached.
    Q_PROPERTY(VaultBannerKind vaultBanner READ vaultBanner NOTIFY vaultChanged FINAL)
    Q_PROPERTY(bool isNotionAvailable READ isNotionAvailable NOTIFY notionChanged FINAL)
    Q_PROPERTY(Alert alert READ alert NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString exportedPath READ exportedPath NOTIFY alertChanged FINAL)
    Q_PROPERTY(QUrl notionPageUrl READ notionPageUrl NOTIFY alertChanged FINAL)
    Q_PROPERTY(bool hasNotionPage READ hasNotionPage NOTIFY alertChanged FINAL)
    // The open subtitle export sheet's state; null while the sheet is closed.
    Q_PROPERTY(Corvane::SubtitleExportViewModel *subtitleExport READ subtitleExport NOTIFY subtitleExportChanged FINAL)

public:
    enum class Alert { None, Exported, ExportFailed, ComingSoon, VaultNeeded, NotionExported, NotionFailed };
    Q_ENUM(Alert)
    enum class VaultBannerKind { None, Unconfigured, Unavailable };
    Q_ENUM(VaultBannerKind)

    struct Services
    {
        std::shared_ptr<const ExporterRegistry> registry;
        std::shared_ptr<ExportFolderStore> vault;
        std::shared_ptr<NotionIntegrationConfigStore> notion;
        // Shows a written file in the file manager.
        std::function<void(const QString &path)> reveal;
        // Opens the settings pane where the vault is chosen.
        std::function<void()> chooseVault;
        // Makes the subtitle sheet's state for a transcript; none where
        // subtitles cannot be translated (SRT and VTT then go to the vault).
        std::function<std::unique_ptr<SubtitleExportViewModel>(std::shared_ptr<Transcript>)> makeSubtitleExport;
        // Where outcomes are reported; none reports nothing.
        AnalyticsClient *analytics = nullptr;
        std::shared_ptr<ErrorAnalytics> errorAnalytics{};
    };

    TranscriptExportViewModel(ModelContext &context, UserDefaults &defaults,
                              std::optional<PersistentIdentifier> transcript, Services services,
                              QObject *parent = nullptr);
    ~TranscriptExportViewModel() override;

    RowListModel *formats() { return &m_formats; }
    bool isExporting() const { return m_exporting; }
    bool isVaultConfigured() const;
    VaultBannerKind vaultBanner() const;
    bool isNotionAvailable() const { return m_notionAvailable; }
    Alert alert() const { return m_alert; }
    QString alertTitle() const { return m_alertTitle; }
    QString alertMessage() const { return m_alertMessage; }
    QString exportedPath() const { return m_exportedPath; }
    QUrl notionPageUrl() const { return m_notionUrl; }
    bool hasNotionPage() const { return !m_notionUrl.isEmpty(); }
    SubtitleExportViewModel *subtitleExport() const { return m_subtitleExport.get(); }

    // The menu's label of a format.
    static QString formatLabel(ExportFormat format);

    // The menu's pick (a format's raw value; "notion" exports to Notion).
    // False when refused: another export runs, or the value names no format.
    Q_INVOKABLE bool exportAs(const QString &format);
    Q_INVOKABLE bool exportToVault(ExportFormat format);
    Q_INVOKABLE bool exportToNotion();
    // Loads the Notion configuration that decides whether Notion is offered.
    Q_INVOKABLE void refreshNotionConfig();
    Q_INVOKABLE void dismissAlert();
    Q_INVOKABLE void revealExported();
    Q_INVOKABLE void chooseVault();
    Q_INVOKABLE void openNotionPage();
    // Opens the subtitle sheet with a fresh state in `format`; false when
    // subtitles cannot be translated here or the transcript is gone.
    bool openSubtitleExport(ExportFormat format);
    // Drops the sheet's state (refused while its export runs).
    Q_INVOKABLE void closeSubtitleExport();

Q_SIGNALS:
    void isExportingChanged();
    void vaultChanged();
    void notionChanged();
    void alertChanged();
    // After each export has ended, whatever its outcome.
    void exportFinished();
    void subtitleExportChanged();

private:
    void publishFormats();
    void setExporting(bool exporting);
    void showAlert(Alert alert, const QString &title, const QString &message, const QString &path = {},
                   const QUrl &url = {});
    std::optional<QString> destinationSubfolder() const;
    void report(const QString &event, const AnalyticsProperties &properties);
    void reportError(const ErrorReport &failure);

    ModelContext &m_context;
    UserDefaults &m_defaults;
    std::optional<PersistentIdentifier> m_record;
    Services m_services;
    RowListModel m_formats;
    bool m_exporting = false;
    bool m_notionAvailable = false;
    Alert m_alert = Alert::None;
    QString m_alertTitle;
    QString m_alertMessage;
    QString m_exportedPath;
    QUrl m_notionUrl;
    // Deleted later: the closing sheet may still read it in this event.
    struct DeleteLater
    {
        void operator()(QObject *object) const { object->deleteLater(); }
    };
    std::unique_ptr<SubtitleExportViewModel, DeleteLater> m_subtitleExport;
};

} // namespace Corvane
