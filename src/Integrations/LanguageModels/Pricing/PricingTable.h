#pragma once

// The price of one million input (prompt) and one million output (reply)
// tokens of one model, exact, and its currency. `free()` is 0, 0, "USD";
// a table is free when both prices are zero, whatever the currency.

#include "Integrations/LanguageModels/Pricing/ExactDecimal.h"

#include <QString>

namespace Corvane {

struct PricingTable
{
    ExactDecimal inputPerMillion;
    ExactDecimal outputPerMillion;
    QString currency = QStringLiteral("USD");

    static PricingTable free() { return PricingTable{}; }
    bool isFree() const { return inputPerMillion.isZero() && outputPerMillion.isZero(); }

    friend bool operator==(const PricingTable &, const PricingTable &) = default;
};

} // namespace Corvane
