#pragma once

// The sheet that adds or edits one language-model provider configuration:
// the typed fields, the API key (kept only in the keychain, under
// "cloud-llm." + the configuration's id), Connect with its outcome, the
// models the picker offers, and saving the record and the key.
//
// One view model lives for one presentation of the sheet, so typed fields
// survive any re-render. Decisions beyond the plain form:
//  - the status returns to idle when a field that affects the connection
//    (key, base URL, deployment) is edited, so a stale success never shows;
//  - saving keeps the enabled flag of an existing record (a new one is
//    enabled);
//  - the key is written before the record; when the record cannot be
//    saved, the key account is put back as it was, so no orphan key stays;
//  - done() closes (finished) only after a successful save; a failed save
//    keeps the sheet open with the error shown;
//  - a key that would travel over plain http to another machine is refused
//    by Connect and Done before anything is stored (addressProblem()).

#include "Integrations/LanguageModels/ProviderSettings/ProviderKindPresentation.h"
#include "Integrations/LanguageModels/ProviderSettings/ProviderModelListFetcher.h"
#include "Models/ProviderConfig.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QDateTime>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class ErrorAnalytics;
class KeychainCredentialStore;
class ProviderConfigStore;

class ProviderConfigSheetViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the services pane")
    Q_PROPERTY(QString kind READ kindRaw CONSTANT FINAL)
    Q_PROPERTY(QString kindLabel READ kindLabel CONSTANT FINAL)
    Q_PROPERTY(bool requiresBaseURL READ requiresBaseURL CONSTANT FINAL)
    Q_PROPERTY(bool requiresAPIKey READ requiresAPIKey CONSTANT FINAL)
    Q_PROPERTY(bool showsLocalHealth READ showsLocalHealth CONSTANT FINAL)
    Q_PROPERTY(bool isAzure READ isAzure CONSTANT FINAL)
    Q_PROPERTY(bool isNew READ isNew NOTIFY editingChanged FINAL)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged FINAL)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY apiKeyChanged FINAL)
    Q_PROPERTY(bool apiKeyVisible READ isAPIKeyVisible WRITE setAPIKeyVisible NOTIFY apiKeyVisibleChanged FINAL)
    Q_PROPERTY(QString modelID READ modelID WRITE setModelID NOTIFY modelIDChanged FINAL)
    Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY baseURLChanged FINAL)
    Q_PROPERTY(
        QString azureDeployment READ azureDeployment WRITE setAzureDeployment NOTIFY azureDeploymentChanged FINAL)
    // The picker's items ("modelID" role): the available models, then the
    // chosen model when it is not among them. Empty: the model is typed.
    Q_PROPERTY(Corvane::RowListModel *pickerModels READ pickerModels CONSTANT FINAL)
    Q_PROPERTY(bool hasModelList READ hasModelList NOTIFY pickerChanged FINAL)
    // The picker's row of the chosen model; -1 when nothing is chosen. It
    // follows every change of the rows (a Connect that lists the models)
    // as well as of the model, so the picker shows the chosen model.
    Q_PROPERTY(int modelIndex READ modelIndex NOTIFY modelIndexChanged FINAL)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(int statusCode READ statusCode NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged FINAL)
    Q_PROPERTY(QDateTime lastValidatedAt READ lastValidatedAtOrNull NOTIFY lastValidatedAtChanged FINAL)
    Q_PROPERTY(QString lastValidatedText READ lastValidatedText NOTIFY lastValidatedAtChanged FINAL)
    Q_PROPERTY(bool validating READ isValidating NOTIFY validatingChanged FINAL)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY canConnectChanged FINAL)

