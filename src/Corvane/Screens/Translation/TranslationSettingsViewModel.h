#pragma once

// The translation settings pane: which providers are ready, the DeepL key
// (kept only in the keychain, under "translation.deepl") with its connection
// test, usage and plan, the default provider and the cost threshold above
// which a translation asks first.
//
// - The key field's text is trimmed of white space at both ends (line breaks
//   included); a key with control characters or line breaks inside is
//   refused, because it would end up in a request header.
// - Save and remove run one at a time: while one runs, both are refused and
//   their buttons are disabled, so the keychain and the router's DeepL slot
//   never end up disagreeing. Each asks the router to rebuild its DeepL slot
//   after the keychain changed. A keychain failure keeps the typed key and
//   the stored state, and shows its description.
// - A save or remove still finishes (keychain and router) when the pane
//   closes meanwhile; only the pane's own state is dropped.
// - The two settings are written at once; a stored default that is not
//   offered stays in place and nothing is marked chosen.
// No key ever reaches the log. GUI thread.

#include "Corvane/Screens/Translation/DeepLConnectButtonModel.h"
#include "Translation/DeepLUsage.h"
#include "Translation/TranslationProviderKind.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace Corvane {

class KeychainCredentialStore;
class TranslationProviderRouter;
class UserDefaults;

class TranslationSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(bool whisperAvailable READ whisperAvailable NOTIFY providersChanged FINAL)
    Q_PROPERTY(bool deepLAvailable READ deepLAvailable NOTIFY providersChanged FINAL)
    Q_PROPERTY(bool hasCredentialStore READ hasCredentialStore CONSTANT FINAL)
    Q_PROPERTY(QString keyBuffer READ keyBuffer WRITE setKeyBuffer NOTIFY keyChanged FINAL)
    // Why the typed key cannot be stored; empty when it can (or the field is blank).
    Q_PROPERTY(QString keyProblem READ keyProblem NOTIFY keyChanged FINAL)
    Q_PROPERTY(bool canSaveKey READ canSaveKey NOTIFY keyChanged FINAL)
    Q_PROPERTY(bool hasStoredKey READ hasStoredKey NOTIFY keyChanged FINAL)
    // A save or remove is under way.
    Q_PROPERTY(bool keyBusy READ keyBusy NOTIFY keyChanged FINAL)
    Q_PROPERTY(bool canTestConnection READ canTestConnection NOTIFY providersChanged FINAL)
    Q_PROPERTY(Corvane::DeepLConnectButtonModel *connection READ connection CONSTANT FINAL)
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY usageChanged FINAL)
    Q_PROPERTY(QString usageText READ usageText NOTIFY usageChanged FINAL)
    Q_PROPERTY(QString planText READ planText NOTIFY usageChanged FINAL)
    Q_PROPERTY(QString keychainErrorMessage READ keychainErrorMessage NOTIFY keychainErrorMessageChanged FINAL)
    // Roles: value (the kind's raw value), title.
    Q_PROPERTY(Corvane::RowListModel *providers READ providersModel CONSTANT FINAL)
    Q_PROPERTY(QString defaultProviderID READ defaultProviderID WRITE setDefaultProviderID NOTIFY
                   defaultProviderChanged FINAL)
    // -1 when the stored default is not offered.
    Q_PROPERTY(int defaultProviderIndex READ defaultProviderIndex NOTIFY defaultProviderChanged FINAL)
    Q_PROPERTY(double softWarningThreshold READ softWarningThreshold WRITE setSoftWarningThreshold NOTIFY
                   thresholdChanged FINAL)
    Q_PROPERTY(QString thresholdText READ thresholdText NOTIFY thresholdChanged FINAL)
    Q_PROPERTY(double thresholdMinimum READ thresholdMinimum CONSTANT FINAL)
    Q_PROPERTY(double thresholdMaximum READ thresholdMaximum CONSTANT FINAL)
    Q_PROPERTY(double thresholdStep READ thresholdStep CONSTANT FINAL)

public:
    struct Services
    {
        UserDefaults &defaults;
        // Null where there is no keychain: the key is neither read, saved nor removed.
        KeychainCredentialStore *credentials = nullptr;
        // Null where nothing translates.
        std::shared_ptr<TranslationProviderRouter> router{};
    };

    // What the key field holds, ready to store: `key` is the trimmed text,
    // `refused` says it has control characters or line breaks inside.
    struct KeyInput
    {
        QString key;
        bool refused = false;
    };
    static KeyInput readKeyInput(const QString &typed);

    explicit TranslationSettingsViewModel(Services services, QObject *parent = nullptr);
    ~TranslationSettingsViewModel() override;

    bool whisperAvailable() const;
    bool deepLAvailable() const;
    bool hasCredentialStore() const { return m_services.credentials != nullptr; }

    QString keyBuffer() const { return m_keyBuffer; }
    void setKeyBuffer(const QString &text);
    QString keyProblem() const;
    bool canSaveKey() const;
    bool hasStoredKey() const { return m_hasStoredKey; }
    bool keyBusy() const { return m_keyBusy; }
    bool canTestConnection() const { return m_hasStoredKey && deepLAvailable(); }
    DeepLConnectButtonModel *connection() { return &m_connection; }

    bool hasUsage() const { return m_usage.has_value(); }
    std::optional<DeepLUsage> usage() const { return m_usage; }
    QString usageText() const;
    QString planText() const;
    QString keychainErrorMessage() const { return m_keychainErrorMessage; }

    RowListModel *providersModel() { return &m_providers; }
    QString defaultProviderID() const;
    // Writes only the offered kinds.
    void setDefaultProviderID(const QString &value);
    int defaultProviderIndex() const { return m_providers.indexOf(defaultProviderID()); }

    double softWarningThreshold() const;
    // Clamped to the range and snapped to its 0.05 grid.
    void setSoftWarningThreshold(double value);
    QString thresholdText() const;
    static constexpr double thresholdMinimum() { return 0.1; }
    static constexpr double thresholdMaximum() { return 5.0; }
    static constexpr double thresholdStep() { return 0.05; }
    Q_INVOKABLE void stepThreshold(int steps);

    // Each time the pane is shown: whether a key is stored, then the usage.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void saveKey();
    Q_INVOKABLE void removeKey();
    Q_INVOKABLE void clearKeychainError();

    // The connection test the connect button runs: "a" from English into
    // German through the router's DeepL provider.
    QCoro::Task<DeepLConnectButtonModel::Outcome> testDeepLConnection();

    static QString providerTitle(TranslationProviderKind kind);
    static QString planTitle(DeepLSubscriptionType plan);

Q_SIGNALS:
    void providersChanged();
    void keyChanged();
    void usageChanged();
    void keychainErrorMessageChanged();
    void defaultProviderChanged();
    void thresholdChanged();

private:
    void loadKeyState();
    void refreshUsage();
    void refreshProviders();
    void setHasStoredKey(bool value);
    void setKeyBusy(bool value);
    void setUsage(std::optional<DeepLUsage> usage);
    void setKeychainErrorMessage(const QString &message);

    Services m_services;
    Logger m_log;
    RowListModel m_providers;
    DeepLConnectButtonModel m_connection;
    QString m_keyBuffer;
    bool m_hasStoredKey = false;
    bool m_keyBusy = false;
    std::optional<DeepLUsage> m_usage;
    QString m_keychainErrorMessage;
};

} // namespace Corvane
