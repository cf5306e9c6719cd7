#include "Platform/Credentials/RealKeychainCredentialStore.h"

#include "Platform/Credentials/KeychainError.h"
#include "Platform/Keychain/SecretServiceKeychain.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Worker.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("RealKeychainCredentialStore"));
    return logger;
}

// UTF-8 without lossy conversion: a lone surrogate makes the text unencodable.
std::optional<QByteArray> encodeStrictly(const QString &value)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(value);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

std::optional<QString> decodeStrictly(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The keychain error for a Secret Service failure: its error code, except
// that a failure never carries 0, the code callers read as success (libsecret
// reports "no session bus at all" with the generic code 0).
KeychainError failure(const SecretServiceError &error)
{
    return KeychainError::osStatus(error.code() == 0 ? -1 : error.code());
}

} // namespace

RealKeychainCredentialStore::RealKeychainCredentialStore()
    : RealKeychainCredentialStore(QString(service))
{
}

RealKeychainCredentialStore::RealKeychainCredentialStore(const QString &serviceName)
    : m_keychain(std::make_unique<SecretServiceKeychain>(serviceName))
{
    m_executor.setMaxThreadCount(1);
    m_executor.setExpiryTimeout(-1);
}

RealKeychainCredentialStore::~RealKeychainCredentialStore()
{
    m_executor.waitForDone();
}

QCoro::Task<void> RealKeychainCredentialStore::write(QString value, CredentialKey key)
{
    const std::optional<QByteArray> bytes = encodeStrictly(value);
    if (!bytes)
        throw KeychainError::encodingFailed();

    SecretServiceKeychain *keychain = m_keychain.get();
    const QString account = key.rawValue;
    const QString label = QStringLiteral("Corvane: %1").arg(account);
    auto job = [keychain, account, data = *bytes, label] { keychain->store(account, data, label); };
    auto task = runOnWorker(std::move(job), &m_executor);
    try {
        co_await std::move(task);
    } catch (const SecretServiceError &error) {
        log().error(u"Secret Service store failed for %1: error %2 (%3)", pub(account), error.code(),
                    pub(error.message()));
        throw failure(error);
    }
}

QCoro::Task<std::optional<QString>> RealKeychainCredentialStore::retrieve(CredentialKey key)
{
    SecretServiceKeychain *keychain = m_keychain.get();
    const QString account = key.rawValue;
    auto job = [keychain, account] { return keychain->lookup(account); };
    auto task = runOnWorker(std::move(job), &m_executor);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await std::move(task);
    } catch (const SecretServiceError &error) {
        log().error(u"Secret Service read failed for %1: error %2 (%3)", pub(account), error.code(),
                    pub(error.message()));
        throw failure(error);
    }
    if (!bytes)
        co_return std::nullopt;
    std::optional<QString> text = decodeStrictly(*bytes);
    if (!text)
        throw KeychainError::invalidStoredData();
    co_return text;
}

QCoro::Task<void> RealKeychainCredentialStore::remove(CredentialKey key)
{
    SecretServiceKeychain *keychain = m_keychain.get();
    const QString account = key.rawValue;
    auto job = [keychain, account] { keychain->clear(account); };
    auto task = runOnWorker(std::move(job), &m_executor);
    try {
        co_await std::move(task);
    } catch (const SecretServiceError &error) {
        log().error(u"Secret Service delete failed for %1: error %2 (%3)", pub(account), error.code(),
                    pub(error.message()));
        throw failure(error);
    }
}

QCoro::Task<QList<CredentialKey>> RealKeychainCredentialStore::keys()
{
    SecretServiceKeychain *keychain = m_keychain.get();
    auto job = [keychain] { return keychain->accounts(); };
    auto task = runOnWorker(std::move(job), &m_executor);
    QStringList accounts;
    try {
        accounts = co_await std::move(task);
    } catch (const SecretServiceError &error) {
        log().error(u"Secret Service enumerate failed: error %1 (%2)", error.code(), pub(error.message()));
        throw failure(error);
    }
    QList<CredentialKey> result;
    result.reserve(accounts.size());
    for (const QString &account : std::as_const(accounts))
        result.append(CredentialKey(account));
    co_return result;
}

} // namespace Corvane
