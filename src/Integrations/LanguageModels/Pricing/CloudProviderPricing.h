#pragma once

// The price of a model by provider kind. Model identifiers match exactly
// (whole text, same letter case): a dated variant or other casing has no
// price. Nothing means the cost cannot be estimated; PricingTable::free()
// means the run costs nothing (the local kinds). An Azure deployment is
// priced by its model identifier as the OpenAI model of that name.

#include "Integrations/LanguageModels/Pricing/PricingTable.h"
#include "Models/ProviderKind.h"

namespace Corvane {
class ProviderConfig;
}

#include <optional>

namespace Corvane::CloudProviderPricing {

std::optional<PricingTable> lookup(ProviderKind kind, const QString &model);

// What a request to the configuration's model costs, when it costs anything:
// nothing for an unknown kind, an empty or unpriced model id, and the free
// (local) kinds. Whether the configuration is the one that runs is the
// caller's question.
std::optional<PricingTable> chargedPricing(const ProviderConfig &config);

std::optional<PricingTable> anthropic(const QString &model);
std::optional<PricingTable> openAI(const QString &model);
std::optional<PricingTable> googleGemini(const QString &model);
std::optional<PricingTable> groq(const QString &model);
std::optional<PricingTable> xAI(const QString &model);
std::optional<PricingTable> deepSeek(const QString &model);

} // namespace Corvane::CloudProviderPricing
