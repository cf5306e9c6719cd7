/*
 * Checks how the estimator splits a text's characters into free and billed ones and what cost text
 * results. Each test passes a text, a provider kind and, for DeepL, an optional usage snapshot to
 * estimate(), then compares the fields of the result. The texts are runs of one letter where only
 * the length matters, and emoji or combining marks where the way of counting does.
 */
#include "Translation/TranslationCostEstimator.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;

namespace {
DeepLUsage usage(qint64 used, qint64 limit)
{
    return DeepLUsage{used, limit, DeepLUsage::SubscriptionType::free, QDateTime::currentDateTimeUtc()};
}
} // namespace

TEST(TranslationCostEstimatorTest, DeepLIsBilledBeyondTheAllowance)
{
    const TranslationCostEstimator estimator;
    // With 499000 of 500000 used, 1000 characters are left, so 3000 split into 1000 covered and
    // 2000 billed: 2000 × 0.00002 = 0.04. Usage above the limit must leave 0, not a negative rest,
    // and no usage at all means no allowance. In the row with -5 used, a plain limit minus used
    // would overflow qint64.
    const struct
    {
        qint64 chars;
        std::optional<DeepLUsage> usage;
        qint64 covered;
        qint64 over;
        const char *cost;
    } cases[] = {
        {0, std::nullopt, 0, 0, "0"},
        {100000, std::nullopt, 0, 100000, "2"},
        {3000, usage(499000, 500000), 1000, 2000, "0.04"},
        {3000, usage(600000, 500000), 0, 3000, "0.06"},
        {3000, usage(0, 500000), 3000, 0, "0"},
        {7, usage(-5, std::numeric_limits<qint64>::max()), 7, 0, "0"},
        {1, std::nullopt, 0, 1, "0.00002"},
    };
    for (const auto &c : cases) {
        const auto estimate = estimator.estimate(QString(c.chars, QLatin1Char('x')), TranslationProviderKind::deepl,
                                                 c.usage);
        EXPECT_EQ(estimate.chars, c.chars);
        EXPECT_EQ(estimate.freeTierCovered, c.covered) << c.chars;
        EXPECT_EQ(estimate.charsOverFree, c.over) << c.chars;
        // Compared as text, so the exact digits count: one character must read 0.00002, not an
        // exponent form or a rounded 0.
        EXPECT_EQ(estimate.totalCostText(), QString::fromLatin1(c.cost)) << c.chars;
        EXPECT_EQ(estimate.currency, QStringLiteral("USD"));
    }
}

TEST(TranslationCostEstimatorTest, OtherProvidersAreFree)
{
    const TranslationCostEstimator estimator;
    for (const auto kind :
         {TranslationProviderKind::appleLocal, TranslationProviderKind::whisperLocal, TranslationProviderKind::fake}) {
        const auto estimate = estimator.estimate(QString(3000, QLatin1Char('x')), kind, std::nullopt);
        EXPECT_EQ(estimate, (TranslationCostEstimate{3000, 3000, 0, 0}));
    }
}

TEST(TranslationCostEstimatorTest, CharactersAreCountedAsTheServiceBillsThem)
{
    // An emoji is one code point (two UTF-16 units); "e" + combining acute is
    // two code points though one visible character; a family emoji is five.
    const struct
    {
        QString text;
        qint64 codePoints;
    } cases[] = {
        {QStringLiteral("😀"), 1},
        {QStringLiteral("e\u0301"), 2},
        {QStringLiteral("👨‍👩‍👧"), 5},
        {QStringLiteral("ab"), 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranslationCostEstimator().estimate(c.text, TranslationProviderKind::deepl, std::nullopt).chars,
                  c.codePoints)
            << c.text.toStdString();
}
