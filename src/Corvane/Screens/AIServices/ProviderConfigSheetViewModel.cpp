/*
 * Holds the form state of one provider configuration and turns it into a keychain entry and a
 * stored record. The setters keep the typed fields, the connection status and the answer of
 * canConnect() in step, and each signals only on a real change. connect() and done() pass the same
 * two gates, canConnect() and checkAddress(), and then run coroutines that both go through save().
 * runConnect() saves, validates, and saves again with the time, while m_validating keeps a second
 * connect() or done() from starting. The picker rows are rebuilt from m_availableModels and
 * m_modelID whenever either changes.
 */
#include "Corvane/Screens/AIServices/ProviderConfigSheetViewModel.h"

#include "Corvane/Screens/AIServices/ProviderKindLabel.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/LanguageModels/Routing/ProviderConfigResolution.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/Credentials/KeychainCredentialStore.h"

namespace Corvane {

namespace {

QString trimmed(const QString &text)
{
    return text.trimmed();
}

// Leaves the order alone when the id is already listed: {a, b} with b stays {a, b}, while {a, b}
// with c becomes {c, a, b}. An empty id adds nothing.
QStringList withModelInFront(QStringList models, const QString &modelID)
{
    if (!modelID.isEmpty() && !models.contains(modelID))
        models.prepend(modelID);
    return models;
}

} // namespace

// The kind of an existing record wins over the argument. m_presentation is built from m_kind, so
// m_kind has to stay declared before it in the class.
ProviderConfigSheetViewModel::ProviderConfigSheetViewModel(ProviderKind kind, std::shared_ptr<ProviderConfig> existing,
                                                           Services services, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_kind(existing && existing->kind() ? *existing->kind() : kind)
    , m_presentation(ProviderKindPresentation::of(m_kind))
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("ProviderConfigSheetViewModel")))
{
    if (existing) {
        m_editingConfigID = existing->id();
        m_displayName = existing->displayName();
        m_modelID = existing->modelID();
        // A record without a base URL shows the default address of its kind, if there is one. That
        // default becomes a typed value and is stored by the next save.
        m_baseURL = existing->baseURL().value_or(m_presentation.defaultBaseURL.value_or(QString()));
        m_azureDeployment = existing->azureDeploymentName().value_or(QString());
        m_lastValidatedAt = existing->lastValidatedAt();
        // A stored validation time is enough to open the sheet as validated; no check runs here.
        m_status = m_lastValidatedAt ? Validated : Idle;
    } else {
        m_displayName = m_presentation.defaultDisplayName;
        m_modelID = m_presentation.canonicalModels.value(0);
        m_baseURL = m_presentation.defaultBaseURL.value_or(QString());
    }
    // The last steps depend on the fields set above: the list needs the model id, m_canConnect
    // needs a first value so that later edits can be compared with it, and the picker needs both
    // list and model.
    m_availableModels = withModelInFront(m_presentation.canonicalModels, m_modelID);
    m_canConnect = canConnect();
    updatePicker();
}

ProviderConfigSheetViewModel::~ProviderConfigSheetViewModel() = default;

QString ProviderConfigSheetViewModel::kindRaw() const
{
    return rawValue(m_kind);
}

QString ProviderConfigSheetViewModel::kindLabel() const
{
    return providerKindLabel(m_kind);
}

void ProviderConfigSheetViewModel::setDisplayName(const QString &value)
{
    if (m_displayName == value)
        return;
    m_displayName = value;
    Q_EMIT displayNameChanged();
    updateCanConnect();
}

void ProviderConfigSheetViewModel::setApiKey(const QString &value)
{
    if (m_apiKey == value)
        return;
    m_apiKey = value;
    Q_EMIT apiKeyChanged();
    resetStatusAfterEdit();
    updateCanConnect();
}

