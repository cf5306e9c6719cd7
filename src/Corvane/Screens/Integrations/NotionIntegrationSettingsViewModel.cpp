/*
 * Takes a Notion connection from token to target database and back. Invokables start coroutines
 * through run(); these await the API client, the config store and the keychain, and publish
 * results through setters that signal only on change. The steps build on each other:
 * validateToken() keeps a digest of the accepted token, saveToken() stores only a token with that
 * digest and creates the configuration, and selectDatabase() needs that configuration. Saving,
 * choosing and disconnecting finish with refresh(), which reads the shown state back from the
 * store and the keychain.
 */
#include "Corvane/Screens/Integrations/NotionIntegrationSettingsViewModel.h"

#include "Platform/CorvaneError.h"

#include "Integrations/Notion/NotionAPIClient.h"
#include "Integrations/Notion/NotionAPIError.h"
#include "Integrations/Notion/NotionIntegrationConfigStore.h"
#include "Platform/Credentials/CredentialKey.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Corvane {

namespace {

const RoleTable<NotionDatabase> &databaseRoles()
{
    static const RoleTable<NotionDatabase> table{
        {"databaseId", [](const NotionDatabase &d) { return d.id; }},
        {"title", [](const NotionDatabase &d) { return d.displayTitle(); }},
        // Re-exports find their earlier page by this column, matched by name
        // as the property map is.
        {"hasIdColumn", [](const NotionDatabase &d) { return d.properties.contains(QStringLiteral("Corvane ID")); }},
    };
    return table;
}

// What Notion said about a refusal; empty for any other failure.
QString serviceMessageOf(const std::exception &error)
{
    const auto *notion = dynamic_cast<const NotionAPIError *>(&error);
    return notion ? notion->serviceMessage() : QString();
}

// The text of a "notion.error.*" key; the texts are declared with the
// exports' and here.
QString textOf(const std::optional<QString> &key)
{
    // The temporary UTF-8 array lives to the end of the full expression, so the pointer stays
    // valid while qtTrId reads it.
    return key ? qtTrId(key->toUtf8().constData()) : QString();
}

// The last four user-perceived characters; nothing for a shorter text.
std::optional<QString> lastFourCharacters(const QString &text)
{
    // Steps by grapheme, so an accented letter or emoji made of several code units is not cut in
    // half.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype position = text.size();
    for (int i = 0; i < 4; ++i) {
        // Returns -1 once there is no boundary left. "abcdef" steps over 5, 4, 3, 2 and gives
        // "cdef"; "abc" steps over 2, 1, 0 and then -1, which gives nothing.
        position = finder.toPreviousBoundary();
        if (position < 0)
            return std::nullopt;
    }
    return text.mid(position);
}

} // namespace

// Reads nothing yet; the state stays empty until a refresh. The analytics pointer may be null, and
// report() checks for that.
NotionIntegrationSettingsViewModel::NotionIntegrationSettingsViewModel(NotionAPIClient &client,
                                                                       NotionIntegrationConfigStore &configStore,
                                                                       ErrorAnalytics *errorAnalytics, QObject *parent)
    : ViewModel(parent)
    , m_client(client)
    , m_configStore(configStore)
    , m_errorAnalytics(errorAnalytics)
    , m_logger(Logger::make(QStringLiteral("NotionIntegrationSettings")))
    , m_databases(databaseRoles().names())
{
}

// ---- state -----------------------------------------------------------------------------

bool NotionIntegrationSettingsViewModel::isConnected() const
{
    // A configuration alone is not a connection: after saveToken() has created one, this stays
    // false until selectDatabase() has stored a database id.
    return m_currentConfig && !m_currentConfig->targetDatabaseID().isEmpty();
}

QString NotionIntegrationSettingsViewModel::workspaceName() const
{
    return m_currentConfig ? m_currentConfig->workspaceName() : QString();
}

QString NotionIntegrationSettingsViewModel::databaseName() const
{
    return m_currentConfig ? m_currentConfig->targetDatabaseName() : QString();
}

QString NotionIntegrationSettingsViewModel::connectErrorText() const
{
    return textOf(m_connectErrorKey);
}

QString NotionIntegrationSettingsViewModel::pickerErrorText() const
{
    return textOf(m_pickerErrorKey);
}

