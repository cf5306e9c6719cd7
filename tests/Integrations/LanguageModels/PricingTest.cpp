#include "Integrations/LanguageModels/Pricing/CloudProviderPricing.h"
#include "Integrations/LanguageModels/Pricing/CostEstimator.h"
#include "Models/ProviderConfig.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

ExactDecimal dec(const char *text)
{
    return ExactDecimal::of(text);
}

SummaryInput withText(const QString &text)
{
    SummaryInput input;
    input.transcriptID = QUuid::createUuid();
    input.language = QStringLiteral("en");
    input.speakerNames = {QStringLiteral("A very long speaker name that is never counted")};
    if (!text.isNull())
        input.segments.append(SegmentInput{0, 1, text, QStringLiteral("A")});
    return input;
}

TEST(ExactDecimalTest, ParsesAndPrintsExactly)
{
    struct Case
    {
        const char *text;
        std::optional<QString> printed;
    };
    const std::vector<Case> cases = {
        {"0.80", QStringLiteral("0.8")},
        {"2.50", QStringLiteral("2.5")},
        {"10", QStringLiteral("10")},
        {"0", QStringLiteral("0")},
        {"-1.25", QStringLiteral("-1.25")},
        {"0.000000000001", QStringLiteral("0.000000000001")},
        {"0.0000000000001", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e3", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ExactDecimal::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.has_value(), c.printed.has_value());
        if (parsed && c.printed) {
            EXPECT_EQ(parsed->toString(), *c.printed);
        }
    }
    EXPECT_EQ(dec("2.5"), dec("2.50"));
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3")); // never floating point
}

TEST(CloudProviderPricingTest, LooksUpExactModelIdentifiersPerKind)
{
    struct Case
    {
        ProviderKind kind;
        const char *model;
        std::optional<std::pair<const char *, const char *>> price; // nothing: no price
    };
    const std::vector<Case> cases = {
        {ProviderKind::anthropic, "claude-haiku-4-5", std::pair{"0.80", "4"}},
        {ProviderKind::anthropic, "Claude-Haiku-4-5", std::nullopt},
        {ProviderKind::anthropic, "claude-haiku-4-5-20251001", std::nullopt},
        {ProviderKind::anthropic, "claude-opus-4-5", std::pair{"15", "75"}},
        {ProviderKind::openAI, "gpt-4o", std::pair{"2.50", "10"}},
        {ProviderKind::openAI, "GPT-4o", std::nullopt},
        {ProviderKind::openAI, "gpt-4o-2024-08-06", std::nullopt},
        {ProviderKind::azureOpenAI, "gpt-4o-mini", std::pair{"0.15", "0.60"}},
        {ProviderKind::azureOpenAI, "my-deployment", std::nullopt},
        {ProviderKind::google, "gemini-2.5-flash", std::pair{"0.30", "2.50"}},
        {ProviderKind::groq, "llama-3.3-70b-versatile", std::pair{"0.59", "0.79"}},
        {ProviderKind::groq, "llama-3.1-70b-versatile", std::pair{"0.59", "0.79"}},
        {ProviderKind::xAI, "grok-2-mini", std::pair{"0.30", "0.50"}},
        {ProviderKind::xAI, "grok-2-latest-beta", std::nullopt},
        {ProviderKind::deepSeek, "deepseek-reasoner", std::pair{"0.55", "2.19"}},
        {ProviderKind::openRouter, "openai/gpt-4o", std::nullopt},
        {ProviderKind::openRouter, "", std::nullopt},
        {ProviderKind::ollama, "llama3.2", std::pair{"0", "0"}},
        {ProviderKind::lmStudio, "anything", std::pair{"0", "0"}},
        {ProviderKind::custom, "", std::pair{"0", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString() + " " + c.model);
        const auto price = CloudProviderPricing::lookup(c.kind, QString::fromLatin1(c.model));
        ASSERT_EQ(price.has_value(), c.price.has_value());
        if (price) {
            EXPECT_EQ(*price, (PricingTable{dec(c.price->first), dec(c.price->second), QStringLiteral("USD")}));
            EXPECT_EQ(price->isFree(), QByteArray(c.price->first) == "0");
        }
    }
}

TEST(CostEstimatorTest, EstimatesTokensAndExactCosts)
{
    const PricingTable gpt4o = *CloudProviderPricing::lookup(ProviderKind::openAI, QStringLiteral("gpt-4o"));
    struct Case
    {
        const char *name;
        SummaryInput input;
        PricingTable pricing;
        qint64 inputTokens, outputTokens;
        const char *inputCost, *outputCost, *total;
    };
    const std::vector<Case> cases = {
        {"no segments", withText(QString()), gpt4o, 0, 0, "0", "0", "0"},
        {"3 characters", withText(QStringLiteral("abc")), gpt4o, 0, 0, "0", "0", "0"},
        {"7 characters", withText(QStringLiteral("abcdefg")), gpt4o, 1, 0, "0.0000025", "0", "0.0000025"},
        {"80 characters", withText(QString(80, u'x')), gpt4o, 20, 1, "0.00005", "0.00001", "0.00006"},
        {"40,000 characters", withText(QString(40000, u'x')), gpt4o, 10000, 500, "0.025", "0.005", "0.03"},
        {"400,000 characters", withText(QString(400000, u'x')), gpt4o, 100000, 4000, "0.25", "0.04", "0.29"},
        {"output capped", withText(QString(800000, u'x')), gpt4o, 200000, 4000, "0.5", "0.04", "0.54"},
        {"output only", withText(QString(40000, u'x')), PricingTable{dec("0"), dec("1"), QStringLiteral("EUR")}, 10000,
         500, "0", "0.0005", "0.0005"},
        // One user-perceived character per emoji, even when joined from several code points.
        {"emoji",
         withText(QString::fromUtf8(
             "👩‍👩‍👧‍👦👩‍👩‍👧‍👦👩‍👩‍👧‍👦👩‍👩‍👧‍👦")),
         gpt4o, 1, 0, "0.0000025", "0", "0.0000025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CostEstimate estimate = CostEstimator::estimate(c.input, c.pricing);
        EXPECT_EQ(estimate.inputTokens, c.inputTokens);
        EXPECT_EQ(estimate.outputTokens, c.outputTokens);
        EXPECT_EQ(estimate.inputCost.toString(), QString::fromLatin1(c.inputCost));
        EXPECT_EQ(estimate.outputCost.toString(), QString::fromLatin1(c.outputCost));
        EXPECT_EQ(estimate.total.toString(), QString::fromLatin1(c.total));
        EXPECT_EQ(estimate.currency, c.pricing.currency);
    }
    EXPECT_EQ(CostEstimator::characterCount(withText(QString::fromUtf8("e\u0301t\u00E9"))), 3);
}

TEST(CostEstimatorTest, AFreePricingCostsNothingAtAll)
{
    const PricingTable freeInEuro{dec("0"), dec("0"), QStringLiteral("EUR")};
    for (const PricingTable &pricing : {PricingTable::free(), freeInEuro}) {
        const CostEstimate estimate = CostEstimator::estimate(withText(QString(40000, u'x')), pricing);
        EXPECT_EQ(estimate, CostEstimate::zero());
        EXPECT_EQ(estimate.currency, QStringLiteral("USD"));
    }
}

TEST(CostEstimatorTest, AChatMessageIsPricedFromItsCharactersAndAFixedReply)
{
    const PricingTable gpt4oMini{dec("0.15"), dec("0.60"), QStringLiteral("USD")};
    struct Case
    {
        qint64 characters;
        qint64 inputTokens;
        const char *total;
    };
    // 512 reply tokens at 0.60 per million are 0.0003072.
    const std::vector<Case> cases = {
        {0, 1, "0.00030735"},      // at least one input token
        {3, 1, "0.00030735"},      // below 4 characters: one token
        {4, 1, "0.00030735"},
        {7, 1, "0.00030735"},      // rounded down
        {8, 2, "0.0003075"},
        {4000, 1000, "0.0004572"}, // 1000 × 0.15 / 10^6 = 0.00015
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.characters);
        const CostEstimate estimate = CostEstimator::estimateChat(c.characters, gpt4oMini);
        EXPECT_EQ(estimate.inputTokens, c.inputTokens);
        EXPECT_EQ(estimate.outputTokens, 512);
        EXPECT_EQ(estimate.total, dec(c.total));
    }
    EXPECT_EQ(CostEstimator::estimateChat(4000, PricingTable::free()), CostEstimate::zero());
}

TEST(CloudProviderPricingTest, AConfigurationIsChargedOnlyForAPricedModel)
{
    struct Case
    {
        ProviderKind kind;
        const char *model;
        bool charged;
    };
    const std::vector<Case> cases = {
        {ProviderKind::openAI, "gpt-4o-mini", true},
        {ProviderKind::azureOpenAI, "gpt-4o", true}, // priced as the OpenAI model of that name
        {ProviderKind::openAI, "gpt-4o-2024-08-06", false},
        {ProviderKind::openAI, "", false},
        {ProviderKind::openRouter, "gpt-4o", false},
        {ProviderKind::ollama, "llama3.2", false},
        {ProviderKind::lmStudio, "gpt-4o", false},
        {ProviderKind::custom, "gpt-4o", false},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        const auto config = ProviderConfig::make(QUuid::createUuid(), c.kind, QStringLiteral("P"), QString(),
                                                 QString::fromLatin1(c.model), std::nullopt, std::nullopt, true, 0,
                                                 std::nullopt, now, now, std::nullopt);
        const auto pricing = CloudProviderPricing::chargedPricing(*config);
        EXPECT_EQ(pricing.has_value(), c.charged);
        if (pricing) {
            EXPECT_EQ(*pricing, CloudProviderPricing::lookup(c.kind, config->modelID()));
        }
    }
}

} // namespace
} // namespace Corvane
