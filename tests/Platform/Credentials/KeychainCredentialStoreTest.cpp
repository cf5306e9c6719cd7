// The contract every credential store keeps, proved on the real Secret
// Service (scripts/test.sh starts an unlocked gnome-keyring) and on the
// in-memory store. Each real store files its items under its own service
// name so parallel tests never see each other's keys.
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"

#include "support/KeychainTestService.h"
#include "support/RunTask.h"

#include <QCoroTask>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Corvane;
using Corvane::Testing::runTask;
using Corvane::Testing::uniqueService;

namespace {

// Carries a way to make a store instead of a store itself, so each test starts with a new one and
// the parameter stays copyable.
struct StoreFactory
{
    const char *name;
    std::function<std::unique_ptr<KeychainCredentialStore>()> make;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoreFactory. Failures then show the store's name and not its raw bytes.
void PrintTo(const StoreFactory &factory, std::ostream *os)
{
    *os << factory.name;
}

class CredentialStoreContract : public ::testing::TestWithParam<StoreFactory>
{
protected:
    void SetUp() override { store = GetParam().make(); }
    // Works through the public interface, so the same clean-up serves both stores; for the real
    // one it empties the keyring of the test's items.
    void TearDown() override
    {
        for (const CredentialKey &key : runTask(store->keys()))
            runTask(store->remove(key));
    }

    // These helpers run the asynchronous calls to their end, so the tests read as plain sequential
    // code.
    std::optional<QString> retrieve(const CredentialKey &key) { return runTask(store->retrieve(key)); }
    void write(const QString &value, const CredentialKey &key) { runTask(store->write(value, key)); }
    QList<CredentialKey> keys() { return runTask(store->keys()); }

