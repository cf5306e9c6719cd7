/*
 * Runs the DeepL provider over HTTP against two local stubs, one for the free-plan host and one
 * for the paid host. The fixture writes both stub addresses into the user defaults before a
 * provider is built, and the key in the fake keychain then decides which stub is asked. The tests
 * look at the requests the stubs recorded, at the translations returned and at the usage the
 * provider keeps. Failures pass through translateError, which turns the thrown error into a value
 * that can be compared.
 */
#include "Translation/DeepLTranslationProvider.h"
#include "Translation/TranslationError.h"
#include "Translation/TranslationSettings.h"
#include "support/DeepLStub.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Http/HttpSession.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TranslationLanguages.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {


// A keychain whose reads fail. It counts them, so a test can show that a call did not touch the
// keychain at all.
class FailingKeychain final : public KeychainCredentialStore
{
public:
    int reads = 0;
    QCoro::Task<void> write(QString, CredentialKey) override { co_return; }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey) override
    {
        ++reads;
        throw KeychainError::osStatus(-25293);
        // Not reached, but it makes this function a coroutine. The exception is therefore kept in
        // the task and rethrown to whoever awaits it, instead of leaving the call itself.
        co_return std::nullopt;
    }
    QCoro::Task<void> remove(CredentialKey) override { co_return; }
    QCoro::Task<QList<CredentialKey>> keys() override { co_return {}; }
};

// A provider over two stubs: the free-plan host and the paid one.
class DeepLFixture : public ::testing::Test
{
protected:
    DeepLFixture()
    {
        defaults->setValue(TranslationSettings::deepLFreeBaseURL, freeHost.origin());
        defaults->setValue(TranslationSettings::deepLProBaseURL, proHost.origin());
    }

    // Without a key the storage gets no entry at all, which is a different case from an entry that
    // holds an empty key.
    std::unique_ptr<DeepLTranslationProvider> provider(const std::optional<QString> &key)
    {
        FakeKeychainCredentialStore::Storage storage;
        if (key)
            storage[CredentialKey::translationDeepL] = *key;
        keychain = std::make_shared<FakeKeychainCredentialStore>(storage);
        return providerOver(keychain);
    }
    // Takes any credential store, so a test can pass in one that fails.
    std::unique_ptr<DeepLTranslationProvider> providerOver(std::shared_ptr<KeychainCredentialStore> store)
    {
        return std::make_unique<DeepLTranslationProvider>(std::move(store), CredentialKey::translationDeepL, session,
                                                          *defaults);
    }

    // Only a TranslationError is caught, so an exception of another type escapes and fails the
    // test. If the call succeeds, the failure is recorded without stopping and a placeholder error
    // is returned, because a function with a return value cannot use the fatal assertions.
    TranslationError translateError(DeepLTranslationProvider &deepL, QStringList texts,
                                    const TranslationLanguage &target = kFrench)
    {
        try {
            runTask(deepL.translateBatch(texts, kGerman, target));
        } catch (const TranslationError &error) {
            return error;
        }
        ADD_FAILURE() << "expected a translation error";
        return TranslationError::providerUnavailable({});
    }

    // Providers are given a reference to these defaults, so they have to be gone before the
    // fixture is. Tests hold them in local variables, which end first.
    TestUserDefaults defaults;
    DeepLStub freeHost;
    DeepLStub proHost;
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{});
    std::shared_ptr<FakeKeychainCredentialStore> keychain;
};

} // namespace

TEST_F(DeepLFixture, SendsTheDocumentedRequestToTheFreeHostForFreeKeys)
{
    auto deepL = provider(QStringLiteral("0123-abcd:fx"));
    // The stub answers with the target code, a colon and a space before the text. The two spaces
    // after the colon are thus one from the stub and one from the input, which shows that outer
    // blanks are not trimmed.
    EXPECT_EQ(runTask(deepL->translate(QStringLiteral(" Hallo Welt "), kGerman, kEnglish)),
              QStringLiteral("EN-US:  Hallo Welt "));

    ASSERT_EQ(freeHost.translateRequests().size(), 1);
    EXPECT_EQ(proHost.server.requestCount(), 0);
    const RecordedRequest request = freeHost.translateRequests().front();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.target, QByteArray("/v2/translate"));
    EXPECT_EQ(request.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(request.header("authorization"), QByteArray("DeepL-Auth-Key 0123-abcd:fx"));
    // Compared as bytes, so the order of the JSON keys is fixed too.
    EXPECT_EQ(request.body, QByteArray(R"({"text":[" Hallo Welt "],"target_lang":"EN-US","source_lang":"DE"})"));

    // The usage comes from the usage endpoint, asked with the same key.
    ASSERT_EQ(freeHost.usageRequests().size(), 1);
    EXPECT_EQ(freeHost.usageRequests().front().header("authorization"), QByteArray("DeepL-Auth-Key 0123-abcd:fx"));
    const auto usage = deepL->liveUsage();
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->used, 180118);
    EXPECT_EQ(usage->limit, 500000);
    EXPECT_EQ(usage->subscriptionType, DeepLUsage::SubscriptionType::free);
    // The usage is also written to the defaults, and reading it back has to give the same value as
    // the live one.
    EXPECT_EQ(DeepLUsage::fromStoredJson(defaults->value(TranslationSettings::deepLUsage)), usage);
}

