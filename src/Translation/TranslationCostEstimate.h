#pragma once

// What a translation is expected to cost. Money is counted in whole
// millionths of a US dollar, so sums are exact (2,000 characters at
// 0.00002 USD cost exactly 0.04).

#include <QString>

namespace Corvane {

struct TranslationCostEstimate
{
    qint64 chars = 0;           // Unicode code points of the text
    qint64 freeTierCovered = 0; // characters the remaining allowance covers
    qint64 charsOverFree = 0;   // characters to be billed
    qint64 totalCostMicroUSD = 0;
    QString currency = QStringLiteral("USD");

    bool operator==(const TranslationCostEstimate &) const = default;

    // The cost as a plain decimal without trailing zeros: "0.04", "2", "0".
    QString totalCostText() const;
    // The cost in US dollars, for comparing with a threshold setting.
    double totalCost() const { return double(totalCostMicroUSD) / 1e6; }
};

} // namespace Corvane
