/*
 * Holds the editable key and server address of one speech provider, loads them from the credential
 * store, writes them back, and checks them by transcribing a generated silent file. save() and
 * testConnection() share storeCredentials(), so a check first stores what the fields hold. The
 * work runs in cancellable coroutines that look at their token after a wait, before they touch the
 * fields or the status. Status changes go through setStatus(), and the status in turn gates
 * canSave().
 */
#include "Corvane/Screens/CloudModels/CloudSTTConfigForm.h"

#include "Corvane/Screens/CloudModels/CloudSilenceFile.h"
#include "Platform/ComponentError.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Http/CredentialTransportRule.h"
#include "Transcription/TranscriptionEngine.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>

namespace Corvane {

CloudSTTConfigForm::CloudSTTConfigForm(CloudSTTProvider provider, Services services, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_provider(provider)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("Settings")))
{
}

CloudSTTConfigForm::~CloudSTTConfigForm() = default;

void CloudSTTConfigForm::setApiKey(const QString &text)
{
    if (text == m_apiKey)
        return;
    m_apiKey = text;
    // Set for changes made during a load, so loadInitial() can tell that the user typed before the
    // stored values arrived.
    m_editedWhileLoading = m_editedWhileLoading || m_loading;
    Q_EMIT apiKeyChanged();
    Q_EMIT inputChanged();
}

void CloudSTTConfigForm::setServerURL(const QString &text)
{
    if (text == m_serverURL)
        return;
    m_serverURL = text;
    m_editedWhileLoading = m_editedWhileLoading || m_loading;
    Q_EMIT serverURLChanged();
    Q_EMIT inputChanged();
}

QString CloudSTTConfigForm::serverURLProblem() const
{
    if (!isCustomServer())
        return {};
    const QString text = trimmedURL();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1StringView("http") && scheme != QLatin1StringView("https")) || url.host().isEmpty())
        //% "Enter the server's address, starting with https:// or http://."
        return qtTrId("settings.cloudModels.customServer.url.invalid");
    // Plain http passes while the key field is blank; once it holds a key, the transport rule
    // decides. The result depends on the key too, so setApiKey() has to emit inputChanged as well.
    if (scheme == QLatin1StringView("http") && !m_apiKey.trimmed().isEmpty() && !CredentialTransportRule::allows(url))
        //% "A key is sent only over https, or over plain http to this computer (localhost)."
        return qtTrId("settings.cloudModels.customServer.url.insecure");
    return {};
}

bool CloudSTTConfigForm::canSave() const
{
    return hasCredentialStore() && m_status != Pinging && isServerURLValid();
}

void CloudSTTConfigForm::setStatus(Status status, const QString &message)
{
    const QString text = status == Failed ? message : QString();
    if (status == m_status && text == m_statusMessage)
        return;
    // canSave() depends on whether the status is Pinging, so inputChanged follows when that flips:
    // Idle to Pinging emits both signals, Ok to Failed just statusChanged.
    const bool gate = (status == Pinging) != (m_status == Pinging);
    m_status = status;
    m_statusMessage = text;
    Q_EMIT statusChanged();
    if (gate)
        Q_EMIT inputChanged();
}

void CloudSTTConfigForm::setLoaded()
{
    m_loading = false;
    if (m_loadedInitial)
        return;
    m_loadedInitial = true;
    Q_EMIT loadedInitialChanged();
}

void CloudSTTConfigForm::loadInitial()
{
    if (m_loadedInitial || m_loading)
        return;
    if (!m_services.credentials) {
        setLoaded();
        return;
    }
    m_loading = true;
    m_editedWhileLoading = false;
    run([this](CancellationToken token) -> QCoro::Task<void> {
        KeychainCredentialStore &keychain = *m_services.credentials;
        const CloudSTTProvider provider = m_provider;
        std::optional<QString> key;
        std::optional<QString> url;
        try {
            if (provider == CloudSTTProvider::customServer) {
                key = co_await keychain.retrieve(CredentialKey::cloudSTTCustomServer);
                token.throwIfCancelled();
                url = co_await keychain.retrieve(CredentialKey::cloudSTTCustomServerURL);
            } else {
                key = co_await keychain.retrieve(credentialKey(provider));
            }
        } catch (const CancelledError &) {
            throw;
        } catch (const std::exception &error) {
            token.throwIfCancelled();
            m_log.error(u"Loading %1 key failed: %2", pub(rawValue(provider)), pub(errorDescription(error)));
            // A failed load also counts as loaded: the fields stay as they are, and a later
            // loadInitial() returns at once.
            setLoaded();
            co_return;
        }
        token.throwIfCancelled();
        // Tested once, before both assignments: setApiKey() runs with m_loading still true and can
        // set the flag itself, so a second test before setServerURL() could drop the stored
        // address. An edit to either field keeps both loaded values out.
        if (!m_editedWhileLoading) {
            setApiKey(key.value_or(QString()));
            if (provider == CloudSTTProvider::customServer)
                setServerURL(url.value_or(QString()));
        }
        setLoaded();
    });
}

