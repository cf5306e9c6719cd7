// What only the Secret Service store does: its item layout as another reader
// sees it, data that is not text, failing loudly without a keychain, and an
// end that does not wait for a keyring that never answers.
#include "Platform/AppPaths.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Keychain/SecretServiceKeychain.h"

#include "support/KeychainTestService.h"
#include "support/LogCapture.h"
#include "support/PrivateDBus.h"
#include "support/RunTask.h"

#include <QCoroTask>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::Testing::runTask;
using Corvane::Testing::uniqueService;

namespace {

QByteArray runSecretTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

// A Secret Service that takes every call and answers none, until it is told
// to refuse them all (the ones it holds and every later one).
class SilentKeyring : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QMutexLocker lock(&m_mutex);
        if (m_refusing)
            connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("refused")));
        else
            m_held.append(message);
        return true;
    }

    qsizetype held() const
    {
        QMutexLocker lock(&m_mutex);
        return m_held.size();
    }

    void refuseAll(const QDBusConnection &connection)
    {
        QMutexLocker lock(&m_mutex);
        m_refusing = true;
        for (const QDBusMessage &message : std::as_const(m_held))
            connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("refused")));
        m_held.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<QDBusMessage> m_held;
    bool m_refusing = false;
};

} // namespace

TEST(RealKeychainCredentialStoreTest, ItemIsFiledUnderTheServiceAndAccount)
{
    // The production service name, checked with libsecret's own tool; the key
    // is unique so a user's real item can never be touched.
    const CredentialKey key(QStringLiteral("test.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    RealKeychainCredentialStore store;
    runTask(store.write(QStringLiteral("sk-layout"), key));

    EXPECT_EQ(runSecretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                             QStringLiteral("com.norrik.Corvane.BYOK"), QStringLiteral("account"), key.rawValue}),
              QByteArray("sk-layout"));
    EXPECT_TRUE(runTask(store.keys()).contains(key));

    runTask(store.remove(key));
    EXPECT_TRUE(runSecretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                               QStringLiteral("com.norrik.Corvane.BYOK"), QStringLiteral("account"), key.rawValue})
                    .isEmpty());
}

TEST(RealKeychainCredentialStoreTest, DataThatIsNotUtf8IsReportedAndLeftAlone)
{
    const QString service = uniqueService();
    SecretServiceKeychain raw(service);
    const QByteArray notText("\xff\xfe key", 6);
    raw.store(QStringLiteral("cloud-stt.groq"), notText, QStringLiteral("written elsewhere"));

    RealKeychainCredentialStore store(service);
    try {
        runTask(store.retrieve(CredentialKey::cloudSTTGroq));
        FAIL() << "expected invalidStoredData";
    } catch (const KeychainError &error) {
        EXPECT_EQ(error, KeychainError::invalidStoredData());
    }
    EXPECT_EQ(runTask(store.keys()), QList<CredentialKey>{CredentialKey::cloudSTTGroq});
    EXPECT_EQ(raw.lookup(QStringLiteral("cloud-stt.groq")), notText);

    // A later write repairs the item.
    runTask(store.write(QStringLiteral("gsk-new"), CredentialKey::cloudSTTGroq));
    EXPECT_EQ(runTask(store.retrieve(CredentialKey::cloudSTTGroq)), QStringLiteral("gsk-new"));
    runTask(store.remove(CredentialKey::cloudSTTGroq));
}

TEST(RealKeychainCredentialStoreTest, TextThatCannotBeEncodedIsRefusedBeforeTheKeychain)
{
    const QString service = uniqueService();
    RealKeychainCredentialStore store(service);
    runTask(store.write(QStringLiteral("kept"), CredentialKey::notionToken));

    const QString loneSurrogate = QStringLiteral("key") + QChar(0xD800);
    try {
        runTask(store.write(loneSurrogate, CredentialKey::notionToken));
        FAIL() << "expected encodingFailed";
    } catch (const KeychainError &error) {
        EXPECT_EQ(error, KeychainError::encodingFailed());
    }
    EXPECT_EQ(runTask(store.retrieve(CredentialKey::notionToken)), QStringLiteral("kept"));
    runTask(store.remove(CredentialKey::notionToken));
}