public:
    enum Status { Idle, Validated, KeyInvalid, Unreachable, HttpStatus, Error };
    Q_ENUM(Status)

    using Clock = std::function<QDateTime()>;

    struct Services
    {
        KeychainCredentialStore &keychain;
        ProviderConfigStore &configStore;
        ValidateFunction validate;
        Clock now;
        std::shared_ptr<ErrorAnalytics> errorAnalytics; // may be null
    };

    // A new provider of `kind` (no `existing`) or the given record; reads
    // neither the keychain nor the store.
    ProviderConfigSheetViewModel(ProviderKind kind, std::shared_ptr<ProviderConfig> existing, Services services,
                                 QObject *parent = nullptr);
    ~ProviderConfigSheetViewModel() override;

    ProviderKind kind() const { return m_kind; }
    QString kindRaw() const;
    QString kindLabel() const;
    bool requiresBaseURL() const { return m_presentation.requiresBaseURL; }
    bool requiresAPIKey() const { return m_presentation.requiresAPIKey; }
    bool showsLocalHealth() const { return m_presentation.showsLocalHealth; }
    bool isAzure() const { return m_kind == ProviderKind::azureOpenAI; }
    bool isNew() const { return !m_editingConfigID.has_value(); }
    std::optional<QUuid> editingConfigID() const { return m_editingConfigID; }

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &value);
    QString apiKey() const { return m_apiKey; }
    // An edit by the user: the connection status returns to idle.
    void setApiKey(const QString &value);
    bool isAPIKeyVisible() const { return m_apiKeyVisible; }
    void setAPIKeyVisible(bool value);
    QString modelID() const { return m_modelID; }
    void setModelID(const QString &value);
    QString baseURL() const { return m_baseURL; }
    void setBaseURL(const QString &value);
    QString azureDeployment() const { return m_azureDeployment; }
    void setAzureDeployment(const QString &value);

    QStringList availableModels() const { return m_availableModels; }
    RowListModel *pickerModels() { return &m_picker; }
    bool hasModelList() const { return !m_availableModels.isEmpty(); }
    int modelIndex() const { return m_modelIndex; }
    Status status() const { return m_status; }
    int statusCode() const { return m_statusCode; }
    QString statusMessage() const { return m_statusMessage; }
    std::optional<QDateTime> lastValidatedAt() const { return m_lastValidatedAt; }
    QDateTime lastValidatedAtOrNull() const { return m_lastValidatedAt.value_or(QDateTime()); }
    QString lastValidatedText() const;
    bool isValidating() const { return m_validating; }
    bool canConnect() const;
    // Why the key may not be sent to the typed address, or empty.
    QString addressProblem() const;

    // Reads the stored key of an edited configuration into apiKey (once per
    // presentation; later calls do nothing).
    Q_INVOKABLE void loadStoredKey();
    // Saves, checks the connection, saves again with the validation time.
    Q_INVOKABLE void connect();
    // Saves with the current validation time; finished() on success, the
    // error shown (and the sheet kept open) on failure.
    Q_INVOKABLE void done();

    // Saves the key and the record (see the header comment); throws the
    // keychain's or the store's error.
    QCoro::Task<void> save(std::optional<QDateTime> lastValidatedAt);

    // Distinct trimmed ids in first-seen order, the current model in front
    // when it is not among them.
    QStringList mergedModelList(const QStringList &ids) const;

Q_SIGNALS:
    void editingChanged();
    void displayNameChanged();
    void apiKeyChanged();
    void apiKeyVisibleChanged();
    void modelIDChanged();
    void baseURLChanged();
    void azureDeploymentChanged();
    void pickerChanged();
    void modelIndexChanged();
    void statusChanged();
    void lastValidatedAtChanged();
    void validatingChanged();
    void canConnectChanged();
    // The sheet may close: the configuration was saved.
    void finished();

private:
    QCoro::Task<void> runConnect(CancellationToken token);
    // Shows addressProblem() and logs it; false when there is one.
    bool checkAddress();
    void setStatus(Status status, int code = 0, const QString &message = {});
    void setValidating(bool value);
    void setAvailableModels(QStringList models);
    void updatePicker();
    void updateCanConnect();
    void resetStatusAfterEdit();
    void reportConnectFailure(const ConnectFailure &failure) const;
    void reportStorageFailure() const;

    ProviderKind m_kind;
    ProviderKindPresentation m_presentation;
    Services m_services;
    Logger m_log;
    std::optional<QUuid> m_editingConfigID;
    QString m_displayName;
    QString m_apiKey;
    bool m_apiKeyVisible = false;
    QString m_modelID;
    QString m_baseURL;
    QString m_azureDeployment;
    QStringList m_availableModels;
    RowListModel m_picker{{"modelID"}};
    int m_modelIndex = -1;
    Status m_status = Idle;
    int m_statusCode = 0;
    QString m_statusMessage;
    std::optional<QDateTime> m_lastValidatedAt;
    bool m_validating = false;
    bool m_canConnect = false;
    bool m_keyLoaded = false;
};

} // namespace Corvane