void ProviderConfigSheetViewModel::setAPIKeyVisible(bool value)
{
    if (m_apiKeyVisible == value)
        return;
    m_apiKeyVisible = value;
    Q_EMIT apiKeyVisibleChanged();
}

// Neither the status nor canConnect() is refreshed here, because the model id is part of neither
// the validation input nor the canConnect() rules. Only the picker row can change.
void ProviderConfigSheetViewModel::setModelID(const QString &value)
{
    if (m_modelID == value)
        return;
    m_modelID = value;
    Q_EMIT modelIDChanged();
    updatePicker();
}

void ProviderConfigSheetViewModel::setBaseURL(const QString &value)
{
    if (m_baseURL == value)
        return;
    m_baseURL = value;
    Q_EMIT baseURLChanged();
    resetStatusAfterEdit();
    updateCanConnect();
}

// The deployment is sent with the validation, so the status is reset, but canConnect() does not
// read it and needs no update.
void ProviderConfigSheetViewModel::setAzureDeployment(const QString &value)
{
    if (m_azureDeployment == value)
        return;
    m_azureDeployment = value;
    Q_EMIT azureDeploymentChanged();
    resetStatusAfterEdit();
}

// Worked out on each read and announced only when the validation time changes, so the text does
// not advance by itself while the sheet stays open.
QString ProviderConfigSheetViewModel::lastValidatedText() const
{
    if (!m_lastValidatedAt)
        return {};
    return relativeTimeText(*m_lastValidatedAt, m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc());
}

// Tests trimmed text, so a field holding only spaces counts as empty. The base URL and the key
// matter only for kinds that require them; a missing model id or deployment does not block.
bool ProviderConfigSheetViewModel::canConnect() const
{
    if (trimmed(m_displayName).isEmpty())
        return false;
    if (m_presentation.requiresBaseURL && trimmed(m_baseURL).isEmpty())
        return false;
    if (m_presentation.requiresAPIKey && trimmed(m_apiKey).isEmpty())
        return false;
    return true;
}

// canConnect() computes its answer afresh; m_canConnect only remembers the last one announced, so
// typing further letters into a filled field emits nothing.
void ProviderConfigSheetViewModel::updateCanConnect()
{
    const bool value = canConnect();
    if (value == m_canConnect)
        return;
    m_canConnect = value;
    Q_EMIT canConnectChanged();
}

void ProviderConfigSheetViewModel::resetStatusAfterEdit()
{
    // A result of the last check says nothing about the edited connection.
    if (!m_validating)
        setStatus(Idle);
}

// Status, code and message change together under one signal. Callers that omit the last two clear
// them, so an HTTP code from an earlier failure cannot linger beside a new status.
void ProviderConfigSheetViewModel::setStatus(Status status, int code, const QString &message)
{
    if (m_status == status && m_statusCode == code && m_statusMessage == message)
        return;
    m_status = status;
    m_statusCode = code;
    m_statusMessage = message;
    Q_EMIT statusChanged();
}

void ProviderConfigSheetViewModel::setValidating(bool value)
{
    if (m_validating == value)
        return;
    m_validating = value;
    Q_EMIT validatingChanged();
}

void ProviderConfigSheetViewModel::setAvailableModels(QStringList models)
{
    if (m_availableModels == models)
        return;
    // Taken before the list is replaced, because pickerChanged reports only a switch between
    // having a list and having none. Changed rows reach the view through the row model instead.
    const bool had = hasModelList();
    m_availableModels = std::move(models);
    updatePicker();
    if (had != hasModelList())
        Q_EMIT pickerChanged();
}

