// Cloud speech provider choice over the real Secret Service (the test
// script's D-Bus session with an unlocked keyring), under a service name of
// the test's own.
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Transcription/Cloud/CloudSTTEngine.h"
#include "Platform/Http/HttpSession.h"
#include "Transcription/Cloud/CustomWhisperServerAdapter.h"
#include "Transcription/Cloud/GroqAdapter.h"
#include "Transcription/Cloud/OpenAIWhisperAdapter.h"
#include "Transcription/Selection/CloudSTTEngineSelector.h"
#include "Transcription/Selection/CloudSTTProvider.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Gives each test a credential store of its own and removes what was stored there at the end.
// Tests put keys in with store() and ask for an engine with select(), which yields null when the
// provider is not configured.
class CloudSTTEngineSelectorTest : public ::testing::Test
{
protected:
    // The random UUID in the service name keeps tests that run at the same time, and entries left
    // by an interrupted run, out of each other's way.
    std::shared_ptr<RealKeychainCredentialStore> keychain = std::make_shared<RealKeychainCredentialStore>(
        QStringLiteral("com.norrik.Corvane.BYOK.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    LogCapture log;

    ~CloudSTTEngineSelectorTest() override
    {
        // An exception leaving a destructor would end the whole process, so a failed clean-up is
        // caught and reported as a test failure. The members are still alive while this body runs,
        // so the store can be used.
        try {
            for (const CredentialKey &key : runTask(keychain->keys()))
                runTask(keychain->remove(key));
        } catch (const std::exception &error) {
            ADD_FAILURE() << "cleaning up the test keychain: " << error.what();
        }
    }

    // The store's write takes the value first and the key second, the reverse of this helper.
    void store(const CredentialKey &key, const QString &value) { runTask(keychain->write(value, key)); }

    std::unique_ptr<TranscriptionEngine> select(CloudSTTProvider provider)
    {
        // Runs the asynchronous selection to its end, for at most 10 seconds, so that tests can
        // treat it as a plain call.
        return runTask(CloudSTTEngineSelector::selectEngine(
                           provider, keychain, std::make_shared<HttpSession>(HttpSession::Configuration{})),
                       10s);
    }
};

} // namespace

TEST(CloudSTTProviderTest, TheProviderTableFillsEachAdapter)
{
    struct Row
    {
        CloudSTTProvider provider;
        const char *providerID;
        const char *modelID;
        // Empty means that no price is known, which is not the same as a price of zero.
        std::optional<double> price;
        const char *account;
    };
    // The order of the rows matters: it is compared with the enum's own list of cases below. A
    // provider added to the enum without a row here, or moved, makes that comparison fail.
    const std::vector<Row> table = {
        {CloudSTTProvider::openAIWhisper, "openai", "openai:whisper-1", 0.006, "cloud-stt.openai"},
        {CloudSTTProvider::elevenLabsScribe, "elevenlabs", "elevenlabs:scribe_v1", 0.005, "cloud-stt.elevenlabs"},
        {CloudSTTProvider::deepgramNova, "deepgram", "deepgram:nova-2", 0.0043, "cloud-stt.deepgram"},
        {CloudSTTProvider::groq, "groq", "groq:whisper-large-v3", 0.0001, "cloud-stt.groq"},
        {CloudSTTProvider::customServer, "custom-server", "custom-server:whisper", std::nullopt,
         "cloud-stt.custom-server.url"},
    };
    std::vector<CloudSTTProvider> listed;
    for (const Row &row : table) {
        SCOPED_TRACE(row.providerID);
        listed.push_back(row.provider);
        const auto adapter = makeAdapter(row.provider);
        EXPECT_EQ(adapter->providerID(), QLatin1String(row.providerID));
        EXPECT_EQ(adapter->modelID(), QLatin1String(row.modelID));
        EXPECT_EQ(adapter->pricePerMinuteUSD(), row.price);
        // For the custom server this is the account that holds the address, not the one for its
        // API key.
        EXPECT_EQ(credentialKey(row.provider).rawValue, QLatin1String(row.account));
    }
    const auto cases = allCases<CloudSTTProvider>();
    EXPECT_EQ(std::vector<CloudSTTProvider>(cases.begin(), cases.end()), listed);

    // Groq speaks the OpenAI format with its own model; the custom-server row
    // is for listing only.
    const auto groq = std::dynamic_pointer_cast<const GroqAdapter>(makeAdapter(CloudSTTProvider::groq));
    // A failed cast gives a null pointer, so the test must stop before using it.
    ASSERT_TRUE(groq);
    // The Groq adapter wraps an inner one that builds the request; the model and the path are what
    // it has to set differently.
    EXPECT_EQ(groq->inner().modelParameter(), QStringLiteral("whisper-large-v3"));
    EXPECT_EQ(groq->inner().endpointURL().path(), QStringLiteral("/openai/v1/audio/transcriptions"));
    const auto custom = std::dynamic_pointer_cast<const CustomWhisperServerAdapter>(
        makeAdapter(CloudSTTProvider::customServer));
    ASSERT_TRUE(custom);
    EXPECT_FALSE(custom->requiresCredential());
    EXPECT_FALSE(custom->requiresPolling());
    EXPECT_EQ(custom->endpointURL().scheme(), QStringLiteral("http"));

    EXPECT_EQ(enumFromRaw<CloudSTTProvider>("groq"), CloudSTTProvider::groq);
    // Raw names are matched with regard to case: a capital first letter is enough to find no
    // provider.
    EXPECT_EQ(enumFromRaw<CloudSTTProvider>("OpenAIWhisper"), std::nullopt);
}

TEST_F(CloudSTTEngineSelectorTest, AHostedServiceIsSelectedOnlyWithAStoredKey)
{
    // Nothing stored, then an empty key: not configured.
    EXPECT_EQ(select(CloudSTTProvider::openAIWhisper), nullptr);
    // Writing an empty value succeeds, so the entry exists from here on. The selector has to look
    // at its content and not just at whether the read found something.
    store(CredentialKey::cloudSTTOpenAI, QString());
    EXPECT_EQ(select(CloudSTTProvider::openAIWhisper), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("No credential for openAIWhisper — selector returns no engine.")));

