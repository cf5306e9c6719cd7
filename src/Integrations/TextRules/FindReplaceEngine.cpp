/*
 * Runs a set of rules over one text, feeding the output of one rule into the next and collecting a
 * record for those that matched. apply() filters and orders the rules, then sends each to
 * patternStep() for expressions and whole words or to literalStep() for plain text. Both steps
 * catch pattern errors themselves and answer with a count of 0, which apply() treats like a rule
 * without a match.
 */
#include "Integrations/TextRules/FindReplaceEngine.h"

#include "Models/FindReplaceRule.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Text/RegexPattern.h"

#include <algorithm>

namespace Corvane {

namespace {

const Logger &findReplaceEngineLog()
{
    static const Logger logger = Logger::make(QStringLiteral("FindReplaceEngine"));
    return logger;
}

// A count of 0 means that the rule changed nothing, and apply() then ignores the text.
struct StepResult
{
    QString text;
    qint64 count = 0;
};

// An expression or whole-word rule: the replacement is a template.
StepResult patternStep(const QString &expression, const FindReplaceRule &rule, const QString &text)
{
    // An optional lets construction fail inside its own try block while the pattern stays usable
    // in the next one.
    std::optional<RegexPattern> pattern;
    try {
        pattern.emplace(expression, RegexPattern::Options{.caseInsensitive = !rule.caseSensitive()});
    } catch (const RegexPatternError &error) {
        findReplaceEngineLog().error(u"Skipping regex rule — compile failed: %1 — %2", pub(expression),
                                     pub(error.message()));
        return {text, 0};
    }
    try {
        // Matches are counted in a pass of their own, because replaceAll() hands back just the
        // text and the record needs the number.
        const qint64 count = qint64(pattern->matches(text).size());
        if (count == 0)
            return {text, 0};
        return {pattern->replaceAll(text, rule.replacement()), count};
    } catch (const RegexPatternError &error) {
        // A failure here drops the whole step, so no half-replaced text gets out.
        findReplaceEngineLog().error(u"Skipping regex rule — replace failed: %1 — %2", pub(expression),
                                     pub(error.message()));
        return {text, 0};
    }
}

// A literal rule: every non-overlapping occurrence, the replacement as it is.
StepResult literalStep(const FindReplaceRule &rule, const QString &text)
{
    // Both sides are composed so that "e" plus a combining accent (two units) meets "é" (one
    // unit). The input is returned uncomposed when nothing matches.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    const QString needle = rule.pattern().normalized(QString::NormalizationForm_C);
    try {
        const RegexPattern pattern(needle,
                                   {.syntax = RegexPattern::Syntax::literal, .caseInsensitive = !rule.caseSensitive()});
        const auto matches = pattern.matches(composed);
        if (matches.empty())
            return {text, 0};
        QString result;
        result.reserve(composed.size());
        qsizetype from = 0;
        // Match offsets refer to the composed text, so the pieces are cut from it too. With "-"
        // replaced by "+" in "a-b-c", the matches at 1 and 3 move `from` from 0 to 2 to 4, and the
        // tail "c" is added after the loop.
        for (const RegexMatch &match : matches) {
            result += QStringView(composed).mid(from, match.start - from);
            result += rule.replacement();
            from = match.start + match.length;
        }
        result += QStringView(composed).mid(from);
        return {result, qint64(matches.size())};
    } catch (const RegexPatternError &error) {
        findReplaceEngineLog().error(u"Skipping literal rule: %1 — %2", pub(rule.pattern()), pub(error.message()));
        return {text, 0};
    }
}

} // namespace

FindReplaceResult FindReplaceEngine::apply(const std::vector<std::shared_ptr<FindReplaceRule>> &rules,
                                           const QString &text, const QDateTime &appliedAt) const
{
    std::vector<std::shared_ptr<FindReplaceRule>> ordered;
    // Null rules are dropped here, which lets the sort and the loop below dereference without
    // checks.
    std::copy_if(rules.begin(), rules.end(), std::back_inserter(ordered),
                 [](const auto &rule) { return rule && rule->active(); });
    // Priority 5 runs before 1. With equal priority the older rule goes first, and a full tie
    // keeps the caller's order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
        if (a->priority() != b->priority())
            return a->priority() > b->priority();
        return a->createdAt() < b->createdAt();
    });

    FindReplaceResult result{text, {}};
    for (const auto &rule : ordered) {
        if (rule->pattern().isEmpty())
            continue;
        StepResult step;
        // regex is tested first, so it wins when both flags are set. A whole-word "cat" becomes
        // \bcat\b, which finds "cat." but not "cats"; escaping keeps a "." in the pattern literal.
        if (rule->regex())
            step = patternStep(rule->pattern(), *rule, result.text);
        else if (rule->wholeWord())
            step = patternStep(QStringLiteral("\\b") + RegexPattern::escaped(rule->pattern()) + QStringLiteral("\\b"),
                               *rule, result.text);
        else
            step = literalStep(*rule, result.text);
        if (step.count == 0)
            continue;
        // The next rule works on this text: "a" to "b" followed by "b" to "c" turns "a" into "c"
        // and leaves two records.
        result.text = std::move(step.text);
        result.applications.push_back(
            FindReplaceApplication{rule->id(), rule->pattern(), rule->replacement(), appliedAt, step.count});
    }
    return result;
}

} // namespace Corvane
