#pragma once

// Holds one translation provider per kind and names the one to use.
//
// The default is the kind stored in the default-provider setting when its
// slot is filled, else the first filled slot in the order on-device system,
// on-device speech, DeepL. The demo provider is handed out only by a router
// made for the demo (with a demo provider); a production router with no
// filled slot has no default, and the caller shows the reasons from
// unavailableReason() instead of fake content.
//
// This system has no on-device text translation engine, so the system slot
// stays empty unless a provider is put there. The DeepL slot follows the
// stored key: refreshDeepLConfiguration() fills it with a new provider while
// a non-empty key is stored and empties it otherwise. Lives on the GUI thread.

#include "Translation/TranslationProvider.h"
#include "Platform/Logging/Logger.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace Corvane {

class KeychainCredentialStore;
class UserDefaults;

class TranslationProviderRouter : public QObject
{
    Q_OBJECT

public:
    // Makes a DeepL provider over the router's credential store.
    using DeepLFactory = std::function<std::shared_ptr<TranslationProvider>()>;

    TranslationProviderRouter(const UserDefaults &userDefaults,
                              std::shared_ptr<KeychainCredentialStore> credentialStore, DeepLFactory makeDeepL,
                              std::shared_ptr<TranslationProvider> demoProvider = nullptr, QObject *parent = nullptr);
    ~TranslationProviderRouter() override;

    // Puts a provider in its kind's slot (null empties it).
    void setProvider(TranslationProviderKind kind, std::shared_ptr<TranslationProvider> provider);
    // Why the kind's slot is empty, in the words of whoever left it empty
    // (the on-device speech slot: no default model, a host that cannot run
    // the engine); replaces the kind's general reason until a provider fills
    // the slot. An empty text goes back to the general reason.
    void setUnavailableReason(TranslationProviderKind kind, QString reason);
    std::shared_ptr<TranslationProvider> provider(TranslationProviderKind kind) const;

    // Null only in a production router without any filled slot.
    std::shared_ptr<TranslationProvider> defaultProvider() const;
    // The filled kinds in the order above; in a demo router without any, the
    // demo kind alone.
    QList<TranslationProviderKind> availableProviderKinds() const;
    // Why a kind cannot be used now; empty when it can.
    QString unavailableReason(TranslationProviderKind kind) const;

    // Reads the DeepL key and fills or empties the DeepL slot. Never throws:
    // a keychain failure empties the slot and is logged.
    QCoro::Task<void> refreshDeepLConfiguration();

Q_SIGNALS:
    void providersChanged();

private:
    const UserDefaults &m_userDefaults;
    std::shared_ptr<KeychainCredentialStore> m_credentialStore;
    DeepLFactory m_makeDeepL;
    std::shared_ptr<TranslationProvider> m_demoProvider;
    std::map<TranslationProviderKind, std::shared_ptr<TranslationProvider>> m_slots;
    std::map<TranslationProviderKind, QString> m_unavailableReasons;
    Logger m_log;
};

} // namespace Corvane