// Rebuilds the rows and then finds the chosen model in them. With {a, b} available and c chosen
// the rows are a, b, c and the index is 2; with no available models the rows stay empty even if a
// model is typed.
void ProviderConfigSheetViewModel::updatePicker()
{
    // A stored model the server no longer lists stays selectable.
    const QStringList items = m_availableModels.isEmpty() ? QStringList() : withModelInFront(m_availableModels, {});
    QStringList shown = items;
    if (!items.isEmpty() && !m_modelID.isEmpty() && !items.contains(m_modelID))
        shown.append(m_modelID);
    std::vector<RowListModel::Row> rows;
    for (const QString &id : std::as_const(shown))
        rows.push_back({id, {id}});
    m_picker.setRows(std::move(rows));
    // The lookup reads the rows just set, so it must follow setRows(). The same model can move to
    // another row, which is why the index is compared separately from the model id.
    const int index = m_modelID.isEmpty() ? -1 : m_picker.indexOf(m_modelID);
    if (index != m_modelIndex) {
        m_modelIndex = index;
        Q_EMIT modelIndexChanged();
    }
}

// With c as the current model, the ids " a ", "a", "" and "b" give {c, a, b}.
QStringList ProviderConfigSheetViewModel::mergedModelList(const QStringList &ids) const
{
    QStringList kept;
    for (const QString &id : ids) {
        const QString clean = trimmed(id);
        if (!clean.isEmpty() && !kept.contains(clean))
            kept.append(clean);
    }
    return withModelInFront(kept, m_modelID);
}

void ProviderConfigSheetViewModel::loadStoredKey()
{
    if (m_keyLoaded || !m_editingConfigID)
        return;
    // Set before the read starts, so a second call during the read does nothing, and a failed read
    // is not repeated either.
    m_keyLoaded = true;
    const QUuid id = *m_editingConfigID;
    // The read captures the id and the keychain rather than the view model, so the keychain has to
    // outlive the task.
    run([&keychain = m_services.keychain, id] { return keychain.retrieve(CredentialKey::cloudLLM(id)); },
        [this](std::optional<QString> stored) {
            // The loaded key is the stored one, not an edit: the status stays.
            if (m_apiKey != stored.value_or(QString())) {
                m_apiKey = stored.value_or(QString());
                Q_EMIT apiKeyChanged();
                updateCanConnect();
            }
        },
        [this, id](const std::exception &error) {
            m_log.error(u"loadStoredKey failed for %1: %2", pub(uuidText(id)), pub(QString::fromUtf8(error.what())));
        });
}

