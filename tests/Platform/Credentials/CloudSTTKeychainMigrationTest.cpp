// The move of legacy settings-file keys into the keychain, from a real
// settings file into the real Secret Service.
#include "Platform/Credentials/CloudSTTKeychainMigration.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Credentials/CredentialsSettings.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::Testing::runTask;
using Corvane::Testing::TestUserDefaults;

namespace {

// The real store, except that writes under one key fail as the keychain would.
class StoreFailingFor final : public KeychainCredentialStore
{
public:
    // The inner store is borrowed and must outlive this object. With an empty optional as the
    // failing key, no write fails, as a key does not compare equal to an empty optional.
    StoreFailingFor(KeychainCredentialStore &inner, std::optional<CredentialKey> failing)
        : m_inner(inner)
        , m_failing(std::move(failing))
    {
    }

    QCoro::Task<void> write(QString value, CredentialKey key) override
    {
        // Recorded before the failure check, so the list holds attempts, including the ones that
        // throw.
        writes.append(key.rawValue);
        if (key == m_failing)
            throw KeychainError::osStatus(-25308);
        auto inner = m_inner.write(std::move(value), std::move(key));
        co_await std::move(inner);
    }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey key) override { return m_inner.retrieve(key); }
    QCoro::Task<void> remove(CredentialKey key) override { return m_inner.remove(key); }
    QCoro::Task<QList<CredentialKey>> keys() override { return m_inner.keys(); }

    QStringList writes;

private:
    // A reference, so what is written through this wrapper can be read back from the keychain
    // directly.
    KeychainCredentialStore &m_inner;
    std::optional<CredentialKey> m_failing;
};

class CloudSTTKeychainMigrationTest : public ::testing::Test
{
protected:
    void SetUp() override { log.clear(); }
    void TearDown() override
    {
        // Removes what the test left in the real Secret Service, where items would otherwise
        // outlast the process.
        for (const CredentialKey &key : runTask(keychain.keys()))
            runTask(keychain.remove(key));
    }

    // Reopens the settings file, as the next launch would.
    std::unique_ptr<UserDefaults> reopened() { return settings.reopened(); }

    TestUserDefaults settings;
    // Bound to the object held by settings, so it has to be declared after it: members are
    // initialised in the order of their declaration.
    UserDefaults &defaults = *settings;
    // A random service name keeps the items of one test apart from those of other tests and runs.
    RealKeychainCredentialStore keychain{QStringLiteral("com.norrik.Corvane.BYOK.test.")
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces)};
    Corvane::Testing::LogCapture log;
};

} // namespace

TEST_F(CloudSTTKeychainMigrationTest, MovesEveryKeyAndRemovesItFromTheSettings)
{
    // Matched to the rows of the migration table by index, so the order must follow the table. The
    // blanks around " el-key " would show up any trimming.
    const QStringList secrets = {QStringLiteral("sk-openai"), QStringLiteral(" el-key "), QStringLiteral("dg-key"),
                                 QStringLiteral("gsk-key"), QStringLiteral("custom-key")};
    for (int i = 0; i < 5; ++i)
        defaults.setValue(CloudSTTKeychainMigration::table()[i].legacyKey, secrets[i]);
    // Puts a different value under one of the target keys, so the test also covers a migration
    // that has to overwrite.
    runTask(keychain.write(QStringLiteral("older keychain value"), CredentialKey::cloudSTTGroq));
    // Saves the legacy values to the file first; the later checks reopen that file.
    ASSERT_TRUE(defaults.sync());

    StoreFailingFor store(keychain, std::nullopt);
    runTask(CloudSTTKeychainMigration(defaults).run(store));

    // The writes are expected in table order, with one attempt per key.
    EXPECT_EQ(store.writes,
              (QStringList{QStringLiteral("cloud-stt.openai"), QStringLiteral("cloud-stt.elevenlabs"),
                           QStringLiteral("cloud-stt.deepgram"), QStringLiteral("cloud-stt.groq"),
                           QStringLiteral("cloud-stt.custom-server")}));
    for (int i = 0; i < 5; ++i) {
        const auto &entry = CloudSTTKeychainMigration::table()[i];
        EXPECT_EQ(runTask(keychain.retrieve(entry.credentialKey)), secrets[i]); // untrimmed, overwriting
        // Reopening shows that the removal reached the file and not just the object in memory.
        EXPECT_FALSE(reopened()->contains(entry.legacyKey));
    }
    // The server's address is no part of the migration, so nothing may appear under its key.
    EXPECT_EQ(runTask(keychain.retrieve(CredentialKey::cloudSTTCustomServerURL)), std::nullopt);
    EXPECT_EQ(log.linesContaining(QStringLiteral("Migrated settings.cloudSTT.")).size(), 5);
    // The log may name the settings that were moved, but not their values.
    for (const QString &secret : secrets)
        EXPECT_TRUE(log.linesContaining(secret).isEmpty()) << secret.toStdString();

    // The next launch finds nothing left to do.
    store.writes.clear();
    runTask(CloudSTTKeychainMigration(defaults).run(store));
    EXPECT_TRUE(store.writes.isEmpty());
}

