#pragma once

// Estimates the cost of translating a text before it is sent. Only DeepL
// costs money: its service bills Unicode code points (so an emoji or a
// combining accent counts as the service counts it, not as one visible
// character) at 0.00002 USD each beyond the remaining allowance. No usage
// known counts as an exhausted allowance. Every other provider is free.

#include "Translation/DeepLUsage.h"
#include "Translation/TranslationCostEstimate.h"
#include "Translation/TranslationProviderKind.h"

#include <optional>

namespace Corvane {

class TranslationCostEstimator
{
public:
    // 0.00002 USD per character.
    static constexpr qint64 kDeepLMicroUSDPerCharacter = 20;

    TranslationCostEstimate estimate(const QString &text, TranslationProviderKind providerKind,
                                     const std::optional<DeepLUsage> &usage) const;

    static qint64 codePointCount(const QString &text);
};

} // namespace Corvane