QString NotionIntegrationSettingsViewModel::disconnectErrorText() const
{
    //% "The Notion token could not be removed from the keychain, so Notion stays connected. Try again."
    static const char *const tokenDeleteFailed = QT_TRID_NOOP("notion.error.tokenDeleteFailed");
    // The pointer serves only to declare the text beside its id; the lookup goes through the key.
    Q_UNUSED(tokenDeleteFailed);
    return textOf(m_disconnectErrorKey);
}

void NotionIntegrationSettingsViewModel::setCurrentConfig(std::shared_ptr<NotionIntegrationConfig> config)
{
    // Choosing a database changes the stored record in place, so the record
    // coming back is the same object: what counts is what the pane showed.
    m_currentConfig = std::move(config);
    // Built after the assignment, because the getters read m_currentConfig. Its first field tells
    // a missing configuration from one whose names are empty.
    const Shown now{m_currentConfig != nullptr, isConnected(), workspaceName(), databaseName()};
    if (now == m_shown)
        return;
    m_shown = now;
    Q_EMIT currentConfigChanged();
}

// Defines setters that assign first and signal afterwards, so a receiver reading the property gets
// the new value. An equal value is dropped silently, which lets the operations below reset state
// without asking what it was.
#define CORVANE_SETTER(name, member, type, signal)            \
    void NotionIntegrationSettingsViewModel::name(type value) \
    {                                                         \
        if (member == value)                                  \
            return;                                           \
        member = std::move(value);                            \
        Q_EMIT signal();                                      \
    }
CORVANE_SETTER(setMaskedTokenSuffix, m_maskedTokenSuffix, std::optional<QString>, maskedTokenSuffixChanged)
CORVANE_SETTER(setValidatingToken, m_isValidatingToken, bool, isValidatingTokenChanged)
CORVANE_SETTER(setConnectErrorKey, m_connectErrorKey, std::optional<QString>, connectErrorKeyChanged)
CORVANE_SETTER(setPendingWorkspaceName, m_pendingWorkspaceName, std::optional<QString>, pendingWorkspaceNameChanged)
CORVANE_SETTER(setPickerDatabases, m_pickerDatabases, QList<NotionDatabase>, pickerDatabasesChanged)
CORVANE_SETTER(setLoadingPicker, m_isLoadingPicker, bool, isLoadingPickerChanged)
CORVANE_SETTER(setPickerErrorKey, m_pickerErrorKey, std::optional<QString>, pickerErrorKeyChanged)
CORVANE_SETTER(setDisconnectErrorKey, m_disconnectErrorKey, std::optional<QString>, disconnectErrorKeyChanged)
CORVANE_SETTER(setSaving, m_isSaving, bool, isSavingChanged)
CORVANE_SETTER(setChoosing, m_isChoosing, bool, isChoosingChanged)
#undef CORVANE_SETTER

void NotionIntegrationSettingsViewModel::setConnectError(std::optional<QString> key, QString detail)
{
    // Compared before the move, which gives the old detail up. Key and detail share one signal:
    // when the key changes, its setter sends it; when only the detail does, for example a second
    // refusal with other words from Notion, the last branch sends it. The detail is stored first,
    // so a receiver sees both values new.
    const bool detailChanged = detail != m_connectErrorDetail;
    m_connectErrorDetail = std::move(detail);
    if (key != m_connectErrorKey)
        setConnectErrorKey(std::move(key));
    else if (detailChanged)
        Q_EMIT connectErrorKeyChanged();
}

void NotionIntegrationSettingsViewModel::setPickerError(std::optional<QString> key, QString detail)
{
    // Works as in setConnectError(): the detail is stored before the signal, and one call sends at
    // most one signal.
    const bool detailChanged = detail != m_pickerErrorDetail;
    m_pickerErrorDetail = std::move(detail);
    if (key != m_pickerErrorKey)
        setPickerErrorKey(std::move(key));
    else if (detailChanged)
        Q_EMIT pickerErrorKeyChanged();
}

// ---- errors ----------------------------------------------------------------------------

