#pragma once

// The estimated cost of one summary request: token counts and exact amounts
// (total = input + output, nothing rounded) in the pricing's currency.

#include "Integrations/LanguageModels/Pricing/ExactDecimal.h"

#include <QString>

namespace Corvane {

struct CostEstimate
{
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    ExactDecimal inputCost;
    ExactDecimal outputCost;
    ExactDecimal total;
    QString currency = QStringLiteral("USD");

    static CostEstimate zero() { return CostEstimate{}; }

    friend bool operator==(const CostEstimate &, const CostEstimate &) = default;
};

} // namespace Corvane
