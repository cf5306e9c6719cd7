#pragma once

#include "Integrations/TextRules/VocabularyCoverage.h"

#include <QString>

#include <memory>
#include <vector>

namespace Corvane {

class VocabularyTerm;

// Turns the custom vocabulary of one language into the short prompt text the
// on-device engine is primed with, and says how much of it fits.
//
// Eligible terms are active, of exactly the language asked for (no region or
// letter-case folding) and not empty. Newest first (stable for equal dates),
// each term contributes its unit, "term, spelling, spelling" (empty
// spellings dropped), joined with ", ". Units are added while the whole text
// stays within `limit` user-perceived characters; the first unit that does
// not fit ends the text, even if an older, shorter one would fit. Pure
// functions of their arguments.
class VocabularyResolver
{
public:
    static constexpr int defaultCharacterLimit = 224;

    static QString promptPrefix(const QString &language, const std::vector<std::shared_ptr<VocabularyTerm>> &terms,
                                int limit = defaultCharacterLimit);

    // total: the eligible terms; included: those whose text appears as one
    // ","-separated piece (trimmed of spaces and tabs) of the prompt prefix.
    static VocabularyCoverage promptCoverage(const QString &language,
                                             const std::vector<std::shared_ptr<VocabularyTerm>> &terms,
                                             int limit = defaultCharacterLimit);
};

} // namespace Corvane