TEST_F(DeepLFixture, PaidHostUnlessTheKeyEndsInLowerCaseFx)
{
    // The ending is compared exactly: upper-case FX and a trailing space both lead to the paid
    // host.
    const struct
    {
        const char *key;
        bool free;
    } cases[] = {{"k:fx", true}, {"k:FX", false}, {"k", false}, {"k:fx ", false}};
    for (const auto &c : cases) {
        auto deepL = provider(QString::fromLatin1(c.key));
        // The stubs keep counting across the rows, so each row compares against the counts taken
        // just before its call.
        const int freeBefore = freeHost.server.requestCount();
        const int proBefore = proHost.server.requestCount();
        runTask(deepL->translate(QStringLiteral("x"), std::nullopt, kFrench));
        EXPECT_EQ(freeHost.server.requestCount() > freeBefore, c.free) << c.key;
        EXPECT_EQ(proHost.server.requestCount() > proBefore, !c.free) << c.key;
    }
    // Without a source (or one the catalog lacks) the service detects it.
    const auto body = proHost.translateRequests().back().json();
    // The last row went to the paid host, so the newest request there is the one sent with no
    // source language.
    EXPECT_FALSE(body.contains("source_lang"));
    EXPECT_EQ(body.at("target_lang"), "FR");
}

TEST_F(DeepLFixture, BatchesAreSplitToTheServiceLimitsAndKeepTheirOrder)
{
    auto deepL = provider(QStringLiteral("k:fx"));
    QStringList texts;
    for (int i = 0; i < 120; ++i)
        texts.append(QStringLiteral("line %1").arg(i));
    const QStringList out = runTask(deepL->translateBatch(texts, kGerman, kFrench));

    const auto requests = freeHost.translateRequests();
    // 120 texts at no more than 50 per request make 50, 50 and 20.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].json().at("text").size(), 50u);
    EXPECT_EQ(requests[1].json().at("text").size(), 50u);
    EXPECT_EQ(requests[2].json().at("text").size(), 20u);
    ASSERT_EQ(out.size(), 120);
    EXPECT_EQ(out[0], QStringLiteral("FR: line 0"));
    EXPECT_EQ(out[119], QStringLiteral("FR: line 119"));
    EXPECT_EQ(freeHost.usageRequests().size(), 1) << "one usage refresh per call";

    // Three texts of 70 KiB: no two fit one 128 KiB body.
    const QStringList large(3, QString(70 * 1024, QLatin1Char('a')));
    runTask(deepL->translateBatch(large, kGerman, kFrench));
    // The stub still holds the three requests of the first batch, hence 3 + 3.
    EXPECT_EQ(freeHost.translateRequests().size(), 3 + 3);
    for (const auto &request : freeHost.translateRequests())
        EXPECT_LE(request.body.size(), 128 * 1024);

    // One text that cannot fit any request is refused before anything is sent.
    const int before = freeHost.server.requestCount();
    const auto error = translateError(*deepL, {QString(129 * 1024, QLatin1Char('a'))});
    EXPECT_EQ(error.payload(), QStringLiteral("DeepL: a text is longer than one request may carry (128 KiB)."));
    EXPECT_EQ(freeHost.server.requestCount(), before);
}

