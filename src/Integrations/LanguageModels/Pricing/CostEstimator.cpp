#include "Integrations/LanguageModels/Pricing/CostEstimator.h"

#include "Platform/Text/UnicodeText.h"

#include <algorithm>

namespace Corvane::CostEstimator {

qint64 characterCount(const SummaryInput &input)
{
    qint64 count = 0;
    for (const SegmentInput &segment : input.segments)
        count += UnicodeText::graphemeCount(segment.text);
    return count;
}

qint64 estimatedInputTokens(const SummaryInput &input)
{
    return characterCount(input) / 4;
}

qint64 estimatedOutputTokens(const SummaryInput &input)
{
    return std::min<qint64>(estimatedInputTokens(input) / 20, 4000);
}

CostEstimate estimate(const SummaryInput &input, const PricingTable &pricing)
{
    if (pricing.isFree())
        return CostEstimate::zero();
    CostEstimate estimate;
    estimate.inputTokens = estimatedInputTokens(input);
    estimate.outputTokens = std::min<qint64>(estimate.inputTokens / 20, 4000);
    estimate.inputCost = pricing.inputPerMillion.timesCountOver(estimate.inputTokens, 6);
    estimate.outputCost = pricing.outputPerMillion.timesCountOver(estimate.outputTokens, 6);
    estimate.total = estimate.inputCost + estimate.outputCost;
    estimate.currency = pricing.currency;
    return estimate;
}

} // namespace Corvane::CostEstimator
