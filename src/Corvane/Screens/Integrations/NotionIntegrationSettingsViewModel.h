#pragma once

// Connecting Notion and choosing the export database, for the settings
// panes and their two sheets. It checks a token against the API, keeps it in
// the keychain ("notion.token"), creates and updates the one stored
// configuration, lists the databases the token can see, derives the chosen
// database's property map, and disconnects.
//
// What it promises beyond the plain flow:
//  - only the token that was validated can be saved: saving any other text,
//    or saving after the token field changed (tokenEdited), is refused with
//    unauthorized until it is validated; the view model keeps a digest of
//    the validated token, never the token itself (only its last four
//    characters, for display);
//  - a disconnect whose token delete fails says so (disconnectErrorKey) and
//    keeps the configuration, instead of showing "disconnected" while the
//    secret stays in the keychain;
//  - a refusal shows, beside its key's text, what Notion said about it
//    (connectErrorDetail, pickerErrorDetail: plain text from outside);
//  - the sheets' Save and Choose do nothing while one of theirs is still
//    under way (isSaving, isChoosing), so a double press never stores twice,
//    and say when they are done (tokenSaved, databaseChosen); a failed one
//    leaves its reason in errorMessage and the sheet open;
//  - the listed databases are a list model whose rows say whether the
//    database has the "Corvane ID" column that re-exports find their
//    earlier page by.
// Failures of validation and search become localisation keys
// ("notion.error.*") and are reported to analytics; saveToken and
// selectDatabase throw to their caller. Main thread only; the C++ operations
// may be awaited directly, the invokables run them as view-model work.

#include "Integrations/Notion/NotionDatabase.h"
#include "Models/NotionIntegrationConfig.h"
#include "Models/NotionPropertyMap.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace Corvane {

class NotionAPIClient;
class NotionIntegrationConfigStore;

class NotionIntegrationSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the integrations pane")
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY currentConfigChanged FINAL)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY currentConfigChanged FINAL)
    Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY currentConfigChanged FINAL)
    Q_PROPERTY(QString databaseName READ databaseName NOTIFY currentConfigChanged FINAL)
    Q_PROPERTY(QString maskedTokenSuffix READ maskedTokenSuffixText NOTIFY maskedTokenSuffixChanged FINAL)
    Q_PROPERTY(bool isValidatingToken READ isValidatingToken NOTIFY isValidatingTokenChanged FINAL)
    Q_PROPERTY(QString connectErrorKey READ connectErrorKeyText NOTIFY connectErrorKeyChanged FINAL)
    // The key's text, and what Notion said (empty when it said nothing).
    Q_PROPERTY(QString connectErrorText READ connectErrorText NOTIFY connectErrorKeyChanged FINAL)
    Q_PROPERTY(QString connectErrorDetail READ connectErrorDetail NOTIFY connectErrorKeyChanged FINAL)
    Q_PROPERTY(QString pendingWorkspaceName READ pendingWorkspaceNameText NOTIFY pendingWorkspaceNameChanged FINAL)
    // Roles "databaseId", "title" (empty when the database has none),
    // "hasIdColumn": the databases of the last successful search, in the
    // order Notion listed them.
    Q_PROPERTY(Corvane::RowListModel *databases READ databases CONSTANT FINAL)
    Q_PROPERTY(bool isLoadingPicker READ isLoadingPicker NOTIFY isLoadingPickerChanged FINAL)
    Q_PROPERTY(QString pickerErrorKey READ pickerErrorKeyText NOTIFY pickerErrorKeyChanged FINAL)
    Q_PROPERTY(QString pickerErrorText READ pickerErrorText NOTIFY pickerErrorKeyChanged FINAL)
    Q_PROPERTY(QString pickerErrorDetail READ pickerErrorDetail NOTIFY pickerErrorKeyChanged FINAL)
    Q_PROPERTY(QString disconnectErrorKey READ disconnectErrorKeyText NOTIFY disconnectErrorKeyChanged FINAL)
    Q_PROPERTY(QString disconnectErrorText READ disconnectErrorText NOTIFY disconnectErrorKeyChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged FINAL)
    Q_PROPERTY(bool isChoosing READ isChoosing NOTIFY isChoosingChanged FINAL)