// Writes what the fields hold; true when every step succeeded. On failure
// the status already shows why.
QCoro::Task<bool> CloudSTTConfigForm::storeCredentials(CancellationToken token)
{
    KeychainCredentialStore &keychain = *m_services.credentials;
    const CloudSTTProvider provider = m_provider;
    // Both values are copied before the first wait, so typing during the write does not change
    // what is stored.
    const QString key = m_apiKey.trimmed();
    const QString url = trimmedURL();
    const CredentialKey keyAccount = provider == CloudSTTProvider::customServer ? CredentialKey::cloudSTTCustomServer
                                                                                : credentialKey(provider);
    try {
        if (provider == CloudSTTProvider::customServer) {
            // The address goes first: if this write fails, the stored key is left untouched. If
            // the key's step fails instead, the new address stays stored.
            co_await keychain.write(url, CredentialKey::cloudSTTCustomServerURL);
            token.throwIfCancelled();
        }
        // A blank key deletes the stored entry instead of writing an empty one; " abc " is written
        // as "abc".
        if (key.isEmpty())
            co_await keychain.remove(keyAccount);
        else
            co_await keychain.write(key, keyAccount);
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &error) {
        token.throwIfCancelled();
        const QString description = errorDescription(error);
        m_log.error(u"Save failed for %1: %2", pub(rawValue(provider)), pub(description));
        setStatus(Failed, description);
        co_return false;
    }
    token.throwIfCancelled();
    m_log.info(u"Saved %1 credential", pub(rawValue(provider)));
    co_return true;
}

void CloudSTTConfigForm::save()
{
    if (!canSave())
        return;
    run([this](CancellationToken token) -> QCoro::Task<void> {
        if (co_await storeCredentials(token))
            setStatus(Idle);
    });
}

void CloudSTTConfigForm::testConnection()
{
    if (!canConnect())
        return;
    // Set before the coroutine starts, so canSave() refuses a save from here on.
    setStatus(Pinging);
    run([this](CancellationToken token) -> QCoro::Task<void> {
        if (!co_await storeCredentials(token))
            co_return;
        // Usually changes nothing. If a save() begun earlier finished during the wait and set Idle
        // or Failed, this restores Pinging for the rest of the check.
        setStatus(Pinging);
        const EngineSelector select = m_services.selectEngine;
        const QString folder = m_services.temporaryFolder;
        std::unique_ptr<TranscriptionEngine> engine;
        // With no selector the engine stays null, and the check ends with the same message as when
        // the selector returns none.
        if (select)
            engine = co_await select(m_provider);
        token.throwIfCancelled();
        if (!engine) {
            //% "Nothing is stored for this service yet: enter its key (or its address) and try again."
            setStatus(Failed, qtTrId("settings.cloudModels.connect.missingKey"));
            co_return;
        }
        QString path;
        try {
            path = makeSilenceFile(folder);
        } catch (const std::exception &error) {
            setStatus(Failed, errorDescription(error));
            co_return;
        }
        // Also when the pane closes mid-check: the cancelled read ends the
        // engine's run and the file goes with this frame.
        const auto removeFile = qScopeGuard([path] { QFile::remove(path); });

        bool completed = false;
        std::optional<QString> lastFailure;
        // Declared after the engine and the file guard, so it is destroyed before the file is
        // removed and the engine freed.
        TranscriptionEventStream events = engine->transcribe(QUrl::fromLocalFile(path), std::nullopt);
        // Reads to the end of the stream. A transcript wins in whichever order the events come,
        // and of several failures the last one's text is shown.
        while (auto event = co_await events.next(token)) {
            if (event->kind() == TranscriptionEvent::Kind::Completed)
                completed = true;
            else if (const auto *failed = event->as<TranscriptionEvent::Failed>())
                lastFailure = failed->message;
        }
        // Comes before the outcome is judged, so a loop cut short by cancellation is not reported
        // as a missing transcript.
        token.throwIfCancelled();
        // The transcript's text is not looked at: the arrival of Completed is the whole test, even
        // if an earlier event was a failure.
        if (completed) {
            m_log.info(u"Connection check of %1 answered with a transcript", pub(rawValue(m_provider)));
            setStatus(Ok);
        } else if (lastFailure)
            setStatus(Failed, *lastFailure);
        else
            //% "The service did not answer with a transcript."
            setStatus(Failed, qtTrId("settings.cloudModels.connect.unknownError"));
    });
}

} // namespace Corvane

#include "moc_CloudSTTConfigForm.cpp"
