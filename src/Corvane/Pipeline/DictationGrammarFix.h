#pragma once

// The language-model grammar fix of a dictation: a plain-text correction
// request with instructions of its own (never a summary), and the check its
// answer passes before it replaces what the user said. An answer that is
// empty, or whose length is far from the dictated text's (a summary, an
// answer to the text, an apology), is refused and the verbatim text is kept.

#include <QString>

#include <optional>

namespace Corvane {

struct DictationGrammarFix
{
    // What the model is told.
    static QString instructions();

    // The corrected text (trimmed) when it may replace `verbatim`: not empty,
    // and within half to one and a half times the dictated length, with a
    // little slack for very short dictations.
    static std::optional<QString> acceptCorrection(const QString &verbatim, const QString &answer);
};

} // namespace Corvane
