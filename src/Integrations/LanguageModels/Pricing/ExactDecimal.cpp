/*
 * Keeps a decimal number as a signed 64-bit count of its smallest unit, so sums and prices carry
 * no binary rounding. parse() scales text up to that unit and toString() reverses it. Products
 * pass through 128 bits before they are narrowed again.
 */
#include "Integrations/LanguageModels/Pricing/ExactDecimal.h"

#include <limits>
#include <stdexcept>

namespace Corvane {

std::optional<ExactDecimal> ExactDecimal::parse(QStringView text)
{
    bool negative = false;
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    __int128 units = 0;
    int digits = 0;
    int decimals = -1; // -1 before the point
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'.') {
            if (decimals >= 0)
                return std::nullopt;
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // A digit beyond scaleDigits rejects the text, even a zero; nothing is rounded.
        if (decimals >= 0 && ++decimals > scaleDigits)
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
        ++digits;
        // Checked after every digit, so `units` is small enough for the next multiplication to fit
        // in 128 bits.
        if (units > std::numeric_limits<qint64>::max())
            return std::nullopt;
    }
    // Refuses empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (digits == 0)
        return std::nullopt;
    // Adds the decimal places the text left out, so "2.5" and "2.50" end as the same number of
    // units.
    for (int i = std::max(decimals, 0); i < scaleDigits; ++i) {
        units *= 10;
        if (units > std::numeric_limits<qint64>::max())
            return std::nullopt;
    }
    return ExactDecimal(qint64(negative ? -units : units));
}

ExactDecimal ExactDecimal::of(const char *text)
{
    const auto value = parse(QString::fromLatin1(text));
    if (!value)
        throw std::invalid_argument(text);
    return *value;
}

ExactDecimal ExactDecimal::timesCountOver(qint64 count, int digits) const
{
    __int128 product = __int128(m_units) * count;
    __int128 divisor = 1;
    for (int i = 0; i < digits; ++i)
        divisor *= 10;
    __int128 quotient = product / divisor;
    const __int128 remainder = product % divisor;
    // Rounds to the nearest unit, halves away from zero, since the division itself truncates. With
    // one digit, a product of 25 gives 2 remainder 5 and becomes 3; -25 becomes -3.
    const __int128 twice = remainder < 0 ? -remainder * 2 : remainder * 2;
    if (twice >= divisor)
        quotient += product < 0 ? -1 : 1;
    return ExactDecimal(qint64(quotient));
}

QString ExactDecimal::toString() const
{
    const bool negative = m_units < 0;
    // Adding 1 before negating keeps the smallest qint64 from overflowing, as its magnitude fits
    // only in the unsigned type.
    const quint64 magnitude = negative ? quint64(-(m_units + 1)) + 1 : quint64(m_units);
    const quint64 whole = magnitude / quint64(unitsPerOne());
    // Padding keeps the zeros after the point, so 1.05 does not print as 1.5. Trailing zeros are
    // then dropped: 0.80 prints as "0.8", and a whole number has no point.
    QString fraction = QString::number(magnitude % quint64(unitsPerOne())).rightJustified(scaleDigits, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (!fraction.isEmpty()) {
        text += QLatin1Char('.');
        text += fraction;
    }
    return text;
}

} // namespace Corvane