// Works from local copies after the first co_await and touches no member from there on. The
// keychain and the store are held by reference and must outlive the coroutine.
QCoro::Task<void> ProviderConfigSheetViewModel::save(std::optional<QDateTime> lastValidatedAt)
{
    // Every field is read now, before the first suspension.
    if (!m_editingConfigID) {
        // The new id is kept even if the save fails later, so a retry, or the second save of
        // runConnect(), updates the same key account and record instead of creating another.
        m_editingConfigID = QUuid::createUuid();
        Q_EMIT editingChanged();
    }
    const QUuid id = *m_editingConfigID;
    const ProviderKind kind = m_kind;
    const ProviderKindPresentation presentation = m_presentation;
    const QString key = trimmed(m_apiKey);
    const QString displayName = trimmed(m_displayName);
    const QString modelID = trimmed(m_modelID);
    const QString baseURL = trimmed(m_baseURL);
    const QString deployment = trimmed(m_azureDeployment);
    KeychainCredentialStore &keychain = m_services.keychain;
    ProviderConfigStore &store = m_services.configStore;
    const Clock now = m_services.now;
    const Logger log = m_log;
    const CredentialKey account = CredentialKey::cloudLLM(id);

    // What the account held, so a failed record save can put it back.
    std::optional<std::optional<QString>> previousKey;
    // The outer optional tells whether the read worked, the inner one whether a key existed. An
    // unreadable account leaves the outer one empty, and then nothing is put back later.
    try {
        previousKey = co_await keychain.retrieve(account);
    } catch (const std::exception &) {
        previousKey.reset();
    }

    const bool removesKey = !presentation.requiresAPIKey && key.isEmpty();
    if (removesKey) {
        try {
            co_await keychain.remove(account);
        } catch (const std::exception &) {
            // A stale item may remain; the record no longer points at a key.
        }
    } else {
        // A failed write leaves save() here, before the record has been touched, so there is
        // nothing to undo.
        co_await keychain.write(key, account);
    }

    // The error is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and putting the key back has to await.
    std::exception_ptr failure;
    try {
        std::shared_ptr<ProviderConfig> record = co_await store.fetch(id);
        // Covers a new configuration as well as an edited one whose record is no longer in the
        // store. The empty strings are filled in by the setters below.
        if (!record) {
            const QDateTime created = now ? now() : QDateTime::currentDateTimeUtc();
            record = ProviderConfig::make(id, kind, QString(), QString(), QString(), std::nullopt, std::nullopt, true,
                                          0, std::nullopt, created, QDateTime::currentDateTimeUtc(), std::nullopt);
        }
        record->setKind(kind);
        record->setDisplayName(displayName);
        record->setApiKeyReference(uuidText(id));
        record->setModelID(modelID);
        if (presentation.requiresBaseURL)
            record->setBaseURL(baseURL);
        else
            record->setBaseURL(baseURL.isEmpty() ? std::nullopt : std::optional<QString>(baseURL));
        record->setAzureDeploymentName(kind == ProviderKind::azureOpenAI && !deployment.isEmpty()
                                           ? std::optional<QString>(deployment)
                                           : std::nullopt);
        // Without a time the record keeps the one it has, so the first save of runConnect() does
        // not erase an earlier validation.
        if (lastValidatedAt)
            record->setLastValidatedAt(lastValidatedAt);
        // The enabled flag is the user's: an existing record keeps it.
        co_await store.save(record);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;

    // A known earlier key is written back, and a known absence is restored by removing the new
    // entry. If this step fails too it is only logged, so the caller still receives the original
    // error.
    if (previousKey) {
        try {
            if (previousKey->has_value())
                co_await keychain.write(**previousKey, account);
            else
                co_await keychain.remove(account);
        } catch (const std::exception &) {
            log.error(u"Could not restore the key of %1 after a failed save", pub(uuidText(id)));
        }
    }
    std::rethrow_exception(failure);
}

QString ProviderConfigSheetViewModel::addressProblem() const
{
    if (!ProviderConfigResolution::sendsKeyInTheClear(m_kind, m_baseURL, m_apiKey))
        return {};
    //% "A key is sent only over https, or over plain http to this computer (localhost). Use an https address."
    return qtTrId("settings.services.sheet.error.keyInTheClear");
}

bool ProviderConfigSheetViewModel::checkAddress()
{
    const QString problem = addressProblem();
    if (problem.isEmpty())
        return true;
    m_log.error(u"Refused to store %1: its key would go over plain http to another machine",
                pub(rawValue(m_kind)));
    setStatus(Error, 0, problem);
    return false;
}

void ProviderConfigSheetViewModel::connect()
{
    if (!canConnect() || m_validating)
        return;
    // Checked before anything is stored: a record that could never be used
    // is not kept, and its key not written.
    if (!checkAddress())
        return;
    // Set before the task starts, so a repeated click is already turned away by the check above.
    setValidating(true);
    run([this](CancellationToken token) { return runConnect(token); });
}

// The first save comes before the check, so a configuration whose validation fails is still
// stored, without a new validation time. The token is tested after each co_await, before any
// member is used, so a cancelled run ends without changing the sheet's state.
QCoro::Task<void> ProviderConfigSheetViewModel::runConnect(CancellationToken token)
{
    std::optional<QString> storageFailure;
    try {
        co_await save(std::nullopt);
    } catch (const std::exception &error) {
        storageFailure = QString::fromUtf8(error.what());
    }
    token.throwIfCancelled();
    if (storageFailure) {
        setStatus(Error, 0, *storageFailure);
        reportStorageFailure();
        setValidating(false);
        co_return;
    }

    const ValidateInput input{m_kind, trimmed(m_apiKey), trimmed(m_baseURL), trimmed(m_azureDeployment)};
    const ValidateOutcome outcome = co_await m_services.validate(input);
    token.throwIfCancelled();
    if (outcome.failure) {
        const ConnectFailure &failure = *outcome.failure;
        // Only an HTTP failure carries a code, and only the unreachable and malformed cases carry
        // a reason; an invalid key is expressed by the status alone.
        switch (failure.code()) {
        case ConnectFailureCase::unreachable:
            setStatus(Unreachable, 0, failure.reason());
            break;
        case ConnectFailureCase::httpStatus:
            setStatus(HttpStatus, failure.status());
            break;
        case ConnectFailureCase::malformedResponse:
            setStatus(Error, 0, failure.reason());
            break;
        case ConnectFailureCase::keyInvalid:
            setStatus(KeyInvalid);
            break;
        }
        m_log.error(u"Connect validate failed for %1: %2", pub(rawValue(m_kind)), pub(failure.message()));
        reportConnectFailure(failure);
        setValidating(false);
        co_return;
    }

    // Read once, so the stored record and the sheet show the same moment.
    const QDateTime validatedAt = m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
    try {
        co_await save(validatedAt);
    } catch (const std::exception &error) {
        storageFailure = QString::fromUtf8(error.what());
    }
    token.throwIfCancelled();
    if (storageFailure) {
        setStatus(Error, 0, *storageFailure);
        reportStorageFailure();
        setValidating(false);
        co_return;
    }
    // Reached only after the second save succeeded, so the sheet does not claim a validation that
    // was not stored.
    m_lastValidatedAt = validatedAt;
    Q_EMIT lastValidatedAtChanged();
    setStatus(Validated);
    m_log.info(u"Connected %1 (%2 models)", pub(rawValue(m_kind)), pub(outcome.models.size()));
    // An empty answer keeps the models already offered.
    if (!outcome.models.isEmpty())
        setAvailableModels(mergedModelList(outcome.models));
    setValidating(false);
}

void ProviderConfigSheetViewModel::done()
{
    if (!canConnect() || m_validating)
        return;
    if (!checkAddress())
        return;
    run([this](CancellationToken token) -> QCoro::Task<void> {
        // An exception from save() skips finished(), so the sheet is not told to close.
        co_await save(m_lastValidatedAt);
        token.throwIfCancelled();
        Q_EMIT finished();
    });
}

void ProviderConfigSheetViewModel::reportConnectFailure(const ConnectFailure &failure) const
{
    if (!m_services.errorAnalytics)
        return;
    // These defaults describe an unexpected, non-retryable answer, which is what a malformed
    // response reports unchanged. A status of 500 adds only its code, while 429 also becomes rate
    // limited and retryable.
    ErrorReport report{ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse, 0, false, true, {}};
    switch (failure.code()) {
    case ConnectFailureCase::unreachable:
        report.domain = ErrorDomain::network;
        report.kind = ErrorKind::networkServerError;
        report.isRetryable = true;
        break;
    case ConnectFailureCase::httpStatus:
        report.httpStatusCode = failure.status();
        if (failure.status() == 429) {
            report.kind = ErrorKind::integrationRateLimited;
            report.isRetryable = true;
        }
        break;
    case ConnectFailureCase::malformedResponse:
        break;
    case ConnectFailureCase::keyInvalid:
        report.kind = ErrorKind::integrationAuthFailed;
        report.httpStatusCode = 401;
        break;
    }
    m_services.errorAnalytics->record(report);
}

void ProviderConfigSheetViewModel::reportStorageFailure() const
{
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record({ErrorDomain::storage, ErrorKind::storageWriteFailed, 0, false, true, {}});
}

} // namespace Corvane

#include "moc_ProviderConfigSheetViewModel.cpp"
