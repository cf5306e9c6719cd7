#include "Corvane/Screens/TranscriptRules/ApplyIgnoredRules.h"

#include "Integrations/TextRules/IgnoredRuleEngine.h"
#include "Models/IgnoredRule.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"

namespace Corvane {

BatchApplyRun::Revert applyIgnoredRules(Transcript &transcript, const std::vector<std::shared_ptr<IgnoredRule>> &rules)
{
    const QString language = transcript.language();
    const auto recording = transcript.recording();
    const std::optional<RecordingSource> source = recording ? std::optional(recording->source()) : std::nullopt;
    // An empty language is no language, as for the pipeline's hook.
    const auto matched = IgnoredRuleEngine().apply(rules, transcript.segments(),
                                                   language.isEmpty() ? std::nullopt : std::optional(language), source);
    std::vector<std::shared_ptr<Segment>> marked;
    for (const auto &segment : matched) {
        if (segment->isIgnored())
            continue;
        segment->setIsIgnored(true);
        marked.push_back(segment);
    }
    if (marked.empty())
        return {};
    return [marked = std::move(marked)] {
        for (const auto &segment : marked)
            segment->setIsIgnored(false);
    };
}

} // namespace Corvane
