#pragma once

// The cost of summarising a transcript with a priced model, estimated from
// the segment texts alone: input tokens are the user-perceived characters of
// every segment's text divided by 4 (rounded down); output tokens are 5 % of
// the input tokens (rounded down), at most 4000. A free pricing costs
// CostEstimate::zero() (token counts included). Stateless; any thread.

#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Integrations/LanguageModels/Pricing/CostEstimate.h"
#include "Integrations/LanguageModels/Pricing/PricingTable.h"

namespace Corvane::CostEstimator {

CostEstimate estimate(const SummaryInput &input, const PricingTable &pricing);

qint64 characterCount(const SummaryInput &input);
qint64 estimatedInputTokens(const SummaryInput &input);
qint64 estimatedOutputTokens(const SummaryInput &input);

} // namespace Corvane::CostEstimator
