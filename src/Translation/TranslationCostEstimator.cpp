/*
 * Works out an estimate in whole micro-dollars and formats such an amount as decimal text. The
 * text's length is split into a covered and a billed part, and the price applies to the billed
 * part alone.
 */
#include "Translation/TranslationCostEstimator.h"

#include <algorithm>

namespace Corvane {

QString TranslationCostEstimate::totalCostText() const
{
    const qint64 whole = totalCostMicroUSD / 1000000;
    qint64 fraction = totalCostMicroUSD % 1000000;
    if (fraction == 0)
        return QString::number(whole);
    // Padding to six digits keeps the place value: 40000 becomes "040000", is trimmed to "04" and
    // gives "0.04". A zero fraction has already returned, so the trimming stops at a nonzero
    // digit.
    QString digits = QStringLiteral("%1").arg(fraction, 6, 10, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return QString::number(whole) + QLatin1Char('.') + digits;
}

qint64 TranslationCostEstimator::codePointCount(const QString &text)
{
    qint64 count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one code point; a lone half still counts once.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

TranslationCostEstimate TranslationCostEstimator::estimate(const QString &text, TranslationProviderKind providerKind,
                                                           const std::optional<DeepLUsage> &usage) const
{
    TranslationCostEstimate result;
    result.chars = codePointCount(text);
    if (providerKind != TranslationProviderKind::deepl) {
        result.freeTierCovered = result.chars;
        return result;
    }
    // remaining() saturates, so an allowance beyond 64 bits covers any text.
    result.freeTierCovered = usage ? std::min(usage->remaining(), result.chars) : 0;
    // With 2,500 characters and 500 remaining, 2,000 are billed at 20 each, which makes 40000
    // micro-dollars.
    result.charsOverFree = std::max<qint64>(0, result.chars - result.freeTierCovered);
    result.totalCostMicroUSD = result.charsOverFree * kDeepLMicroUSDPerCharacter;
    return result;
}

} // namespace Corvane