TEST(RealKeychainCredentialStoreTest, WithoutSecretServiceEveryCallFailsAndNothingIsKeptElsewhere)
{
    // Each test runs in its own process, so libsecret has not connected yet.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-test-bus");
    const QString secret = QStringLiteral("sk-never-in-a-log-or-file");
    RealKeychainCredentialStore store(uniqueService());

    std::optional<Corvane::Testing::LogCapture> log;
    log.emplace();
    const auto expectStatusError = [](auto &&task) {
        try {
            runTask(std::move(task));
            ADD_FAILURE() << "expected osStatus";
        } catch (const KeychainError &error) {
            EXPECT_EQ(error.errorCase(), KeychainError::Case::osStatus);
        }
    };
    expectStatusError(store.write(secret, CredentialKey::cloudSTTOpenAI));
    expectStatusError(store.retrieve(CredentialKey::cloudSTTOpenAI));
    expectStatusError(store.remove(CredentialKey::cloudSTTOpenAI));
    expectStatusError(store.keys());
    const QStringList capturedLog = log->lines();
    log.reset();

    ASSERT_EQ(capturedLog.size(), 4);
    EXPECT_TRUE(capturedLog.first().contains(QStringLiteral("cloud-stt.openai")));
    for (const QString &line : std::as_const(capturedLog))
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();

    for (const QString &root : {AppPaths::configHome(), AppPaths::dataHome(), AppPaths::cacheHome()}) {
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << file.fileName().toStdString();
        }
    }
}

TEST(RealKeychainCredentialStoreTest, NoSessionBusAtAllIsAFailureWithANonZeroStatus)
{
    // Each test runs in its own process, so libsecret has not connected yet.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    RealKeychainCredentialStore store(uniqueService());
    try {
        runTask(store.retrieve(CredentialKey::notionToken));
        FAIL() << "expected osStatus";
    } catch (const KeychainError &error) {
        EXPECT_EQ(error.errorCase(), KeychainError::Case::osStatus);
        EXPECT_NE(error.status(), 0);
    }
}

// The store's end (at quit) gives a write that the keyring holds a moment,
// then goes without it and says so; the write fails later on its own thread,
// and its caller still hears that.
TEST(RealKeychainCredentialStoreTest, ItsEndDoesNotWaitForAKeyringThatNeverAnswers)
{
    QString reason;
    const auto bus = Corvane::Testing::PrivateDBus::start(&reason);
    if (!bus)
        GTEST_SKIP() << reason.toStdString();
    QDBusConnection keyringConnection = bus->connect(QStringLiteral("keyring"));
    SilentKeyring keyring;
    ASSERT_TRUE(keyringConnection.registerVirtualObject(QStringLiteral("/"), &keyring, QDBusConnection::SubPath));
    ASSERT_TRUE(keyringConnection.registerService(QStringLiteral("org.freedesktop.secrets")));
    // Each test runs in its own process, so libsecret has not connected yet.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());

    const QString secret = QStringLiteral("sk-held-by-a-silent-keyring");
    Corvane::Testing::LogCapture log(Corvane::Testing::LogCapture::Reveal::everything);
    std::optional<QCoro::Task<void>> writing;
    {
        RealKeychainCredentialStore store(uniqueService());
        writing.emplace(store.write(secret, CredentialKey::cloudSTTOpenAI));
        ASSERT_TRUE(Corvane::Testing::waitUntil([&] { return keyring.held() > 0; }, std::chrono::seconds(30)));
    }
    // The store has ended while the keyring still holds the call.
    EXPECT_GT(keyring.held(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("write of cloud-stt.openai had not finished")))
        << log.lines().join(u'\n').toStdString();

    keyring.refuseAll(keyringConnection);
    try {
        runTask(std::move(*writing), std::chrono::seconds(60));
        ADD_FAILURE() << "expected osStatus";
    } catch (const KeychainError &error) {
        EXPECT_EQ(error.errorCase(), KeychainError::Case::osStatus);
    }
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}
