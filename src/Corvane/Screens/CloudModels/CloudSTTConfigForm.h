#pragma once

// The form of one cloud speech provider in the cloud speech pane: the API key
// (and, for the self-hosted server, its address), stored in the keychain by
// an explicit save, and the connection check that proves them end to end.
//
// - The stored values are read once when the form appears; text the user
//   typed before that read finished is kept.
// - Save trims what it stores (the fields keep the text as typed), writes a
//   non-empty key and deletes the item of an empty one; the custom server's
//   address is written before its key. The first keychain failure ends the
//   save and shows its description.
// - The custom server's address must be an http or https URL with a host. A
//   key is never sent in clear to another computer: with a key, plain http is
//   accepted only for the loopback host.
// - The check saves, builds the engine real transcriptions use from what was
//   just stored, sends it one second of silence and shows a success mark, the
//   engine's own error text, or why no engine could be built. Save and a
//   second check wait while a check runs; closing the pane cancels it. The
//   silence file is removed on every path.
// Secrets never reach the log. GUI thread.

#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Transcription/Selection/CloudSTTProvider.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class KeychainCredentialStore;
class TranscriptionEngine;

class CloudSTTConfigForm : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cloud speech pane")
    Q_PROPERTY(QString provider READ providerRaw CONSTANT FINAL)
    Q_PROPERTY(bool customServer READ isCustomServer CONSTANT FINAL)
    Q_PROPERTY(bool hasCredentialStore READ hasCredentialStore CONSTANT FINAL)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY apiKeyChanged FINAL)
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged FINAL)
    Q_PROPERTY(bool loadedInitial READ loadedInitial NOTIFY loadedInitialChanged FINAL)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
    // The failure's text while status is Failed; empty otherwise.
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged FINAL)
    Q_PROPERTY(bool serverURLValid READ isServerURLValid NOTIFY inputChanged FINAL)
    // Why the address is refused, for a field that is not empty; empty when accepted.
    Q_PROPERTY(QString serverURLProblem READ serverURLProblem NOTIFY inputChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY inputChanged FINAL)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY inputChanged FINAL)

public:
    enum Status { Idle, Pinging, Ok, Failed };
    Q_ENUM(Status)

    // The engine real transcriptions would use for the provider, from what the
    // keychain holds now; none when something it needs is not stored.
    using EngineSelector = std::function<QCoro::Task<std::unique_ptr<TranscriptionEngine>>(CloudSTTProvider)>;

    struct Services
    {
        // Null before the service container exists: nothing can be saved.
        KeychainCredentialStore *credentials = nullptr;
        EngineSelector selectEngine;
        // Where the check's silence file is written (the user's temporary folder).
        QString temporaryFolder;
    };

    CloudSTTConfigForm(CloudSTTProvider provider, Services services, QObject *parent = nullptr);
    ~CloudSTTConfigForm() override;

    CloudSTTProvider provider() const { return m_provider; }
    QString providerRaw() const { return rawValue(m_provider); }
    bool isCustomServer() const { return m_provider == CloudSTTProvider::customServer; }
    bool hasCredentialStore() const { return m_services.credentials != nullptr; }
    QString apiKey() const { return m_apiKey; }
    void setApiKey(const QString &text);
    QString serverURL() const { return m_serverURL; }
    void setServerURL(const QString &text);
    bool loadedInitial() const { return m_loadedInitial; }
    Status status() const { return m_status; }
    QString statusMessage() const { return m_statusMessage; }

    bool isServerURLValid() const
    {
        return serverURLProblem().isEmpty() && (!isCustomServer() || !trimmedURL().isEmpty());
    }
    QString serverURLProblem() const;
    bool canSave() const;
    bool canConnect() const { return canSave(); }

    Q_INVOKABLE void loadInitial();
    Q_INVOKABLE void save();
    Q_INVOKABLE void testConnection();

Q_SIGNALS:
    void apiKeyChanged();
    void serverURLChanged();
    void loadedInitialChanged();
    void statusChanged();
    void inputChanged();

private:
    QString trimmedURL() const { return m_serverURL.trimmed(); }
    QCoro::Task<bool> storeCredentials(CancellationToken token);
    void setStatus(Status status, const QString &message = {});
    void setLoaded();

    CloudSTTProvider m_provider;
    Services m_services;
    Logger m_log;
    QString m_apiKey;
    QString m_serverURL;
    bool m_loadedInitial = false;
    bool m_loading = false;
    bool m_editedWhileLoading = false;
    Status m_status = Idle;
    QString m_statusMessage;
};

} // namespace Corvane
