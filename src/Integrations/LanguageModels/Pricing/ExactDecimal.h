#pragma once

// An exact decimal amount for prices and costs: a signed integer count of
// 10^-12 units, so every price with up to 6 decimals, multiplied by a token
// count and divided by a million, stays exact. No floating point anywhere;
// amounts are made from their decimal text ("0.80"), never from a double.
// Equal amounts compare equal whatever text they were made from ("2.5" and
// "2.50").

#include <QString>

#include <QtGlobal>

#include <compare>
#include <optional>

namespace Corvane {

class ExactDecimal
{
public:
    static constexpr int scaleDigits = 12;

    constexpr ExactDecimal() = default;
    static constexpr ExactDecimal fromInteger(qint64 whole) { return ExactDecimal(whole * unitsPerOne()); }
    // "12", "0.80", "-1.5"; nothing for any other text, more than 12
    // decimals or a value out of range.
    static std::optional<ExactDecimal> parse(QStringView text);
    // For constants written in the code; a malformed text is a programming error.
    static ExactDecimal of(const char *text);

    // Times a whole count, then divided by 10^digits, rounded half away
    // from zero when the quotient is not exact (it is for every price with up
    // to 6 decimals divided by a million).
    ExactDecimal timesCountOver(qint64 count, int digits) const;

    constexpr bool isZero() const { return m_units == 0; }
    constexpr qint64 units() const { return m_units; }
    // Shortest text: "0.03", "2.5", "10", "0".
    QString toString() const;

    friend constexpr ExactDecimal operator+(ExactDecimal a, ExactDecimal b)
    {
        return ExactDecimal(a.m_units + b.m_units);
    }
    friend constexpr bool operator==(ExactDecimal, ExactDecimal) = default;
    friend constexpr auto operator<=>(ExactDecimal, ExactDecimal) = default;

private:
    static constexpr qint64 unitsPerOne() { return 1'000'000'000'000; }
    constexpr explicit ExactDecimal(qint64 units)
        : m_units(units)
    {
    }
    qint64 m_units = 0;
};

} // namespace Corvane
