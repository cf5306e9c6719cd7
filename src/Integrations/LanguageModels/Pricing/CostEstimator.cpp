/*
 * Turns text lengths into token counts and those into money. estimate() and estimateChat() differ
 * only in how they count; both finish in priced(), which applies the rates.
 */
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

namespace {

CostEstimate priced(qint64 inputTokens, qint64 outputTokens, const PricingTable &pricing)
{
    if (pricing.isFree())
        return CostEstimate::zero();
    CostEstimate estimate;
    estimate.inputTokens = inputTokens;
    estimate.outputTokens = outputTokens;
    // The 6 divides by a million, as rates are per million tokens: 100000 tokens at 2.50 cost
    // 0.25.
    estimate.inputCost = pricing.inputPerMillion.timesCountOver(estimate.inputTokens, 6);
    estimate.outputCost = pricing.outputPerMillion.timesCountOver(estimate.outputTokens, 6);
    estimate.total = estimate.inputCost + estimate.outputCost;
    estimate.currency = pricing.currency;
    return estimate;
}

} // namespace

CostEstimate estimate(const SummaryInput &input, const PricingTable &pricing)
{
    // Counted once and reused, since estimatedOutputTokens() would walk every segment again. Its
    // formula is repeated below and must stay the same: 400000 characters give 100000 input
    // tokens, and their 5000 output tokens are capped at 4000.
    const qint64 inputTokens = estimatedInputTokens(input);
    return priced(inputTokens, std::min<qint64>(inputTokens / 20, 4000), pricing);
}

CostEstimate estimateChat(qint64 characters, const PricingTable &pricing)
{
    return priced(characters < 4 ? 1 : characters / 4, chatReplyTokens, pricing);
}

} // namespace Corvane::CostEstimator
