/*
 * Keeps secrets in the Secret Service through blocking calls made on one worker thread. Each
 * operation packs its keychain call into a job, run() hands the job to the single-thread pool, and
 * the coroutine awaits the result and turns a SecretServiceError into a KeychainError. Jobs share
 * ownership of the keychain and of the list of open changes, so they can outlast the store. The
 * destructor waits a limited time and then logs the changes still open.
 */
#include "Platform/Credentials/RealKeychainCredentialStore.h"

#include "Platform/Credentials/KeychainError.h"
#include "Platform/Keychain/SecretServiceKeychain.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Worker.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <mutex>

namespace Corvane {

namespace {

const Logger &realKeychainCredentialStoreLog()
{
    static const Logger logger = Logger::make(QStringLiteral("RealKeychainCredentialStore"));
    return logger;
}

// UTF-8 without lossy conversion: a lone surrogate makes the text unencodable.
std::optional<QByteArray> encodeStrictly(const QString &value)
{
    // Stateless makes an incomplete sequence at the end an error; otherwise the encoder would hold
    // back a trailing lone surrogate and wait for more input.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // The call returns a lazy proxy, and the conversion happens on assignment to QByteArray. With
    // `auto` here, hasError() would be asked before anything was encoded.
    QByteArray bytes = encoder(value);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

std::optional<QString> decodeStrictly(const QByteArray &bytes)
{
    // Strict in the same way as the encoder: bytes cut off in the middle of a character count as
    // an error.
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
    // Code 2 becomes osStatus(2), and code 0 becomes osStatus(-1).
    return KeychainError::osStatus(error.code() == 0 ? -1 : error.code());
}

} // namespace

// The changes handed to the store's thread and not yet over, by what they do
// ("write of cloud-stt.openai"): what the store's end reports when it goes
// without them.
class RealKeychainCredentialStore::Calls
{
public:
    void add(const QString &what)
    {
        // The list is shared by the calling thread, which adds, the worker, which removes, and the
        // destructor, which reads it.
        std::lock_guard lock(m_mutex);
        m_open.append(what);
    }
    void remove(const QString &what)
    {
        std::lock_guard lock(m_mutex);
        // Takes out a single entry, so with two writes of the same key open, the end of the first
        // leaves the second listed.
        m_open.removeOne(what);
    }
    QStringList open() const
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy, so the caller can log from it without holding the lock.
        return m_open;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_open;
};

// Runs the job on the store's thread and gives back the task to await. `change` describes a write
// or removal; reads pass an empty text and are not tracked.
template<typename Job>
auto RealKeychainCredentialStore::run(QString change, Job job)
{
    // Listed before the job is queued, so a change still waiting for its turn is reported too.
    if (!change.isEmpty())
        m_calls->add(change);
    // Captures the shared list rather than `this`, because the job may run after the store is
    // gone.
    return runOnWorker(
        [calls = m_calls, change = std::move(change), job = std::move(job)] {
            // Its destructor takes the change off the list whether the job returns or throws.
            struct Over
            {
                Calls &calls;
                const QString &change;
                ~Over()
                {
                    if (!change.isEmpty())
                        calls.remove(change);
                }
            } over{*calls, change};
            return job();
        },
        m_executor.get());
}

RealKeychainCredentialStore::RealKeychainCredentialStore()
    : RealKeychainCredentialStore(QString(service))
{
}

RealKeychainCredentialStore::RealKeychainCredentialStore(const QString &serviceName)
    : m_keychain(std::make_shared<SecretServiceKeychain>(serviceName))
    , m_calls(std::make_shared<Calls>())
    , m_executor(std::make_unique<QThreadPool>())
{
    // A single thread runs one job at a time, which keeps the calls from overlapping.
    m_executor->setMaxThreadCount(1);
    // A negative timeout keeps the thread alive when idle, so later calls run on the same one.
    m_executor->setExpiryTimeout(-1);
}

RealKeychainCredentialStore::~RealKeychainCredentialStore()
{
    // True means that every job has finished within the grace period, and the pool can then be
    // destroyed without a wait.
    if (m_executor->waitForDone(int(endGrace.count())))
        return;
    // Lists writes and removals only; unfinished reads lose no data and are covered by the notice
    // below.
    for (const QString &change : m_calls->open())
        realKeychainCredentialStoreLog().error(
            u"The keychain's %1 had not finished %2 ms into the store's end; it may not have happened", pub(change),
            pub(qint64(endGrace.count())));
    realKeychainCredentialStoreLog().notice(
        u"The store ends without waiting for its keychain calls still queued or running");
    // Its thread finishes the calls (they hold the keychain) or is ended with
    // the process; the pool's own end would wait for them.
    static_cast<void>(m_executor.release());
}

QCoro::Task<void> RealKeychainCredentialStore::write(QString value, CredentialKey key)
{
    // Encoded before anything is queued, so a text that cannot be encoded never reaches the
    // keychain and the previous value stays.
    const std::optional<QByteArray> bytes = encodeStrictly(value);
    if (!bytes)
        throw KeychainError::encodingFailed();

    const QString account = key.rawValue;
    const QString label = QStringLiteral("Corvane: %1").arg(account);
    // The job owns copies of all it needs, including a share of the keychain. After the wait the
    // coroutine likewise uses only its own locals, not the store's members.
    auto job = [keychain = m_keychain, account, data = *bytes, label] { keychain->store(account, data, label); };
    auto task = run(QStringLiteral("write of ") + account, std::move(job));
    try {
        co_await std::move(task);
    } catch (const SecretServiceError &error) {
        realKeychainCredentialStoreLog().error(u"Secret Service store failed for %1: error %2 (%3)", pub(account),
                                               error.code(), pub(error.message()));
        throw failure(error);
    }
}

QCoro::Task<std::optional<QString>> RealKeychainCredentialStore::retrieve(CredentialKey key)
{
    const QString account = key.rawValue;
    auto job = [keychain = m_keychain, account] { return keychain->lookup(account); };
    auto task = run(QString(), std::move(job));
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await std::move(task);
    } catch (const SecretServiceError &error) {
        realKeychainCredentialStoreLog().error(u"Secret Service read failed for %1: error %2 (%3)", pub(account),
                                               error.code(), pub(error.message()));
        throw failure(error);
    }
    // Absence is settled before decoding, so an item with empty data gives an empty text rather
    // than nothing.
    if (!bytes)
        co_return std::nullopt;
    std::optional<QString> text = decodeStrictly(*bytes);
    if (!text)
        throw KeychainError::invalidStoredData();
    co_return text;
}

QCoro::Task<void> RealKeychainCredentialStore::remove(CredentialKey key)
{
    const QString account = key.rawValue;
    auto job = [keychain = m_keychain, account] { keychain->clear(account); };
    // A removal is tracked like a write, for example as "removal of notion.token".
    auto task = run(QStringLiteral("removal of ") + account, std::move(job));
    try {
        co_await std::move(task);
    } catch (const SecretServiceError &error) {
        realKeychainCredentialStoreLog().error(u"Secret Service delete failed for %1: error %2 (%3)", pub(account),
                                               error.code(), pub(error.message()));
        throw failure(error);
    }
}

QCoro::Task<QList<CredentialKey>> RealKeychainCredentialStore::keys()
{
    auto job = [keychain = m_keychain] { return keychain->accounts(); };
    auto task = run(QString(), std::move(job));
    QStringList accounts;
    try {
        accounts = co_await std::move(task);
    } catch (const SecretServiceError &error) {
        realKeychainCredentialStoreLog().error(u"Secret Service enumerate failed: error %1 (%2)", error.code(),
                                               pub(error.message()));
        throw failure(error);
    }
    // Account names become raw values unchanged and unfiltered, in the order the keychain gave
    // them.
    QList<CredentialKey> result;
    result.reserve(accounts.size());
    for (const QString &account : std::as_const(accounts))
        result.append(CredentialKey(account));
    co_return result;
}

} // namespace Corvane
