/*
 * Finds a model's price in fixed tables, one per provider, with all amounts in USD. lookup()
 * chooses the provider's function by kind, and that function hands its rows to find().
 * chargedPricing() starts from a configuration instead and lets through only prices that cost
 * something.
 */
#include "Integrations/LanguageModels/Pricing/CloudProviderPricing.h"

#include "Models/ProviderConfig.h"

#include <initializer_list>

namespace Corvane::CloudProviderPricing {

namespace {

// Prices are written as decimal text so that ExactDecimal takes them over exactly; a double could
// not hold 0.80 without error.
struct Row
{
    const char *model;
    const char *input;
    const char *output;
};

std::optional<PricingTable> find(std::initializer_list<Row> rows, const QString &model)
{
    for (const Row &row : rows) {
        // The prices are converted only for the matching row, so a malformed one throws
        // std::invalid_argument when its model is looked up, not earlier.
        if (model == QLatin1StringView(row.model))
            return PricingTable{ExactDecimal::of(row.input), ExactDecimal::of(row.output), QStringLiteral("USD")};
    }
    return std::nullopt;
}

} // namespace

std::optional<PricingTable> anthropic(const QString &model)
{
    return find({{"claude-opus-4-5", "15", "75"}, {"claude-sonnet-4-5", "3", "15"}, {"claude-haiku-4-5", "0.80", "4"}},
                model);
}

std::optional<PricingTable> openAI(const QString &model)
{
    return find({{"gpt-4o", "2.50", "10"}, {"gpt-4o-mini", "0.15", "0.60"}, {"gpt-4-turbo", "10", "30"}}, model);
}

std::optional<PricingTable> googleGemini(const QString &model)
{
    return find({{"gemini-2.5-pro", "1.25", "10"},
                 {"gemini-2.5-flash", "0.30", "2.50"},
                 {"gemini-2.5-flash-lite", "0.10", "0.40"}},
                model);
}

std::optional<PricingTable> groq(const QString &model)
{
    return find({{"llama-3.3-70b-versatile", "0.59", "0.79"},
                 {"llama-3.1-70b-versatile", "0.59", "0.79"},
                 {"mixtral-8x7b-32768", "0.24", "0.24"}},
                model);
}

std::optional<PricingTable> xAI(const QString &model)
{
    return find({{"grok-2-latest", "2", "10"}, {"grok-2-mini", "0.30", "0.50"}}, model);
}

std::optional<PricingTable> deepSeek(const QString &model)
{
    return find({{"deepseek-chat", "0.27", "1.10"}, {"deepseek-reasoner", "0.55", "2.19"}}, model);
}

std::optional<PricingTable> lookup(ProviderKind kind, const QString &model)
{
    switch (kind) {
    case ProviderKind::anthropic:
        return anthropic(model);
    case ProviderKind::openAI:
    case ProviderKind::azureOpenAI:
        return openAI(model);
    case ProviderKind::google:
        return googleGemini(model);
    case ProviderKind::groq:
        return groq(model);
    case ProviderKind::xAI:
        return xAI(model);
    case ProviderKind::deepSeek:
        return deepSeek(model);
    // No price even for a model listed in a table above. The result means the cannot-estimate
    // case, which callers must keep apart from free.
    case ProviderKind::openRouter:
        return std::nullopt;
    // These kinds are free whatever the model is called; the identifier is not looked at, so even
    // an empty one gets a price here.
    case ProviderKind::ollama:
    case ProviderKind::lmStudio:
    case ProviderKind::custom:
        return PricingTable::free();
    }
    // Reached only by a value that none of the cases names, which then counts as unpriced.
    return std::nullopt;
}

std::optional<PricingTable> chargedPricing(const ProviderConfig &config)
{
    const std::optional<ProviderKind> kind = config.kind();
    // Tests `kind` before it is dereferenced below, and turns away an empty model id, which
    // lookup() would accept for the free kinds.
    if (!kind || config.modelID().isEmpty())
        return std::nullopt;
    std::optional<PricingTable> pricing = lookup(*kind, config.modelID());
    // Unpriced and free both end as nothing here. A caller that has to tell them apart needs
    // lookup().
    if (!pricing || pricing->isFree())
        return std::nullopt;
    return pricing;
}

} // namespace Corvane::CloudProviderPricing