    std::unique_ptr<KeychainCredentialStore> store;
};

QStringList rawValues(const QList<CredentialKey> &keys)
{
    QStringList raw;
    for (const CredentialKey &key : keys)
        raw.append(key.rawValue);
    // The contract promises no order for keys(), so the names are sorted before they are compared.
    raw.sort();
    return raw;
}

} // namespace

TEST_P(CredentialStoreContract, AbsenceIsNeverAnError)
{
    EXPECT_EQ(retrieve(CredentialKey::cloudSTTOpenAI), std::nullopt);
    // Removing a key that is not there has to succeed, so callers need not look it up first.
    EXPECT_NO_THROW(runTask(store->remove(CredentialKey::cloudSTTOpenAI)));
    EXPECT_TRUE(keys().isEmpty());
}

TEST_P(CredentialStoreContract, ReadsBackWhatWasWrittenVerbatim)
{
    // Values are neither trimmed nor validated; the empty text is a value.
    const QList<QString> values = {
        QStringLiteral("sk-abc123"),
        QStringLiteral("  padded key \n"),
        QString(),
        QStringLiteral("Schlüssel 鍵 🔑"),
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        // Each round writes under the same key, so a value must also fully replace the one before
        // it.
        write(value, CredentialKey::translationDeepL);
        const std::optional<QString> read = retrieve(CredentialKey::translationDeepL);
        // A missing value and a stored empty text are different results, so presence is checked
        // before the contents.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, value);
    }
}

TEST_P(CredentialStoreContract, SecondWriteReplacesTheFirst)
{
    write(QStringLiteral("old"), CredentialKey::notionToken);
    write(QStringLiteral("new"), CredentialKey::notionToken);
    EXPECT_EQ(retrieve(CredentialKey::notionToken), QStringLiteral("new"));
    // Reading never uses a value up.
    EXPECT_EQ(retrieve(CredentialKey::notionToken), QStringLiteral("new"));
    // One key shows that the second write replaced the item and did not add another beside it.
    EXPECT_EQ(keys().size(), 1);
}

TEST_P(CredentialStoreContract, ListsTheKeysOfEveryFeature)
{
    const QUuid provider = QUuid::createUuid();
    // The last entry has blanks around the account name on purpose: they are trimmed from the key,
    // which becomes "local-ai-ingest.work account". This holds for the name alone, as stored
    // values are kept verbatim.
    const QList<CredentialKey> written = {
        CredentialKey::cloudSTTCustomServer,
        CredentialKey::cloudSTTCustomServerURL,
        CredentialKey::cloudLLM(provider),
        CredentialKey::localAIIngest(QStringLiteral("  work account ")),
    };
    for (const CredentialKey &key : written)
        write(QStringLiteral("value of ") + key.rawValue, key);

    // The provider's UUID appears in upper case, though QUuid prints it in lower case. The
    // expected list is already in sorted order, to match rawValues.
    EXPECT_EQ(rawValues(keys()),
              (QStringList{
                  QStringLiteral("cloud-llm.") + provider.toString(QUuid::WithoutBraces).toUpper(),
                  QStringLiteral("cloud-stt.custom-server"),
                  QStringLiteral("cloud-stt.custom-server.url"),
                  QStringLiteral("local-ai-ingest.work account"),
              }));
    // The server's address and its key are separate items.
    EXPECT_EQ(retrieve(CredentialKey::cloudSTTCustomServer), QStringLiteral("value of cloud-stt.custom-server"));
    EXPECT_EQ(retrieve(CredentialKey::cloudSTTCustomServerURL), QStringLiteral("value of cloud-stt.custom-server.url"));

    // One raw value is the beginning of the other, so removal must match the whole name:
    // "cloud-stt.custom-server" goes and "cloud-stt.custom-server.url" stays.
    runTask(store->remove(CredentialKey::cloudSTTCustomServer));
    EXPECT_EQ(retrieve(CredentialKey::cloudSTTCustomServer), std::nullopt);
    EXPECT_TRUE(retrieve(CredentialKey::cloudSTTCustomServerURL).has_value());
}

// Runs each contract test once per store. The last argument makes the test name from the
// parameter's name, so such names may hold only letters, digits and underscores and must differ
// from one another.
INSTANTIATE_TEST_SUITE_P(
    Stores, CredentialStoreContract,
    ::testing::Values(StoreFactory{"SecretService",
                                   [] { return std::make_unique<RealKeychainCredentialStore>(uniqueService()); }},
                      StoreFactory{"InMemory", [] { return std::make_unique<FakeKeychainCredentialStore>(); }}),
    [](const ::testing::TestParamInfo<StoreFactory> &info) { return std::string(info.param.name); });

// Items are found by these texts, so changing one would leave the keys already saved under the old
// text out of reach.
TEST(CredentialKeyTest, FixedRawValues)
{
    const std::pair<CredentialKey, const char *> table[] = {
        {CredentialKey::cloudSTTOpenAI, "cloud-stt.openai"},
        {CredentialKey::cloudSTTElevenLabs, "cloud-stt.elevenlabs"},
        {CredentialKey::cloudSTTDeepgram, "cloud-stt.deepgram"},
        {CredentialKey::cloudSTTGroq, "cloud-stt.groq"},
        {CredentialKey::cloudSTTCustomServer, "cloud-stt.custom-server"},
        {CredentialKey::cloudSTTCustomServerURL, "cloud-stt.custom-server.url"},
        {CredentialKey::translationDeepL, "translation.deepl"},
        {CredentialKey::notionToken, "notion.token"},
    };
    for (const auto &[key, raw] : table)
        EXPECT_EQ(key.rawValue, QLatin1StringView(raw));
    // A key built from text equals the predefined one with the same raw value.
    EXPECT_EQ(CredentialKey(QStringLiteral("notion.token")), CredentialKey::notionToken);
    // Equal keys must have equal hashes, or lookups in a QHash would miss them.
    EXPECT_EQ(qHash(CredentialKey(QStringLiteral("notion.token"))), qHash(CredentialKey::notionToken));
}

TEST(FakeKeychainCredentialStoreTest, StartsWithItsSeed)
{
    // The seed counts as stored from the start: it can be read and is listed by keys() without a
    // write.
    FakeKeychainCredentialStore store({{CredentialKey::cloudSTTGroq, QStringLiteral("gsk")}});
    EXPECT_EQ(runTask(store.retrieve(CredentialKey::cloudSTTGroq)), QStringLiteral("gsk"));
    EXPECT_EQ(runTask(store.keys()), QList<CredentialKey>{CredentialKey::cloudSTTGroq});
}
