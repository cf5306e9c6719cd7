/*
 * Copies rule fields into a draft and back; toRule() builds a separate record for the editor's
 * sample run.
 */
#include "Corvane/Screens/TranscriptRules/FindReplaceRuleDraft.h"

#include "Models/FindReplaceRule.h"

namespace Corvane {

FindReplaceRuleDraft FindReplaceRuleDraft::of(const FindReplaceRule &rule)
{
    // Filled by position: the order must follow the struct's members, ending with isExisting.
    return {rule.id(),    rule.pattern(), rule.replacement(), rule.caseSensitive(), rule.wholeWord(),
            rule.regex(), rule.active(),  rule.scope(),       rule.priority(),      true};
}

std::shared_ptr<FindReplaceRule> FindReplaceRuleDraft::toRule() const
{
    // A fixed true replaces the draft's active, so the sample result does not depend on that
    // switch.
    return FindReplaceRule::make(id, pattern, replacement, caseSensitive, wholeWord, regex, true, scope, priority);
}

void FindReplaceRuleDraft::writeTo(FindReplaceRule &rule) const
{
    rule.setPattern(pattern);
    rule.setReplacement(replacement);
    rule.setCaseSensitive(caseSensitive);
    rule.setWholeWord(wholeWord);
    rule.setRegex(regex);
    rule.setActive(active);
    rule.setScope(scope);
    rule.setPriority(priority);
}

} // namespace Corvane
