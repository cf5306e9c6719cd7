#include "Corvane/Pipeline/DictationGrammarFix.h"

namespace Corvane {

QString DictationGrammarFix::instructions()
{
    return QStringLiteral("Fix grammar and punctuation in the user's transcript below. Preserve meaning and tone. Do "
                          "not summarize, paraphrase, or translate. Return only the corrected text \u2014 no preamble, "
                          "no labels, no Markdown formatting.");
}

std::optional<QString> DictationGrammarFix::acceptCorrection(const QString &verbatim, const QString &answer)
{
    const QString corrected = answer.trimmed();
    if (corrected.isEmpty())
        return std::nullopt;
    // Punctuation and small fixes change the length a little; a summary
    // shortens it a lot, an explanation lengthens it a lot.
    constexpr double slack = 8;
    const double length = double(verbatim.trimmed().size());
    const double fixed = double(corrected.size());
    if (fixed < length * 0.5 - slack || fixed > length * 1.5 + slack)
        return std::nullopt;
    return corrected;
}

} // namespace Corvane
