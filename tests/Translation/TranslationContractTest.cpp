/*
 * Pins down the value types that the translation code shares: provider kinds, languages and
 * errors. The checks need no store, network or event loop. They compare exact strings, because raw
 * values, JSON and messages leave the program as text, and a changed spelling would no longer
 * match what was written before.
 */
#include "Translation/TranslationError.h"
#include "Translation/TranslationLanguage.h"
#include "Translation/TranslationProviderKind.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST(TranslationProviderKindTest, RawValuesMatchExactly)
{
    const struct
    {
        const char *raw;
        std::optional<TranslationProviderKind> kind;
    } cases[] = {
        {"apple-local", TranslationProviderKind::appleLocal},
        {"whisper-local", TranslationProviderKind::whisperLocal},
        {"deepl", TranslationProviderKind::deepl},
        {"fake", TranslationProviderKind::fake},
        {"DeepL", std::nullopt},
        {"Fake", std::nullopt},
        {"", std::nullopt},
    };
    // Matching is case-sensitive, and unknown or empty text gives no value instead of a default.
    for (const auto &c : cases)
        EXPECT_EQ(enumFromRaw<TranslationProviderKind>(c.raw), c.kind) << c.raw;
    EXPECT_EQ(rawValue(TranslationProviderKind::appleLocal), QStringLiteral("apple-local"));
}

TEST(TranslationLanguageTest, EqualityCoversTheNameAndJsonRoundTrips)
{
    const TranslationLanguage a{QStringLiteral("pt-BR"), QStringLiteral("Portuguese")};
    const TranslationLanguage b{QStringLiteral("pt-BR"), QStringLiteral("Portuguese (Brazilian)")};
    // Name and code both count, so the same code under two names makes two entries in a hash set.
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));

    const QByteArray json = encodeJson(a);
    EXPECT_EQ(json, QByteArray(R"({"bcp47":"pt-BR","displayName":"Portuguese"})"));
    EXPECT_EQ(decodeJson<TranslationLanguage>(json), a);
    // A missing display name is an error, not an empty name.
    EXPECT_THROW(decodeJson<TranslationLanguage>(QByteArray(R"({"bcp47":"en"})")), DecodingError);
}

TEST(TranslationLanguageTest, CommonTargetsStartWithJapaneseAndLeaveOutEnglish)
{
    const auto &targets = TranslationLanguage::commonTargets();
    ASSERT_EQ(targets.size(), 19);
    EXPECT_EQ(targets.front(), TranslationLanguage::japanese());
    EXPECT_EQ(targets.back().bcp47, QStringLiteral("da"));
    for (const auto &language : targets)
        EXPECT_NE(language.bcp47, QStringLiteral("en"));
}

TEST(TranslationErrorTest, MessagesCarryThePayloadAfterTheirLead)
{
    const auto unsupported = TranslationError::unsupportedLanguage(QStringLiteral("xx-YY"));
    EXPECT_EQ(unsupported.payload(), QStringLiteral("xx-YY"));
    EXPECT_EQ(unsupported.displayMessage(), QStringLiteral("Unsupported language: xx-YY"));
    // An unsupported language counts as the client's error, a missing provider as the server's;
    // the export test shows the latter reported as retryable.
    EXPECT_EQ(unsupported.kind(), ErrorKind::networkClientError);

    const auto unavailable = TranslationError::providerUnavailable(QStringLiteral("DeepL: no key configured"));
    EXPECT_EQ(unavailable.displayMessage(),
              QStringLiteral("Translation provider unavailable: DeepL: no key configured"));
    EXPECT_EQ(unavailable.kind(), ErrorKind::networkServerError);
}
