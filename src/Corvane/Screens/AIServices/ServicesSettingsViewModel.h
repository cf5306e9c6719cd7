#pragma once

// The services pane: the configured language-model providers in store order,
// one chip per provider kind with its configured and validated counts, the
// provider sheet that is open, and deleting a provider with its key.
//
// The open sheet is one view model per presentation, made when the sheet is
// asked for and kept until it closes, so a refresh while it is open never
// loses what the user typed. An edit of a record that is no longer stored
// opens no sheet: the list is reloaded and the user told why. Deleting
// removes the record, then its key ("cloud-llm." + id); a record already gone
// still has its key removed; any other store failure keeps both and shows
// the error. A record whose key would go over plain http to another machine
// (from an older version or a hand edit) is listed as needing attention: it
// is never used until it is edited.

#include "Corvane/Screens/AIServices/ProviderConfigSheetViewModel.h"
#include "Integrations/LanguageModels/ProviderSettings/ProviderModelListFetcher.h"
#include "Models/ProviderConfig.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Corvane {

class ErrorAnalytics;
class KeychainCredentialStore;
class ProviderConfigStore;
class UserDefaults;

class ServicesSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    // Roles: configID, kind, title, kindLabel, symbol, modelID, validated, lastValidatedAt, usable, validatedText,
    // needsAttention.
    Q_PROPERTY(Corvane::RowListModel *configs READ configsModel CONSTANT FINAL)
    // Roles: kind, label, symbol, configuredCount, validated.
    Q_PROPERTY(Corvane::RowListModel *chips READ chipsModel CONSTANT FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString refreshError READ refreshError NOTIFY refreshErrorChanged FINAL)
    // "new-<kind>" or "edit-<UUID>"; empty while no sheet is open.
    Q_PROPERTY(QString presentedSheet READ presentedSheet NOTIFY sheetChanged FINAL)
    Q_PROPERTY(Corvane::ProviderConfigSheetViewModel *sheet READ sheet NOTIFY sheetChanged FINAL)
    // The cost warning threshold in US dollars ("ai.cost.softWarningThreshold"),
    // on the slider's grid, and its currency text in the user's locale.
    Q_PROPERTY(double costThreshold READ costThreshold WRITE setCostThreshold NOTIFY costThresholdChanged FINAL)
    Q_PROPERTY(QString costThresholdText READ costThresholdText NOTIFY costThresholdChanged FINAL)
    Q_PROPERTY(double costMinimum READ costMinimum CONSTANT FINAL)
    Q_PROPERTY(double costMaximum READ costMaximum CONSTANT FINAL)
    Q_PROPERTY(double costStep READ costStep CONSTANT FINAL)

public:
    struct Services
    {
        KeychainCredentialStore &keychain;
        ProviderConfigStore &configStore;
        ValidateFunction validate;
        ProviderConfigSheetViewModel::Clock now;
        std::shared_ptr<ErrorAnalytics> errorAnalytics;
        UserDefaults &defaults;
    };

    // What a refresh reads: the records, and those that need attention.
    struct Loaded
    {
        std::vector<std::shared_ptr<ProviderConfig>> configs;
        QSet<QUuid> needAttention;
    };

    explicit ServicesSettingsViewModel(Services services, QObject *parent = nullptr);
    ~ServicesSettingsViewModel() override;

    RowListModel *configsModel() { return &m_configsModel; }
    RowListModel *chipsModel() { return &m_chipsModel; }
    const std::vector<std::shared_ptr<ProviderConfig>> &configs() const { return m_configs; }
    bool isLoading() const { return m_loading; }
    QString refreshError() const { return m_refreshError; }
    QString presentedSheet() const { return m_presentedSheet; }
    ProviderConfigSheetViewModel *sheet() const { return m_sheet.data(); }

    std::vector<std::shared_ptr<ProviderConfig>> configs(ProviderKind kind) const;
    int validatedCount(ProviderKind kind) const;
    bool needsAttention(const QUuid &id) const { return m_needAttention.contains(id); }

    Q_INVOKABLE void refresh();
    // Opens the sheet for a new provider of the kind (its raw value).
    Q_INVOKABLE void presentNew(const QString &kind);
    // Opens the sheet for the listed record with this id.
    Q_INVOKABLE void presentEdit(const QString &id);
    // Closes the sheet and reloads the list.
    Q_INVOKABLE void dismissSheet();
    Q_INVOKABLE void deleteConfig(const QString &id);

    double costThreshold() const;
    // Snapped to the 0.05 grid between costMinimum and costMaximum.
    void setCostThreshold(double value);
    QString costThresholdText() const { return currencyText(costThreshold()); }
    static constexpr double costMinimum() { return 0.1; }
    static constexpr double costMaximum() { return 10.0; }
    static constexpr double costStep() { return 0.05; }
    // US dollars in the user's locale with two fraction digits.
    Q_INVOKABLE static QString currencyText(double amount);

    static QString newTarget(ProviderKind kind);
    static QString editTarget(const QUuid &id);

Q_SIGNALS:
    void loadingChanged();
    void refreshErrorChanged();
    void sheetChanged();
    void costThresholdChanged();

private:
    void setConfigs(Loaded loaded);
    void setLoading(bool value);
    void setRefreshError(const QString &text);
    void present(QString target, ProviderConfigSheetViewModel *sheet);
    std::shared_ptr<ProviderConfig> find(const QUuid &id) const;
    ProviderConfigSheetViewModel::Services sheetServices() const;

    Services m_services;
    Logger m_log;
    std::vector<std::shared_ptr<ProviderConfig>> m_configs;
    QSet<QUuid> m_needAttention;
    RowListModel m_configsModel;
    RowListModel m_chipsModel;
    bool m_loading = false;
    int m_refreshes = 0;
    QString m_refreshError;
    QString m_presentedSheet;
    // A child of this view model; replaced sheets are deleted later, after
    // the view let go of them.
    QPointer<ProviderConfigSheetViewModel> m_sheet;
};

} // namespace Corvane
