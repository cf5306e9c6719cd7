#pragma once

#include "Models/RecordingSource.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class IgnoredRule;
class Segment;

// Decides which segments of one transcript the ignored-segment rules match;
// the caller sets their `isIgnored` flag. Changes nothing itself.
//
// Only active rules apply, and of those only the ones without a source or
// with the transcript's source (with no source given, only rules without
// one). A rule with a language skips transcripts of another language; with
// no language given every rule applies. A segment is matched by the first
// rule that finds its pattern in the text, case-insensitively:
//  - an expression rule (`regex`) anywhere in the text, ICU syntax; one that
//    does not compile is logged once per call and never matches;
//  - a literal rule as a whole word: not inside a longer word, so a filler
//    rule "um" matches "Um, so" and "um" but never "summary" or "number".
//    Noise tags like "[MUSIC]" match wherever they stand. An empty pattern
//    matches nothing.
// Never fails; main thread (the records belong to the main context).
class IgnoredRuleEngine
{
public:
    // A matched segment and the rule that matched it first.
    struct Match
    {
        std::shared_ptr<Segment> segment;
        std::shared_ptr<IgnoredRule> rule;
    };

    std::vector<Match> matches(const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                               const std::vector<std::shared_ptr<Segment>> &segments,
                               const std::optional<QString> &language,
                               const std::optional<RecordingSource> &source) const;

    std::vector<std::shared_ptr<Segment>> apply(const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                                                const std::vector<std::shared_ptr<Segment>> &segments,
                                                const std::optional<QString> &language,
                                                const std::optional<RecordingSource> &source) const;

    // The same test for plain texts: the indexes of the matched texts.
    std::vector<size_t> matchingIndexes(const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                                        const std::vector<QString> &texts, const std::optional<QString> &language,
                                        const std::optional<RecordingSource> &source) const;
};

} // namespace Corvane
