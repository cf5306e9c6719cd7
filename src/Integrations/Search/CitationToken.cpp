/*
 * Scans the text once from left to right, cutting it at each well-formed marker and looking its
 * number up in a map of the citations. Joined in order, the text tokens and the source of each
 * marker give back the whole input.
 */
#include "Integrations/Search/CitationToken.h"

#include <limits>
#include <map>

namespace Corvane {

namespace {

// The citation a run of digits names, if any.
const Citation *resolve(QStringView digits, const std::map<qint64, const Citation *> &byNumber)
{
    if (byNumber.empty())
        return nullptr;
    qint64 number = 0;
    for (const QChar c : digits) {
        // Non-ASCII decimal digits pass the scan too, so the value comes from Unicode.
        const int digit = c.digitValue();
        // Tested before multiplying, so nothing overflows: after 922337203685477580 a 7 still
        // fits, an 8 does not.
        if (number > (std::numeric_limits<qint64>::max() - digit) / 10)
            return nullptr; // does not fit
        number = number * 10 + digit;
    }
    if (number <= 0)
        return nullptr;
    const auto found = byNumber.find(number);
    return found == byNumber.end() ? nullptr : found->second;
}

} // namespace

std::vector<CitationToken> CitationToken::tokenize(const QString &text, const std::vector<Citation> &citations)
{
    if (text.isEmpty())
        return {};
    std::map<qint64, const Citation *> byNumber;
    // With duplicate numbers the first citation wins. The pointers are only used during this call.
    for (const auto &citation : citations)
        byNumber.try_emplace(citation.number, &citation);

    std::vector<CitationToken> tokens;
    qsizetype cursor = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            ++i;
            continue;
        }
        // In "See [2]." i is 4 and end stops at 6; "See " and the marker are emitted, and cursor
        // moves to 7.
        qsizetype end = i + 1;
        while (end < text.size() && text[end].category() == QChar::Number_DecimalDigit)
            ++end;
        if (end == i + 1 || end >= text.size() || text[end] != QLatin1Char(']')) {
            // The cursor stays put, so in "[[2]" the first bracket becomes text before the marker.
            ++i; // not a marker; a later "[" may start one
            continue;
        }
        if (cursor < i)
            tokens.push_back(CitationToken::text(text.mid(cursor, i - cursor)));
        const QStringView digits = QStringView(text).mid(i + 1, end - i - 1);
        if (const Citation *citation = resolve(digits, byNumber))
            tokens.push_back(CitationToken::marker(*citation));
        else
            tokens.push_back(CitationToken::text(text.mid(i, end - i + 1)));
        cursor = end + 1;
        i = cursor;
    }
    if (cursor < text.size())
        tokens.push_back(CitationToken::text(text.mid(cursor)));
    return tokens;
}

} // namespace Corvane
