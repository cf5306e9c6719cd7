/*
 * Checks which provider the router hands out as slots are filled or emptied and as the stored
 * preference and the DeepL key change. Stub providers report just a kind, so the tests recognise
 * the router's choice by comparing kinds. The DeepL slot is driven through a keychain stub: a test
 * writes a key, runs refreshDeepLConfiguration() and looks at the slot again.
 */
#include "Translation/FakeTranslationProvider.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/TranslationSettings.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/KeychainError.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A provider that only names its kind.
class KindProvider final : public TranslationProvider
{
public:
    explicit KindProvider(TranslationProviderKind kind)
        : m_kind(kind)
    {
    }
    TranslationProviderKind kind() const override { return m_kind; }
    QList<TranslationLanguage> supportedTargetLanguages() const override { return {}; }
    QCoro::Task<QString> translate(QString text, std::optional<TranslationLanguage>, TranslationLanguage) override
    {
        co_return text;
    }

private:
    TranslationProviderKind m_kind;
};

// A keychain whose reads end in an error instead of an empty result, which lets a test tell a
// failed lookup from a missing key.
class NotFoundKeychain final : public KeychainCredentialStore
{
public:
    QCoro::Task<void> write(QString, CredentialKey) override { co_return; }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey) override
    {
        throw KeychainError::osStatus(-25300);
        // Not reached, but a co_return in the body is what makes this function a coroutine. The
        // exception is therefore kept in the task and rethrown to whoever awaits it, rather than
        // thrown by the call itself.
        co_return std::nullopt;
    }
    QCoro::Task<void> remove(CredentialKey) override { co_return; }
    QCoro::Task<QList<CredentialKey>> keys() override { co_return {}; }
};

// Turns the chosen provider into its kind, with nullopt for no default, so that a failed
// expectation compares values rather than pointers.
std::optional<TranslationProviderKind> defaultKind(const TranslationProviderRouter &router)
{
    const auto provider = router.defaultProvider();
    return provider ? std::optional(provider->kind()) : std::nullopt;
}

// Builds the factory the router uses when it finds a key. Each call gives a new stub, so filling
// the slot contacts no service.
TranslationProviderRouter::DeepLFactory deepLFactory()
{
    return [] { return std::make_shared<KindProvider>(TranslationProviderKind::deepl); };
}

} // namespace

TEST(TranslationProviderRouterTest, StoredKindWinsWhenFilledElseTheFirstFilledSlot)
{
    TestUserDefaults defaults;
    TranslationProviderRouter router(*defaults, nullptr, deepLFactory());
    // Nothing on this system translates text on the device: production has no default.
    EXPECT_EQ(defaultKind(router), std::nullopt);
    EXPECT_TRUE(router.availableProviderKinds().isEmpty());
    EXPECT_FALSE(router.unavailableReason(TranslationProviderKind::appleLocal).isEmpty());

    // DeepL is put in before Whisper on purpose: the expectations below list Whisper first, which
    // shows that slot order decides and not the order of these calls.
    router.setProvider(TranslationProviderKind::deepl, std::make_shared<KindProvider>(TranslationProviderKind::deepl));
    router.setProvider(TranslationProviderKind::whisperLocal,
                       std::make_shared<KindProvider>(TranslationProviderKind::whisperLocal));
    // The stored default "apple-local" is not available: first filled in slot order.
    EXPECT_EQ(defaultKind(router), TranslationProviderKind::whisperLocal);
    defaults->setValue(TranslationSettings::defaultProviderID, QStringLiteral("deepl"));
    EXPECT_EQ(defaultKind(router), TranslationProviderKind::deepl);
    // The stored id is matched by exact case. "Deepl" names no slot, so the choice drops back to
    // Whisper although DeepL is filled.
    defaults->setValue(TranslationSettings::defaultProviderID, QStringLiteral("Deepl"));
    EXPECT_EQ(defaultKind(router), TranslationProviderKind::whisperLocal);
    EXPECT_EQ(router.availableProviderKinds(),
              QList<TranslationProviderKind>({TranslationProviderKind::whisperLocal, TranslationProviderKind::deepl}));
    EXPECT_TRUE(router.unavailableReason(TranslationProviderKind::deepl).isEmpty());
}

TEST(TranslationProviderRouterTest, OnlyADemoRouterFallsBackToTheDemoProvider)
{
    TestUserDefaults defaults;
    // The fourth argument is what makes this a demo router; the other tests leave it out and get
    // no fallback. No slot is filled here, so the demo provider is both the default and the whole
    // list of available kinds.
    TranslationProviderRouter router(*defaults, nullptr, deepLFactory(), std::make_shared<FakeTranslationProvider>());
    EXPECT_EQ(defaultKind(router), TranslationProviderKind::fake);
    EXPECT_EQ(router.availableProviderKinds(), QList<TranslationProviderKind>({TranslationProviderKind::fake}));
}

TEST(TranslationProviderRouterTest, DeepLSlotFollowsTheStoredKey)
{
    TestUserDefaults defaults;
    auto keychain = std::make_shared<FakeKeychainCredentialStore>();
    TranslationProviderRouter router(*defaults, keychain, deepLFactory());
    // Counts the change signals over the three refreshes below. The check is for at least 3, so a
    // refresh that leaves the slot empty must still announce itself, while extra signals are
    // allowed.
    int changes = 0;
    QObject::connect(&router, &TranslationProviderRouter::providersChanged, [&] { ++changes; });

    runTask(router.refreshDeepLConfiguration());
    EXPECT_EQ(router.provider(TranslationProviderKind::deepl), nullptr);

    runTask(keychain->write(QString(), CredentialKey::translationDeepL));
    runTask(router.refreshDeepLConfiguration());
    EXPECT_EQ(router.provider(TranslationProviderKind::deepl), nullptr) << "an empty key is no key";

    // The key goes in through the same shared store the router holds, but the slot changes on the
    // next refresh, so the refresh has to follow the write.
    runTask(keychain->write(QStringLiteral("k:fx"), CredentialKey::translationDeepL));
    runTask(router.refreshDeepLConfiguration());
    EXPECT_NE(router.provider(TranslationProviderKind::deepl), nullptr);
    EXPECT_GE(changes, 3);

    TranslationProviderRouter failing(*defaults, std::make_shared<NotFoundKeychain>(), deepLFactory());
    // The slot is filled by hand first. Otherwise it would be empty from the start and the last
    // expectation would hold even if the failed refresh did nothing.
    failing.setProvider(TranslationProviderKind::deepl, std::make_shared<KindProvider>(TranslationProviderKind::deepl));
    runTask(failing.refreshDeepLConfiguration());
    EXPECT_EQ(failing.provider(TranslationProviderKind::deepl), nullptr) << "a keychain failure empties the slot";
}
