// Runs against the session's real Secret Service (scripts/test.sh starts an
// unlocked gnome-keyring); each test files its items under its own service.
#include "Platform/Keychain/SecretServiceKeychain.h"
#include "support/KeychainTestService.h"

#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::Testing::uniqueService;

namespace {

// An independent reader of the same items: libsecret's own command-line tool.
QByteArray secretToolLookup(const QString &service, const QString &account)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("service"), service, QStringLiteral("account"), account});
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

class SecretServiceKeychainTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const QString &account : keychain.accounts())
            keychain.clear(account);
    }

    SecretServiceKeychain keychain{uniqueService()};
};

} // namespace

TEST_F(SecretServiceKeychainTest, StoresReplacesAndClearsOneItemPerAccount)
{
    EXPECT_EQ(keychain.lookup(QStringLiteral("a")), std::nullopt);

    keychain.store(QStringLiteral("a"), "first", QStringLiteral("label"));
    keychain.store(QStringLiteral("a"), "second", QStringLiteral("label"));
    EXPECT_EQ(keychain.lookup(QStringLiteral("a")), QByteArray("second"));
    EXPECT_EQ(keychain.accounts(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(secretToolLookup(keychain.service(), QStringLiteral("a")), QByteArray("second"));

    EXPECT_TRUE(keychain.clear(QStringLiteral("a")));
    EXPECT_FALSE(keychain.clear(QStringLiteral("a")));
    EXPECT_EQ(keychain.lookup(QStringLiteral("a")), std::nullopt);
    EXPECT_TRUE(keychain.accounts().isEmpty());
}

TEST_F(SecretServiceKeychainTest, KeepsArbitraryBytesAndEmptyDataVerbatim)
{
    const QByteArray binary("\x00\xff\xfe\x80 tail", 9);
    keychain.store(QStringLiteral("binary"), binary, QStringLiteral("label"));
    keychain.store(QStringLiteral("empty"), QByteArray(), QStringLiteral("label"));

    EXPECT_EQ(keychain.lookup(QStringLiteral("binary")), binary);
    const std::optional<QByteArray> empty = keychain.lookup(QStringLiteral("empty"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(SecretServiceKeychainTest, ServicesDoNotSeeEachOthersItems)
{
    SecretServiceKeychain other(uniqueService());
    other.store(QStringLiteral("shared-name"), "theirs", QStringLiteral("label"));
    keychain.store(QStringLiteral("shared-name"), "ours", QStringLiteral("label"));

    EXPECT_EQ(keychain.lookup(QStringLiteral("shared-name")), QByteArray("ours"));
    EXPECT_EQ(other.accounts(), QStringList{QStringLiteral("shared-name")});
    other.clear(QStringLiteral("shared-name"));
    EXPECT_EQ(keychain.lookup(QStringLiteral("shared-name")), QByteArray("ours"));
}

TEST(SecretServiceKeychainWithoutService, EveryCallFailsWithAnError)
{
    // Each test runs in its own process, so libsecret has not connected yet.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-test-bus");
    SecretServiceKeychain keychain(uniqueService());

    EXPECT_THROW(keychain.store(QStringLiteral("a"), "value", QStringLiteral("label")), SecretServiceError);
    EXPECT_THROW(keychain.lookup(QStringLiteral("a")), SecretServiceError);
    EXPECT_THROW(keychain.clear(QStringLiteral("a")), SecretServiceError);
    EXPECT_THROW(keychain.accounts(), SecretServiceError);
}
