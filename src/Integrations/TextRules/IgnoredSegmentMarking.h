#pragma once

#include "Models/RecordingSource.h"

#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class IgnoredRule;
class IgnoredSegmentMark;
class ModelContext;
class Segment;
class Transcript;

// Hides the segments the ignored-segment rules match and remembers which
// rule hid each one (an `IgnoredSegmentMark`), so that switching a rule off
// or deleting it brings back what it hid, and nothing a user hid by hand.
// Works in one context and never saves: the caller saves, or takes the
// change back. Main thread (the context's).
class IgnoredSegmentMarking
{
public:
    explicit IgnoredSegmentMarking(ModelContext &context);

    // What one hide() changed.
    struct Hidden
    {
        std::vector<std::shared_ptr<Segment>> segments;
        std::vector<std::shared_ptr<IgnoredSegmentMark>> marks;
        bool empty() const { return segments.empty(); }
    };

    // Sets `isIgnored` on every segment of `transcript` that `rules` match
    // (see IgnoredRuleEngine, with the transcript's language and `source`)
    // and that was not ignored yet, each marked as hidden by the rule that
    // matched it first. A segment ignored already is left as it is.
    Hidden hide(Transcript &transcript, const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                const std::optional<RecordingSource> &source) const;

    // Takes back one hide() whose save failed.
    void undo(const Hidden &hidden) const;

    // Shows again the segments the rule `ruleID` hid, except those one of
    // `rulesInForce` (active rules; `ruleID` itself is skipped) still
    // matches: they stay hidden, marked as that rule's now. Marks whose
    // segment is gone or no longer ignored (shown by hand) are dropped.
    // Returns how many segments show again.
    qsizetype restore(const QUuid &ruleID, const std::vector<std::shared_ptr<IgnoredRule>> &rulesInForce) const;

private:
    ModelContext &m_context;
};

} // namespace Corvane