    // Spaces are a key (the service refuses it later); a stored key gives an
    // engine that knows its account, not the secret.
    for (const QString &key : {QStringLiteral("   "), QStringLiteral("sk-test-123")}) {
        // The second pass overwrites the spaces under the same key with an ordinary one.
        store(CredentialKey::cloudSTTDeepgram, key);
        auto engine = select(CloudSTTProvider::deepgramNova);
        // The selector returns the general engine type. The cast gives null both for a missing
        // engine and for one of another kind, and the assertion below covers the two.
        auto *cloud = dynamic_cast<CloudSTTEngine *>(engine.get());
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(cloud->credentialKey(), CredentialKey::cloudSTTDeepgram);
        EXPECT_EQ(cloud->adapter().providerID(), QStringLiteral("deepgram"));
    }
    // Another provider's key does not count.
    EXPECT_EQ(select(CloudSTTProvider::groq), nullptr);
    // The capture has run since the test began and was not cleared, so this covers storing the key
    // as well as selecting with it.
    EXPECT_FALSE(log.contains(QStringLiteral("sk-test-123")));
}

TEST_F(CloudSTTEngineSelectorTest, TheCustomServerNeedsOnlyAUsableAddress)
{
    struct Case
    {
        QString stored;
        std::optional<QString> endpoint; // none: not configured
    };
    // White space around the address is dropped, and the transcription path is added unless it is
    // already there. So a base with or without a final slash gives one and the same endpoint,
    // "/base" is kept in front of the added path, and a full address is not extended twice. Blank
    // text, text that is no URL and a file address all count as not configured.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:9000", "http://127.0.0.1:9000/v1/audio/transcriptions"},
        {"http://127.0.0.1:9000/", "http://127.0.0.1:9000/v1/audio/transcriptions"},
        {"  https://stt.example.org/v1/audio/transcriptions\n", "https://stt.example.org/v1/audio/transcriptions"},
        {"https://stt.example.org/base", "https://stt.example.org/base/v1/audio/transcriptions"},
        {"   \n\t", std::nullopt},
        {"", std::nullopt},
        {"not a url", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    // No API key is stored: the custom server does not need one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        store(CredentialKey::cloudSTTCustomServerURL, c.stored);
        // Without this, the "not configured" line of one row would satisfy the check of the next.
        log.clear();
        auto engine = select(CloudSTTProvider::customServer);
        if (!c.endpoint) {
            EXPECT_EQ(engine, nullptr);
            EXPECT_TRUE(log.contains(QStringLiteral("No Custom Server URL configured — selector returns no engine.")));
            continue;
        }
        auto *cloud = dynamic_cast<CloudSTTEngine *>(engine.get());
        ASSERT_NE(cloud, nullptr);
        // Casting to a reference throws on a mismatch, which GoogleTest reports as a failure, so
        // no null check is needed.
        const auto &adapter = dynamic_cast<const CustomWhisperServerAdapter &>(cloud->adapter());
        EXPECT_EQ(adapter.endpointURL().toString(), *c.endpoint);
        // The engine carries the account of the optional API key, although none is stored; the
        // address was read from a separate account and is already part of the adapter.
        EXPECT_EQ(cloud->credentialKey(), CredentialKey::cloudSTTCustomServer);
    }
}

TEST(CloudSTTEngineSelectorFailureTest, AKeychainFailureMeansNotConfigured)
{
    LogCapture log;
    // No Secret Service at all (each test runs in its own process, so
    // libsecret has not connected yet).
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-test-bus");
    auto unreachable = std::make_shared<RealKeychainCredentialStore>(
        QStringLiteral("com.norrik.Corvane.BYOK.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // One provider of each kind, because a hosted service fails while its key is fetched and the
    // custom server while its address is, each with its own log line.
    for (CloudSTTProvider provider : {CloudSTTProvider::groq, CloudSTTProvider::customServer}) {
        auto engine = runTask(CloudSTTEngineSelector::selectEngine(
                                  provider, unreachable, std::make_shared<HttpSession>(HttpSession::Configuration{})),
                              30s);
        // The failure must come back as "no engine" and not as an exception out of the selector.
        EXPECT_EQ(engine, nullptr);
    }
    // Only the fixed start of each line is compared, since the error text that follows comes from
    // the failed connection.
    EXPECT_TRUE(log.contains(QStringLiteral("Credential fetch failed for groq: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Custom Server URL fetch failed: ")));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
