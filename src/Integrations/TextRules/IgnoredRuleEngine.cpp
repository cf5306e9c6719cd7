/*
 * Finds the texts or segments that match at least one ignore rule, without changing them.
 * prepare() drops rules that do not apply to the source and compiles the rest once per call;
 * firstMatch() then tries them on one text after another, checking the language there.
 * matchingIndexes() and matches() are two loops over this pair, and apply() is matches() without
 * the rule.
 */
#include "Integrations/TextRules/IgnoredRuleEngine.h"

#include "Integrations/TextRules/IgnoredRuleLog.h"
#include "Models/IgnoredRule.h"
#include "Models/Segment.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Text/RegexPattern.h"

namespace Corvane {

namespace {

// One applicable rule, compiled once per call.
struct PreparedRule
{
    std::shared_ptr<IgnoredRule> rule;
    std::optional<QString> language;
    // Tells firstMatch() which form of the text to search: composed for literals, unchanged for
    // expressions.
    bool literal = false;
    std::optional<RegexPattern> pattern; // none: never matches
};

// A literal pattern that only matches where no word character touches it.
QString wholeWordExpression(const QString &literal)
{
    // Lookarounds are used because \b needs a word character on one side. "C++" is found in "use
    // C++ now", where a closing \b between "+" and the space would fail, and "um" is found in "um,
    // yes" but not in "umbrella".
    return QStringLiteral("(?<!\\w)") + RegexPattern::escaped(literal.normalized(QString::NormalizationForm_C))
        + QStringLiteral("(?!\\w)");
}

// Keeps the order of the rules, which decides the rule firstMatch() reports when several match.
std::vector<PreparedRule> prepare(const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                                  const std::optional<RecordingSource> &source)
{
    std::vector<PreparedRule> prepared;
    for (const auto &rule : rules) {
        if (!rule || !rule->active())
            continue;
        // A rule bound to a source needs that very source: if the caller passes none, the rule is
        // left out. The language test in firstMatch() is more lenient.
        if (const auto only = rule->source(); only && only != source)
            continue;
        PreparedRule entry{rule, rule->language(), !rule->regex(), std::nullopt};
        try {
            // An empty literal gets no pattern, because the two lookarounds alone would match
            // between any two non-word characters.
            if (rule->regex())
                entry.pattern.emplace(rule->pattern(), RegexPattern::Options{.caseInsensitive = true});
            else if (!rule->pattern().isEmpty())
                entry.pattern.emplace(wholeWordExpression(rule->pattern()),
                                      RegexPattern::Options{.caseInsensitive = true});
        } catch (const RegexPatternError &error) {
            // The entry stays in the list without a pattern and firstMatch() passes over it, so a
            // bad expression is logged once per call and not once per text.
            ignoredRuleEngineLog().error(u"IgnoredRule regex compile failed: %1 — %2", pub(rule->pattern()),
                                         pub(error.message()));
        }
        prepared.push_back(std::move(entry));
    }
    return prepared;
}

// The first rule that matches `text`, if any.
const PreparedRule *firstMatch(const std::vector<PreparedRule> &rules, const QString &text,
                               const std::optional<QString> &language)
{
    std::optional<QString> composed; // made once, for the first literal rule
    for (const PreparedRule &rule : rules) {
        // Skips a rule only when both languages are known and differ: a rule for "en" is skipped
        // for "de" but tried when the text's language is unknown.
        if (rule.language && language && *rule.language != *language)
            continue;
        if (!rule.pattern)
            continue;
        // Composing waits until a literal rule is actually tried, so a text checked by expressions
        // alone is not normalized.
        if (rule.literal && !composed)
            composed = text.normalized(QString::NormalizationForm_C);
        try {
            // The returned pointer refers into the caller's vector and is valid only while that
            // vector lives unchanged.
            if (rule.pattern->containsMatch(rule.literal ? *composed : text))
                return &rule;
        } catch (const RegexPatternError &error) {
            // A match that fails counts as no match, and the remaining rules still get their turn.
            ignoredRuleEngineLog().error(u"IgnoredRule match failed: %1 — %2", pub(rule.pattern->pattern()),
                                         pub(error.message()));
        }
    }
    return nullptr;
}

} // namespace

std::vector<size_t> IgnoredRuleEngine::matchingIndexes(const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                                                       const std::vector<QString> &texts,
                                                       const std::optional<QString> &language,
                                                       const std::optional<RecordingSource> &source) const
{
    const std::vector<PreparedRule> prepared = prepare(rules, source);
    std::vector<size_t> matched;
    if (prepared.empty())
        return matched;
    // The indexes come out ascending and without duplicates, since the search stops at the first
    // rule that matches a text.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (firstMatch(prepared, texts[i], language))
            matched.push_back(i);
    }
    return matched;
}

std::vector<IgnoredRuleEngine::Match>
IgnoredRuleEngine::matches(const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                           const std::vector<std::shared_ptr<Segment>> &segments,
                           const std::optional<QString> &language, const std::optional<RecordingSource> &source) const
{
    const std::vector<PreparedRule> prepared = prepare(rules, source);
    std::vector<Match> matched;
    if (prepared.empty())
        return matched;
    for (const auto &segment : segments) {
        // Null segments are passed over and do not appear in the result.
        if (!segment)
            continue;
        // The shared pointer to the rule is copied into the match, because the prepared list is
        // gone once this method returns.
        if (const PreparedRule *rule = firstMatch(prepared, segment->text(), language))
            matched.push_back({segment, rule->rule});
    }
    return matched;
}

// Returns the matching segments in input order; what happens to them is up to the caller.
std::vector<std::shared_ptr<Segment>> IgnoredRuleEngine::apply(const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                                                               const std::vector<std::shared_ptr<Segment>> &segments,
                                                               const std::optional<QString> &language,
                                                               const std::optional<RecordingSource> &source) const
{
    std::vector<std::shared_ptr<Segment>> matched;
    // The loop keeps the temporary list alive until it ends, so the segments can be moved out of
    // it.
    for (Match &match : matches(rules, segments, language, source))
        matched.push_back(std::move(match.segment));
    return matched;
}

} // namespace Corvane
