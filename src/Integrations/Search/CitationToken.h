#pragma once

// An answer split into plain text and the citation markers ("[2]") that
// resolve to one of its citations. A marker is "[", one or more decimal
// digits, "]"; it resolves when the number fits a signed 64-bit integer, is
// above 0 and names one of the citations (leading zeros allowed). Anything
// else stays text: an unresolved marker becomes a text token of its own
// between its neighbours (text tokens are not merged). Empty text gives no
// tokens; text without markers gives one text token.

#include "Models/Citation.h"

#include <QString>

#include <variant>
#include <vector>

namespace Corvane {

struct CitationToken
{
    std::variant<QString, Citation> value;

    bool isMarker() const { return std::holds_alternative<Citation>(value); }
    static CitationToken text(QString text) { return {std::move(text)}; }
    static CitationToken marker(Citation citation) { return {std::move(citation)}; }

    static std::vector<CitationToken> tokenize(const QString &text, const std::vector<Citation> &citations);

    friend bool operator==(const CitationToken &, const CitationToken &) = default;
};

} // namespace Corvane
