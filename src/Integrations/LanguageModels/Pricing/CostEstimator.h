#pragma once

// The cost of summarising a transcript with a priced model, estimated from
// the segment texts alone: input tokens are the user-perceived characters of
// every segment's text divided by 4 (rounded down); output tokens are 5 % of
// the input tokens (rounded down), at most 4000. A free pricing costs
// CostEstimate::zero() (token counts included). Stateless; any thread.
//
// A chat message is priced from the characters it sends with the transcript
// (the segment texts and the question): input tokens are those characters
// divided by 4 (rounded down, at least 1 below 4 characters), and the reply
// is taken as 512 output tokens.

#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Integrations/LanguageModels/Pricing/CostEstimate.h"
#include "Integrations/LanguageModels/Pricing/PricingTable.h"

namespace Corvane::CostEstimator {

CostEstimate estimate(const SummaryInput &input, const PricingTable &pricing);

qint64 characterCount(const SummaryInput &input);
qint64 estimatedInputTokens(const SummaryInput &input);
qint64 estimatedOutputTokens(const SummaryInput &input);

inline constexpr qint64 chatReplyTokens = 512;
CostEstimate estimateChat(qint64 characters, const PricingTable &pricing);

} // namespace Corvane::CostEstimator