TEST_F(DeepLFixture, EveryTextNeedsExactlyOneTranslation)
{
    auto deepL = provider(QStringLiteral("k:fx"));
    // Three texts are answered with two translations, then with four. Both are refused, since
    // results are matched to texts by position.
    for (const int delta : {-1, 1}) {
        freeHost.answerCountDelta = delta;
        const auto error = translateError(*deepL, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        EXPECT_EQ(error.payload(), QStringLiteral("DeepL returned %1 translations for 3 texts.").arg(3 + delta));
    }
}

TEST_F(DeepLFixture, ServiceFailuresAndTheirTexts)
{
    auto deepL = provider(QStringLiteral("k:fx"));
    // One successful call first, so there is a usage value that the failing call could wrongly
    // change.
    runTask(deepL->translate(QStringLiteral("first"), kGerman, kFrench));
    const auto usageBefore = deepL->liveUsage();

    // The capture is asked to reveal everything, so masking cannot be the reason why the key is
    // absent from the log.
    LogCapture logs(LogCapture::Reveal::everything);
    freeHost.translateStatus = 456;
    freeHost.translateBody = R"({"message":"Quota exceeded"})";
    // The error carries the status only; the service's own message goes to the log.
    EXPECT_EQ(translateError(*deepL, {QStringLiteral("x")}).payload(), QStringLiteral("DeepL HTTP 456"));
    EXPECT_EQ(deepL->liveUsage(), usageBefore) << "a failed call keeps the usage";
    EXPECT_TRUE(logs.contains(QStringLiteral("DeepL HTTP 456: {\"message\":\"Quota exceeded\"}")));
    EXPECT_FALSE(logs.contains(QStringLiteral("k:fx"))) << "the key never reaches the log";

    // A 200 without "translations": the usage is still applied, from the
    // answer's headers when the usage endpoint has nothing.
    freeHost.translateStatus = 200;
    freeHost.translateBody = R"({"message":"ok"})";
    // Stays off for the steps below, which is why the later call has to take its usage from the
    // headers.
    freeHost.usageEndpointWorks = false;
    EXPECT_EQ(translateError(*deepL, {QStringLiteral("x")}).payload(), QStringLiteral("DeepL: invalid response shape"));

    // Puts the stub back to its normal answers, so the next call succeeds although translateBody
    // is still set.
    freeHost.translateStatus = 0;
    freeHost.headerCount = "4321";
    runTask(deepL->translate(QStringLiteral("again"), kGerman, kFrench));
    ASSERT_TRUE(deepL->liveUsage());
    EXPECT_EQ(deepL->liveUsage()->used, 4321) << "the header parse is the fallback";

    freeHost.server.route("POST", QStringLiteral("/v2/translate"), HttpReply::drop());
    // The rest of the text depends on the network layer, so just the prefix is checked.
    EXPECT_TRUE(
        translateError(*deepL, {QStringLiteral("x")}).payload().startsWith(QStringLiteral("DeepL request failed: ")));
}

TEST_F(DeepLFixture, KeyAndLanguageChecksComeBeforeAnyRequest)
{
    // An unknown target is refused even without a key.
    auto noKey = provider(std::nullopt);
    // Hindi has no DeepL code. With the key missing as well, the error names the language, so the
    // language is checked first.
    EXPECT_EQ(translateError(*noKey, {QStringLiteral("x")}, {QStringLiteral("hi"), QStringLiteral("Hindi")}),
              TranslationError::unsupportedLanguage(QStringLiteral("hi")));
    EXPECT_EQ(translateError(*noKey, {QStringLiteral("x")}).payload(), QStringLiteral("DeepL: no key configured"));
    auto emptyKey = provider(QString());
    EXPECT_EQ(translateError(*emptyKey, {QStringLiteral("x")}).payload(), QStringLiteral("DeepL: no key configured"));
    // The key is sent in the authorization header, where a line break would begin another header
    // line. It is refused instead of being sent.
    auto brokenKey = provider(QStringLiteral("k:fx\r\nX-Other: 1"));
    EXPECT_EQ(translateError(*brokenKey, {QStringLiteral("x")}).payload(),
              QStringLiteral("DeepL: the stored key contains line breaks or control characters"));

    auto failing = std::make_shared<FailingKeychain>();
    // The keychain's own exception has to arrive as a TranslationError, because translateError
    // catches nothing else.
    auto locked = providerOver(failing);
    EXPECT_TRUE(
        translateError(*locked, {QStringLiteral("x")}).payload().startsWith(QStringLiteral("DeepL keychain error: ")));
    // Blank input asks nobody, not even the keychain.
    const int reads = failing->reads;
    EXPECT_EQ(runTask(locked->translate(QStringLiteral(" \n\t"), kGerman, kFrench)), QString());
    EXPECT_EQ(runTask(locked->translateBatch({}, kGerman, kFrench)), QStringList());
    EXPECT_EQ(failing->reads, reads);

    // Set last, because the free-plan address is no longer usable for this fixture afterwards.
    defaults->setValue(TranslationSettings::deepLFreeBaseURL, QStringLiteral("not a url"));
    auto badOrigin = provider(QStringLiteral("k:fx"));
    EXPECT_EQ(translateError(*badOrigin, {QStringLiteral("x")}).payload(),
              QStringLiteral("DeepL: invalid endpoint URL"));

    // Covers the whole test: none of the calls above reached either stub, not even to ask for the
    // usage.
    EXPECT_EQ(freeHost.server.requestCount() + proHost.server.requestCount(), 0);
}

// The key "k" lacks the :fx ending, so the request goes to the paid stub and the plan comes out as
// pro.
TEST_F(DeepLFixture, ConnectionTestTranslatesOneLetterAndRefreshesTheUsage)
{
    auto deepL = provider(QStringLiteral("k"));
    runTask(deepL->testConnection());
    ASSERT_EQ(proHost.translateRequests().size(), 1);
    EXPECT_EQ(proHost.translateRequests().front().body,
              QByteArray(R"({"text":["a"],"target_lang":"DE","source_lang":"EN"})"));
    ASSERT_TRUE(deepL->liveUsage());
    EXPECT_EQ(deepL->liveUsage()->subscriptionType, DeepLUsage::SubscriptionType::pro);
}
