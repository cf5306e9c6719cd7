#pragma once

#include "Platform/Text/RegexMatch.h"
#include "Platform/Text/RegexPatternError.h"

#include <QString>

#include <memory>
#include <vector>

namespace Corvane {

// A compiled regular expression with ICU's syntax and semantics (the
// syntax users know from most desktop regex engines): "\b" is the Unicode
// word boundary, "." does not match a line break, "^" and "$" anchor only at
// the ends of the whole text, and case-insensitive matching folds case fully
// (a pattern "strasse" matches "Straße"). Positions are UTF-16 code units,
// so they index a QString directly.
//
// A pattern object keeps matcher state: use one object from one thread at a
// time. Matching is bounded in time (a few seconds of backtracking at most),
// so a pathological user expression fails with matchFailed instead of hanging.
class RegexPattern
{
public:
    enum class Syntax {
        regex,   // the text is an expression
        literal, // the text is matched as it is, no character is special
    };
    struct Options
    {
        Syntax syntax = Syntax::regex;
        bool caseInsensitive = false;
    };

    // Throws RegexPatternError (compileFailed). Without options: an
    // expression, case-sensitive.
    explicit RegexPattern(const QString &pattern);
    RegexPattern(const QString &pattern, Options options);
    RegexPattern(RegexPattern &&) noexcept;
    RegexPattern &operator=(RegexPattern &&) noexcept;
    ~RegexPattern();

    const QString &pattern() const { return m_pattern; }

    // Whether the expression matches anywhere in the text. Throws
    // RegexPatternError (matchFailed).
    bool containsMatch(const QString &text) const;

    // Every match, left to right, not overlapping; after an empty match the
    // search resumes one character later, so empty matches are listed too.
    // Throws RegexPatternError (matchFailed).
    std::vector<RegexMatch> matches(const QString &text) const;

    // The text with every match replaced by the template: "$n" inserts group
    // n ("$0" the whole match), "\" takes the next character literally.
    // Throws RegexPatternError (replaceFailed, matchFailed).
    QString replaceAll(const QString &text, const QString &replacementTemplate) const;

    // The literal text as an expression that matches exactly it: every ASCII
    // character other than a letter, digit, "_" or white space gets a "\".
    static QString escaped(const QString &literal);

    // Text for a replacement template that inserts `literal` unchanged.
    static QString escapedTemplate(const QString &literal);

private:
    struct Compiled;
    QString m_pattern;
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace Corvane