NotionIntegrationSettingsViewModel::ErrorClass NotionIntegrationSettingsViewModel::errorKey(const std::exception &error)
{
    // Sorts a failure into the text key for the user, the kind and status for analytics, and
    // whether trying again may help. Anything that is not a NotionAPIError counts as a retryable
    // network failure.
    const auto *notion = dynamic_cast<const NotionAPIError *>(&error);
    if (!notion)
        return {QStringLiteral("notion.error.networkFailure"), ErrorKind::exportTargetUnreachable, std::nullopt, true};
    switch (notion->code()) {
    case NotionAPIErrorCode::rateLimited:
        // The status is written out where the code already implies it; serverError and httpStatus
        // cover several statuses and pass on the one received.
        return {QStringLiteral("notion.error.rateLimited"), ErrorKind::exportTargetUnreachable, 429, true};
    case NotionAPIErrorCode::serverError:
        return {QStringLiteral("notion.error.serverError"), ErrorKind::exportTargetUnreachable, notion->status(), true};
    case NotionAPIErrorCode::networkFailure:
        return {QStringLiteral("notion.error.networkFailure"), ErrorKind::exportTargetUnreachable, std::nullopt, true};
    case NotionAPIErrorCode::decodingFailed:
        // The user reads the same text as for a server error, but the report differs: a reply that
        // could not be decoded is a serialization failure and not retryable. The httpStatus and
        // listTooLarge cases are treated alike.
        return {QStringLiteral("notion.error.serverError"), ErrorKind::exportSerializationFailed, std::nullopt, false};
    case NotionAPIErrorCode::httpStatus:
        return {QStringLiteral("notion.error.serverError"), ErrorKind::exportSerializationFailed, notion->status(),
                false};
    case NotionAPIErrorCode::unauthorized:
        return {QStringLiteral("notion.error.unauthorized"), ErrorKind::exportPermissionDenied, 401, false};
    case NotionAPIErrorCode::notFound:
        return {QStringLiteral("notion.error.notFound"), ErrorKind::exportTargetUnreachable, 404, false};
    case NotionAPIErrorCode::listTooLarge:
        return {QStringLiteral("notion.error.serverError"), ErrorKind::exportSerializationFailed, std::nullopt, false};
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return {QStringLiteral("notion.error.networkFailure"), ErrorKind::exportTargetUnreachable, std::nullopt, true};
}

void NotionIntegrationSettingsViewModel::report(ErrorDomain domain, ErrorKind kind, bool retryable, bool userFacing,
                                                std::optional<int> status)
{
    // Analytics get codes, flags and a status, but no message text.
    if (m_errorAnalytics)
        m_errorAnalytics->record(ErrorReport{domain, kind, 0, retryable, userFacing, status});
}

void NotionIntegrationSettingsViewModel::reportUserFacing(const ErrorClass &error)
{
    // For failures the user sees on the pane. The storage failures in refresh() and disconnect()
    // call report() directly and are marked as not user-facing.
    report(ErrorDomain::export_, error.kind, error.isRetryable, true, error.httpStatus);
}

// Lets a later token be compared with the validated one without keeping the token in a member. A
// SHA-256 digest is 32 bytes long, so an empty m_validatedTokenDigest can stand for "nothing
// validated".
QByteArray NotionIntegrationSettingsViewModel::digest(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// ---- operations ------------------------------------------------------------------------

QCoro::Task<void> NotionIntegrationSettingsViewModel::refresh()
{
    // The view model may go away while this waits; nothing touches it after that.
    const CancellationToken alive = lifetime();
    std::shared_ptr<NotionIntegrationConfig> config;
    try {
        auto loading = settle(alive, m_configStore.current());
        config = co_await std::move(loading);
    } catch (const CancelledError &) {
        // Passed on ahead of the general handler, whose code touches members: on cancellation the
        // view model may already be gone. The other operations keep the same order.
        throw;
    } catch (const std::exception &error) {
        m_logger.error(u"Config refresh failed: %1", pub(errorDescription(error)));
        report(ErrorDomain::storage, ErrorKind::storageReadFailed, false, false, std::nullopt);
        // A configuration that cannot be read is shown as none, and the token is not looked up at
        // all.
        setCurrentConfig(nullptr);
        setMaskedTokenSuffix(std::nullopt);
        co_return;
    }
    // Published before the keychain is asked, so the connection shows even if reading the token
    // takes long or fails.
    setCurrentConfig(config);

    std::optional<QString> token;
    try {
        auto reading = settle(alive, m_configStore.keychainStore().retrieve(CredentialKey::notionToken));
        token = co_await std::move(reading);
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &error) {
        // Only the token's ending disappears from the pane; the configuration set above stays.
        setMaskedTokenSuffix(std::nullopt);
        m_logger.error(u"Token retrieve failed: %1", pub(errorDescription(error)));
        co_return;
    }
    // No suffix is shown when there is no token or it has fewer than four characters.
    setMaskedTokenSuffix(token ? lastFourCharacters(*token) : std::nullopt);
}

QCoro::Task<void> NotionIntegrationSettingsViewModel::validateToken(QString token)
{
    // The view model may go away while this waits; nothing touches it after that.
    const CancellationToken alive = lifetime();
    // Everything from an earlier validation goes before the request starts. Otherwise a token
    // accepted before could still be saved after this one was refused.
    setConnectError(std::nullopt, QString());
    setPendingWorkspaceName(std::nullopt);
    m_validatedTokenDigest.clear();
    setValidatingToken(true);
    try {
        auto asking = settle(alive, m_client.retrieveCurrentUser(token));
        const NotionUser user = co_await std::move(asking);
        // The workspace name of the bot is preferred, then the user's own name; the fixed word
        // remains when Notion sends neither.
        QString name = QStringLiteral("Notion");
        if (user.bot && user.bot->workspaceName)
            name = *user.bot->workspaceName;
        else if (user.name)
            name = *user.name;
        // Set only once Notion has accepted the token, together with the pending name; saveToken()
        // asks for both.
        m_validatedTokenDigest = digest(token);
        setPendingWorkspaceName(name);
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &error) {
        const ErrorClass found = errorKey(error);
        setConnectError(found.key, serviceMessageOf(error));
        reportUserFacing(found);
        // An answer from Notion already shows in the pane and in the report; only other failures
        // are logged with their description.
        if (!dynamic_cast<const NotionAPIError *>(&error))
            m_logger.error(u"Token validation failed: %1", pub(errorDescription(error)));
    }
    // Reached after success and after failure, but not after cancellation, which leaves through
    // the rethrow above.
    setValidatingToken(false);
    // The name was cleared at the start, so its presence here tells whether this validation
    // succeeded.
    m_logger.debug(u"Token validation finished: %1",
                   pub(m_pendingWorkspaceName ? QStringLiteral("accepted") : QStringLiteral("refused")));
}

QCoro::Task<void> NotionIntegrationSettingsViewModel::saveToken(QString token)
{
    // The view model may go away while this waits; nothing touches it after that.
    const CancellationToken alive = lifetime();
    // Only the token that was validated may be stored. If "a" was validated and "b" arrives here,
    // the digests differ and the save ends as unauthorized before anything is written.
    if (!m_pendingWorkspaceName || m_validatedTokenDigest.isEmpty() || digest(token) != m_validatedTokenDigest)
        throw NotionAPIError::unauthorized();
    // The token goes first: if the keychain refuses it, the exception leaves the configuration
    // untouched.
    auto storing = settle(alive, m_configStore.keychainStore().write(token, CredentialKey::notionToken));
    co_await std::move(storing);

    std::shared_ptr<NotionIntegrationConfig> config = m_currentConfig;
    // An existing configuration keeps its database and column map and only takes the new workspace
    // name, so replacing a token does not mean choosing the database again. A new one starts
    // without a database.
    if (config) {
        config->setWorkspaceName(*m_pendingWorkspaceName);
    } else {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        config = NotionIntegrationConfig::make(QUuid::createUuid(), *m_pendingWorkspaceName, QString(), QString(),
                                               std::nullopt, now, now);
    }
    auto saving = settle(alive, m_configStore.save(config));
    co_await std::move(saving);
    // Brings the new token's last characters and the workspace name into the pane.
    auto refreshing = settle(alive, refresh());
    co_await std::move(refreshing);
}

QCoro::Task<void> NotionIntegrationSettingsViewModel::searchDatabases()
{
    // The view model may go away while this waits; nothing touches it after that.
    const CancellationToken alive = lifetime();
    setPickerError(std::nullopt, QString());
    setLoadingPicker(true);
    try {
        // The token is fetched from the keychain for each search, not held in a member between
        // calls.
        auto reading = settle(alive, m_configStore.keychainStore().retrieve(CredentialKey::notionToken));
        const std::optional<QString> token = co_await std::move(reading);
        // Without a stored token Notion is not asked. This exit skips the end of the function, so
        // it has to reset the loading flag itself.
        if (!token) {
            setPickerError(QStringLiteral("notion.error.unauthorized"), QString());
            setLoadingPicker(false);
            co_return;
        }
        auto searching = settle(alive, m_client.searchDatabases(*token));
        QList<NotionDatabase> databases = co_await std::move(searching);
        // The rows are filled first, because the next line moves the list away and signals; a
        // receiver of pickerDatabasesChanged then finds the rows up to date.
        m_databases.setRows(databaseRoles().rows(databases, [](const NotionDatabase &d) { return d.id; }));
        setPickerDatabases(std::move(databases));
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &error) {
        // The databases from an earlier search stay listed beside the error.
        const ErrorClass found = errorKey(error);
        setPickerError(found.key, serviceMessageOf(error));
        reportUserFacing(found);
        if (!dynamic_cast<const NotionAPIError *>(&error))
            m_logger.error(u"Search databases failed: %1", pub(errorDescription(error)));
    }
    setLoadingPicker(false);
    m_logger.debug(u"Database search finished: %1 listed", pub(m_pickerDatabases.size()));
}

QCoro::Task<void> NotionIntegrationSettingsViewModel::selectDatabase(NotionDatabase database)
{
    // The view model may go away while this waits; nothing touches it after that.
    const CancellationToken alive = lifetime();
    // A database can only be stored in a configuration, and saveToken() is what creates it.
    if (!m_currentConfig)
        throw NotionAPIError::unauthorized();
    // An own reference, so the object being saved stays alive if m_currentConfig is replaced
    // during the wait.
    const std::shared_ptr<NotionIntegrationConfig> config = m_currentConfig;
    config->setTargetDatabaseID(database.id);
    const QString title = database.displayTitle();
    // A database without a title still gets a name for the pane to show.
    config->setTargetDatabaseName(title.isEmpty() ? QStringLiteral("Notion Database") : title);
    // Replaces the whole map, so no column id of the previously chosen database remains.
    config->setPropertyMap(propertyMap(database.properties));
    auto saving = settle(alive, m_configStore.save(config));
    co_await std::move(saving);
    auto refreshing = settle(alive, refresh());
    co_await std::move(refreshing);
}

QCoro::Task<void> NotionIntegrationSettingsViewModel::disconnect()
{
    // The view model may go away while this waits; nothing touches it after that.
    const CancellationToken alive = lifetime();
    setDisconnectErrorKey(std::nullopt);
    // Carries the result out of the handler, because C++ does not allow co_await inside a catch
    // block and the steps that follow have to wait.
    bool tokenDeleted = true;
    try {
        auto removing = settle(alive, m_configStore.keychainStore().remove(CredentialKey::notionToken));
        co_await std::move(removing);
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &error) {
        // The secret is still there: say so and keep the configuration, so
        // the pane does not claim a disconnect that did not happen.
        m_logger.error(u"Token delete failed: %1", pub(errorDescription(error)));
        tokenDeleted = false;
    }
    if (tokenDeleted) {
        try {
            auto deleting = settle(alive, m_configStore.remove());
            co_await std::move(deleting);
        } catch (const CancelledError &) {
            throw;
        } catch (const std::exception &error) {
            m_logger.error(u"Config delete failed: %1", pub(errorDescription(error)));
            // The token is already deleted at this point. The failure is logged and reported but
            // sets no error key; the refresh below then shows what the store still holds.
            report(ErrorDomain::storage, ErrorKind::storageWriteFailed, false, false, std::nullopt);
        }
    } else {
        setDisconnectErrorKey(QString(tokenDeleteFailedKey));
    }
    // Runs after success and failure alike, so the pane follows what is actually stored.
    auto refreshing = settle(alive, refresh());
    co_await std::move(refreshing);
}

NotionPropertyMap NotionIntegrationSettingsViewModel::propertyMap(
    const QMap<QString, NotionDatabase::PropertySchema> &properties)
{
    NotionPropertyMap map;
    // Stays in force when the schema lists no column of type title.
    map.titlePropertyID = QStringLiteral("title");
    // Pairs a column name with the field that takes its id. Supporting another column means adding
    // a pair here; a column the database lacks leaves its field empty.
    const std::pair<const char *, std::optional<QString> NotionPropertyMap::*> named[] = {
        {"Created", &NotionPropertyMap::createdPropertyID},      {"Duration", &NotionPropertyMap::durationPropertyID},
        {"Model", &NotionPropertyMap::modelPropertyID},          {"Language", &NotionPropertyMap::languagePropertyID},
        {"Speakers", &NotionPropertyMap::speakersPropertyID},    {"Tags", &NotionPropertyMap::tagsPropertyID},
        {"Corvane ID", &NotionPropertyMap::corvaneIdPropertyID},
    };
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        // The title column is found by its type, because users can give it any name.
        if (it.value().type == QLatin1String("title"))
            map.titlePropertyID = it.value().id;
        // The other columns are matched by exact name, upper and lower case included, and their
        // type is not checked: "Tags" with id "x1" sets tagsPropertyID to "x1", while "tags" is
        // ignored.
        for (const auto &[name, field] : named) {
            if (it.key() == QLatin1String(name))
                map.*field = it.value().id;
        }
    }
    return map;
}

// ---- invokables ------------------------------------------------------------------------

void NotionIntegrationSettingsViewModel::refreshNow()
{
    // The token passed by run() goes unused, since refresh() takes lifetime() itself and nothing
    // follows the wait here.
    run([this](CancellationToken) -> QCoro::Task<void> {
        auto work = refresh();
        co_await std::move(work);
    });
}

void NotionIntegrationSettingsViewModel::validate(const QString &token)
{
    // The text is captured by value, because the caller's reference may be gone before the
    // coroutine resumes.
    run([this, token](CancellationToken) -> QCoro::Task<void> {
        auto work = validateToken(token);
        co_await std::move(work);
    });
}

void NotionIntegrationSettingsViewModel::save(const QString &token)
{
    if (m_isSaving)
        return;
    // Set before the work starts, so a second call during the save returns at the check above.
    setSaving(true);
    run([this, token](CancellationToken alive) -> QCoro::Task<void> {
        // Cleared on every way out while the view model lives; a failure's
        // text becomes errorMessage.
        const auto done = qScopeGuard([this, alive] {
            if (!alive.isCancelled())
                setSaving(false);
        });
        // Wrapped in settle() because members are used after the wait, unlike in refreshNow().
        auto work = settle(alive, saveToken(token));
        co_await std::move(work);
        m_logger.debug(u"Notion token saved");
        // Reached only when the token and the configuration were both stored, since saveToken()
        // throws otherwise. A read failure in its closing refresh() is handled there and does not
        // hold the signal back.
        Q_EMIT tokenSaved();
    });
}

void NotionIntegrationSettingsViewModel::tokenEdited(const QString &token)
{
    // An edit signal with the validated text changes nothing. Any other text drops the validation,
    // and typing the old text again does not bring it back: the token has to be validated once
    // more.
    if (!m_validatedTokenDigest.isEmpty() && digest(token) == m_validatedTokenDigest)
        return;
    m_validatedTokenDigest.clear();
    setPendingWorkspaceName(std::nullopt);
}

void NotionIntegrationSettingsViewModel::search()
{
    // Failures end up in the picker's error key inside searchDatabases(), so apart from
    // cancellation none arrives here.
    run([this](CancellationToken) -> QCoro::Task<void> {
        auto work = searchDatabases();
        co_await std::move(work);
    });
}

void NotionIntegrationSettingsViewModel::choose(const QString &databaseId)
{
    if (m_isChoosing)
        return;
    // Only a database from the last listing can be chosen; an unknown id is ignored without a
    // signal.
    const auto found = std::find_if(m_pickerDatabases.cbegin(), m_pickerDatabases.cend(),
                                    [&databaseId](const NotionDatabase &d) { return d.id == databaseId; });
    if (found == m_pickerDatabases.cend())
        return;
    // Copied, because a new search may replace the list while this choice is being saved.
    const NotionDatabase database = *found;
    setChoosing(true);
    run([this, database](CancellationToken alive) -> QCoro::Task<void> {
        // Clears the flag on success, failure and cancellation, in the same way as in save().
        const auto done = qScopeGuard([this, alive] {
            if (!alive.isCancelled())
                setChoosing(false);
        });
        auto work = settle(alive, selectDatabase(database));
        co_await std::move(work);
        m_logger.debug(u"Notion database chosen");
        // Not sent when storing failed, because the exception leaves the coroutine before this
        // line.
        Q_EMIT databaseChosen();
    });
}

void NotionIntegrationSettingsViewModel::sheetShown(const QString &sheet)
{
    m_logger.debug(u"Sheet shown: %1", pub(sheet));
}

void NotionIntegrationSettingsViewModel::disconnectNow()
{
    run([this](CancellationToken) -> QCoro::Task<void> {
        auto work = disconnect();
        co_await std::move(work);
    });
}

} // namespace Corvane

#include "moc_NotionIntegrationSettingsViewModel.cpp"