public:
    // `errorAnalytics` may be null (nothing is reported).
    NotionIntegrationSettingsViewModel(NotionAPIClient &client, NotionIntegrationConfigStore &configStore,
                                       ErrorAnalytics *errorAnalytics, QObject *parent = nullptr);

    // State.
    const std::shared_ptr<NotionIntegrationConfig> &currentConfig() const { return m_currentConfig; }
    const std::optional<QString> &maskedTokenSuffix() const { return m_maskedTokenSuffix; }
    bool isValidatingToken() const { return m_isValidatingToken; }
    const std::optional<QString> &connectErrorKey() const { return m_connectErrorKey; }
    const std::optional<QString> &pendingWorkspaceName() const { return m_pendingWorkspaceName; }
    const QList<NotionDatabase> &pickerDatabases() const { return m_pickerDatabases; }
    bool isLoadingPicker() const { return m_isLoadingPicker; }
    const std::optional<QString> &pickerErrorKey() const { return m_pickerErrorKey; }
    const std::optional<QString> &disconnectErrorKey() const { return m_disconnectErrorKey; }
    const QString &connectErrorDetail() const { return m_connectErrorDetail; }
    const QString &pickerErrorDetail() const { return m_pickerErrorDetail; }
    bool isSaving() const { return m_isSaving; }
    bool isChoosing() const { return m_isChoosing; }
    RowListModel *databases() { return &m_databases; }
    bool isConnected() const;

    // Operations.
    QCoro::Task<void> refresh();
    QCoro::Task<void> validateToken(QString token);
    QCoro::Task<void> saveToken(QString token);
    QCoro::Task<void> searchDatabases();
    QCoro::Task<void> selectDatabase(NotionDatabase database);
    QCoro::Task<void> disconnect();

    static NotionPropertyMap propertyMap(const QMap<QString, NotionDatabase::PropertySchema> &properties);

    struct ErrorClass
    {
        QString key;
        ErrorKind kind;
        std::optional<int> httpStatus;
        bool isRetryable;
    };
    static ErrorClass errorKey(const std::exception &error);

    static constexpr QLatin1StringView tokenDeleteFailedKey{"notion.error.tokenDeleteFailed"};

    // For the sheets.
    Q_INVOKABLE void refreshNow();
    Q_INVOKABLE void validate(const QString &token);
    Q_INVOKABLE void save(const QString &token);
    // The token field changed: a token other than the validated one needs a
    // new validation before it can be saved.
    Q_INVOKABLE void tokenEdited(const QString &token);
    Q_INVOKABLE void search();
    // Makes the listed database with this id the target.
    Q_INVOKABLE void choose(const QString &databaseId);
    Q_INVOKABLE void disconnectNow();
    // A sheet ("connect", "picker") finished opening; noted in the debug
    // log, which is what the program's tests wait for.
    Q_INVOKABLE void sheetShown(const QString &sheet);

Q_SIGNALS:
    void currentConfigChanged();
    void maskedTokenSuffixChanged();
    void isValidatingTokenChanged();
    void connectErrorKeyChanged();
    void pendingWorkspaceNameChanged();
    void pickerDatabasesChanged();
    void isLoadingPickerChanged();
    void pickerErrorKeyChanged();
    void disconnectErrorKeyChanged();
    void isSavingChanged();
    void isChoosingChanged();
    // save() stored the token; choose() stored the target.
    void tokenSaved();
    void databaseChosen();

public:
    bool hasConfig() const { return m_currentConfig != nullptr; }
    QString workspaceName() const;
    QString databaseName() const;

private:
    QString maskedTokenSuffixText() const { return m_maskedTokenSuffix.value_or(QString()); }
    QString connectErrorKeyText() const { return m_connectErrorKey.value_or(QString()); }
    QString pendingWorkspaceNameText() const { return m_pendingWorkspaceName.value_or(QString()); }
    QString pickerErrorKeyText() const { return m_pickerErrorKey.value_or(QString()); }
    QString disconnectErrorKeyText() const { return m_disconnectErrorKey.value_or(QString()); }
    QString connectErrorText() const;
    QString pickerErrorText() const;
    QString disconnectErrorText() const;

    void setCurrentConfig(std::shared_ptr<NotionIntegrationConfig> config);
    void setMaskedTokenSuffix(std::optional<QString> value);
    void setValidatingToken(bool value);
    void setConnectErrorKey(std::optional<QString> value);
    void setPendingWorkspaceName(std::optional<QString> value);
    void setPickerDatabases(QList<NotionDatabase> value);
    void setLoadingPicker(bool value);
    void setPickerErrorKey(std::optional<QString> value);
    void setDisconnectErrorKey(std::optional<QString> value);
    void setConnectError(std::optional<QString> key, QString detail);
    void setPickerError(std::optional<QString> key, QString detail);
    void setSaving(bool value);
    void setChoosing(bool value);

    void report(ErrorDomain domain, ErrorKind kind, bool retryable, bool userFacing, std::optional<int> status);
    void reportUserFacing(const ErrorClass &error);
    static QByteArray digest(const QString &token);

    NotionAPIClient &m_client;
    NotionIntegrationConfigStore &m_configStore;
    ErrorAnalytics *m_errorAnalytics;
    Logger m_logger;

    std::shared_ptr<NotionIntegrationConfig> m_currentConfig;
    // The configuration's values as last announced.
    struct Shown
    {
        bool hasConfig = false;
        bool isConnected = false;
        QString workspaceName;
        QString databaseName;
        bool operator==(const Shown &) const = default;
    };
    Shown m_shown;
    std::optional<QString> m_maskedTokenSuffix;
    bool m_isValidatingToken = false;
    std::optional<QString> m_connectErrorKey;
    std::optional<QString> m_pendingWorkspaceName;
    QByteArray m_validatedTokenDigest;
    QList<NotionDatabase> m_pickerDatabases;
    bool m_isLoadingPicker = false;
    std::optional<QString> m_pickerErrorKey;
    std::optional<QString> m_disconnectErrorKey;
    QString m_connectErrorDetail;
    QString m_pickerErrorDetail;
    bool m_isSaving = false;
    bool m_isChoosing = false;
    RowListModel m_databases;
};

} // namespace Corvane