TEST_F(CloudSTTKeychainMigrationTest, FailedWriteKeepsItsLegacyKeyForTheNextLaunch)
{
    // Builds each value from its own key, so a value filed under the wrong key would be noticed.
    for (const auto &entry : CloudSTTKeychainMigration::table())
        defaults.setValue(entry.legacyKey, QStringLiteral("secret-for-") + entry.credentialKey.rawValue);
    ASSERT_TRUE(defaults.sync());

    StoreFailingFor failing(keychain, CredentialKey::cloudSTTElevenLabs);
    runTask(CloudSTTKeychainMigration(defaults).run(failing));

    auto nextLaunch = reopened();
    for (const auto &entry : CloudSTTKeychainMigration::table()) {
        // A key ends up in exactly one place: the failed one stays in the settings and is absent
        // from the keychain, and the others are the reverse. Keys after the failing one in the
        // table must still be moved.
        const bool failed = entry.credentialKey == CredentialKey::cloudSTTElevenLabs;
        EXPECT_EQ(nextLaunch->contains(entry.legacyKey), failed) << entry.legacyKey.name().toStdString();
        EXPECT_EQ(runTask(keychain.retrieve(entry.credentialKey)).has_value(), !failed);
    }
    const QStringList errors = log.linesContaining(QStringLiteral("Migration write failed"));
    ASSERT_EQ(errors.size(), 1);
    // The error names the setting concerned, while the next check makes sure that its value is
    // left out.
    EXPECT_TRUE(errors.first().contains(CredentialsSettings::legacyElevenLabsScribeAPIKey.name()));
    EXPECT_FALSE(errors.first().contains(QStringLiteral("secret-for-")));

    // Retried at the next launch, with the keychain working again.
    StoreFailingFor working(keychain, std::nullopt);
    runTask(CloudSTTKeychainMigration(*nextLaunch).run(working));
    // The keys moved in the first run are gone from the settings, so this run attempts just the
    // one left behind.
    EXPECT_EQ(working.writes, QStringList{QStringLiteral("cloud-stt.elevenlabs")});
    EXPECT_EQ(runTask(keychain.retrieve(CredentialKey::cloudSTTElevenLabs)),
              QStringLiteral("secret-for-cloud-stt.elevenlabs"));
    EXPECT_FALSE(nextLaunch->contains(CredentialsSettings::legacyElevenLabsScribeAPIKey));
}

TEST_F(CloudSTTKeychainMigrationTest, EmptyOrNonTextLegacyValuesAreLeftAlone)
{
    // Stores the bare number 42 where a text is expected. planted owns the settings, so it has to
    // live as long as the reference taken from it.
    const auto planted = TestUserDefaults::withStored(CredentialsSettings::legacyGroqAPIKey, "42");
    UserDefaults &older = **planted;
    older.setValue(CredentialsSettings::legacyOpenAIWhisperAPIKey, QString());

    StoreFailingFor store(keychain, std::nullopt);
    runTask(CloudSTTKeychainMigration(older).run(store));

    // Such values are skipped without a write, a removal or a log line, so nothing is lost from
    // the settings.
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_TRUE(older.contains(CredentialsSettings::legacyOpenAIWhisperAPIKey));
    EXPECT_TRUE(older.contains(CredentialsSettings::legacyGroqAPIKey));
    EXPECT_TRUE(log.linesContaining(QStringLiteral("CloudSTTKeychainMigration")).isEmpty());
    EXPECT_TRUE(log.linesContaining(QStringLiteral("Migrat")).isEmpty());
}
