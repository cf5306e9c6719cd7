/*
 * Runs the keychain's synchronous calls on a one-thread pool while the calling coroutine waits.
 * Each operation copies what it needs into a lambda and awaits runOn, which carries a result or
 * exception back from the pool thread. A SecretServiceError is then logged and rethrown as a
 * KeychainError with the same code. Values cross as strictly checked UTF-8, so text that would be
 * altered by the conversion ends in an error instead.
 */
#include "Integrations/Credentials/RealKeychainCredentialStore.h"

#include "Integrations/Credentials/KeychainError.h"
#include "Platform/Keychain/SecretServiceKeychain.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>

namespace Corvane {

namespace {

Q_LOGGING_CATEGORY(lcKeychain, "com.norrik.Corvane.RealKeychainCredentialStore")

// Runs fn on the pool's thread and hands its result, or its exception, back
// to the awaiting coroutine.
template <typename F>
QCoro::Task<std::invoke_result_t<F>> runOn(QThreadPool &pool, F fn)
{
    using T = std::invoke_result_t<F>;
    // A void result needs a branch of its own because std::optional<void> does not exist; only the
    // exception pointer travels back.
    if constexpr (std::is_void_v<T>) {
        // Exceptions are caught inside the task because QtConcurrent would deliver one that is not
        // a QException as QUnhandledException, and the handlers for SecretServiceError would no
        // longer match.
        std::exception_ptr error = co_await QtConcurrent::run(&pool, [fn]() -> std::exception_ptr {
            try {
                fn();
                return {};
            } catch (...) {
                return std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
    } else {
        // Exactly one member is set. The optional also keeps two kinds of nothing apart: when
        // retrieve finds no entry, value holds an empty optional, whereas after an exception value
        // itself is empty.
        struct Outcome
        {
            std::optional<T> value;
            std::exception_ptr error;
        };
        Outcome outcome = co_await QtConcurrent::run(&pool, [fn]() -> Outcome {
            try {
                return {fn(), {}};
            } catch (...) {
                return {std::nullopt, std::current_exception()};
            }
        });
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return std::move(*outcome.value);
    }
}

// UTF-8 without lossy conversion: a lone surrogate makes the text unencodable.
std::optional<QByteArray> encodeStrictly(const QString &value)
{
    // Stateless makes an incomplete sequence at the end count as an error instead of being kept
    // for a following call.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // The encoder returns a lazy proxy, and the conversion runs when it is turned into a
    // QByteArray. With auto, hasError would be asked before anything was encoded.
    QByteArray bytes = encoder(value);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

std::optional<QString> decodeStrictly(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The QString type forces the conversion here too, ahead of the hasError test.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

RealKeychainCredentialStore::RealKeychainCredentialStore()
    : RealKeychainCredentialStore(QString(service))
{
}

RealKeychainCredentialStore::RealKeychainCredentialStore(const QString &serviceName)
    : m_keychain(std::make_unique<SecretServiceKeychain>(serviceName))
{
    // One thread runs the operations one at a time in the order they were queued, so a retrieve
    // queued after a write sees its result. The negative expiry keeps that thread alive between
    // calls.
    m_executor.setMaxThreadCount(1);
    m_executor.setExpiryTimeout(-1);
}

RealKeychainCredentialStore::~RealKeychainCredentialStore()
{
    // Queued lambdas hold a raw pointer to the keychain, so they have to finish before m_keychain
    // is destroyed.
    m_executor.waitForDone();
}

QCoro::Task<void> RealKeychainCredentialStore::write(QString value, CredentialKey key)
{
    // Checked before anything is queued: text that cannot be encoded leaves an existing entry
    // untouched.
    const std::optional<QByteArray> bytes = encodeStrictly(value);
    if (!bytes)
        throw KeychainError::encodingFailed();

    // The lambda runs on the pool thread, so it gets the pointer and its own copies of the strings
    // rather than references into this coroutine.
    SecretServiceKeychain *keychain = m_keychain.get();
    const QString account = key.rawValue;
    const QString label = QStringLiteral("Corvane: %1").arg(account);
    try {
        co_await runOn(m_executor, [keychain, account, data = *bytes, label] {
            keychain->store(account, data, label);
        });
    } catch (const SecretServiceError &error) {
        // Names the account and the error, but not the value. The message is recorded here because
        // the KeychainError below takes only the code.
        qCCritical(lcKeychain).noquote() << QStringLiteral("Secret Service store failed for %1: error %2 (%3)")
                                                .arg(account).arg(error.code()).arg(error.message());
        throw KeychainError::osStatus(error.code());
    }
}

QCoro::Task<std::optional<QString>> RealKeychainCredentialStore::retrieve(CredentialKey key)
{
    SecretServiceKeychain *keychain = m_keychain.get();
    const QString account = key.rawValue;
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await runOn(m_executor, [keychain, account] { return keychain->lookup(account); });
    } catch (const SecretServiceError &error) {
        qCCritical(lcKeychain).noquote() << QStringLiteral("Secret Service read failed for %1: error %2 (%3)")
                                                .arg(account).arg(error.code()).arg(error.message());
        throw KeychainError::osStatus(error.code());
    }
    // No entry is an ordinary answer, unlike bytes that are not valid UTF-8, which throw below.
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
    try {
        co_await runOn(m_executor, [keychain, account] { keychain->clear(account); });
    } catch (const SecretServiceError &error) {
        qCCritical(lcKeychain).noquote() << QStringLiteral("Secret Service delete failed for %1: error %2 (%3)")
                                                .arg(account).arg(error.code()).arg(error.message());
        throw KeychainError::osStatus(error.code());
    }
}

QCoro::Task<QList<CredentialKey>> RealKeychainCredentialStore::keys()
{
    SecretServiceKeychain *keychain = m_keychain.get();
    QStringList accounts;
    try {
        accounts = co_await runOn(m_executor, [keychain] { return keychain->accounts(); });
    } catch (const SecretServiceError &error) {
        qCCritical(lcKeychain).noquote() << QStringLiteral("Secret Service enumerate failed: error %1 (%2)")
                                                .arg(error.code()).arg(error.message());
        throw KeychainError::osStatus(error.code());
    }
    QList<CredentialKey> result;
    result.reserve(accounts.size());
    // No account is filtered out, so the list can hold keys the app does not define itself.
    for (const QString &account : std::as_const(accounts))
        result.append(CredentialKey(account));
    co_return result;
}

} // namespace Corvane
