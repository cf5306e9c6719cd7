// Secret environment values in the keychain under their own prefix.

#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychainError.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

// The raw store is read beside the wrapper to pin the stored key itself: " api \n" becomes
// "local-ai-ingest.api". Reading back through the wrapper alone would pass with a different prefix
// too.
TEST(LocalAIIngestKeychainTest, AccountsAreTrimmedAndPrefixed)
{
    FakeKeychainCredentialStore store;
    LocalAIIngestKeychain keychain(store);
    runTask(keychain.write(QStringLiteral("s3cret"), QStringLiteral(" api \n")));
    EXPECT_EQ(runTask(store.retrieve(CredentialKey(QStringLiteral("local-ai-ingest.api")))), QStringLiteral("s3cret"));
    EXPECT_EQ(runTask(keychain.read(QStringLiteral("api"))), QStringLiteral("s3cret"));
    // The padding differs from the one used in the write, so this finds the entry only if remove
    // trims in the same way.
    runTask(keychain.remove(QStringLiteral("api ")));
    EXPECT_EQ(runTask(keychain.read(QStringLiteral("api"))), std::nullopt);
}

TEST(LocalAIIngestKeychainTest, BlankAccountsAreRefusedBeforeTheKeychain)
{
    FakeKeychainCredentialStore store;
    LocalAIIngestKeychain keychain(store);
    LogCapture logs;
    EXPECT_THROW(runTask(keychain.write(QStringLiteral("v"), QStringLiteral(""))), LocalAIIngestKeychainError);
    EXPECT_THROW(runTask(keychain.read(QStringLiteral(" \t"))), LocalAIIngestKeychainError);
    EXPECT_THROW(runTask(keychain.remove(QStringLiteral("\n"))), LocalAIIngestKeychainError);
    // One line for each of the three refused calls, whichever operation it was.
    EXPECT_EQ(logs.linesContaining(QStringLiteral("Refused empty account name")).size(), 3);
    EXPECT_TRUE(runTask(store.keys()).isEmpty());
}

TEST(LocalAIIngestKeychainTest, ListsOnlyItsOwnAccounts)
{
    // Only the first key counts as an account. The second is the bare prefix with no name after
    // it, and the last one carries another prefix.
    FakeKeychainCredentialStore store({{CredentialKey(QStringLiteral("local-ai-ingest.token")), QStringLiteral("a")},
                                       {CredentialKey(QStringLiteral("local-ai-ingest.")), QStringLiteral("b")},
                                       {CredentialKey::translationDeepL, QStringLiteral("c")},
                                       {CredentialKey(QStringLiteral("cloud-llm.x")), QStringLiteral("d")}});
    LocalAIIngestKeychain keychain(store);
    // Accounts come back without the prefix, in the form that read and remove take.
    EXPECT_EQ(runTask(keychain.accounts()), QStringList{QStringLiteral("token")});
}
