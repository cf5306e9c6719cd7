#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Corvane::Testing {

// Word error rate between what was said and what was recognised: the words
// are aligned with the fewest edits, and each edit is counted by kind. Words
// are compared normalised (lower case, letters, digits and apostrophes), so
// punctuation and capitals never count as errors.
struct WordErrorRate
{
    int substitutions = 0;
    int insertions = 0;
    int deletions = 0;
    int referenceWords = 0;

    // (S + I + D) / N; 0 for an empty reference with nothing recognised.
    double rate() const;
    int errors() const { return substitutions + insertions + deletions; }

    // Adds another pair's counts (a corpus rate is errors over all words).
    WordErrorRate &operator+=(const WordErrorRate &other);

    // "WER 4.2 % (S 1, I 0, D 2 of 71 words)".
    QString summary() const;

    static WordErrorRate of(const QString &reference, const QString &hypothesis);
    // The alignment, for a failing test's message: "the [budget→budgie] meeting [+so] [-starts]".
    static QString alignment(const QString &reference, const QString &hypothesis);
    static QStringList normalisedWords(const QString &text);
    // Which said word each recognised word was aligned to as the same word,
    // on the alignment the rate counts: one entry per normalised word of
    // `hypothesis`, the index of its word in the normalised `reference`, or
    // nullopt for a word recognised in place of another (a substitution) or
    // in addition (an insertion). For measuring who a recognised word is
    // credited to against who said it.
    static std::vector<std::optional<qsizetype>> matchedReferenceWords(const QString &reference,
                                                                       const QString &hypothesis);
};

} // namespace Corvane::Testing
