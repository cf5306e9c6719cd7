/*
 * Hides the segments of one transcript that the rules match and packs what was hidden into a
 * function that undoes it.
 */
#include "Corvane/Screens/TranscriptRules/ApplyIgnoredRules.h"

#include "Integrations/TextRules/IgnoredSegmentMarking.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"

namespace Corvane {

BatchApplyRun::Revert applyIgnoredRules(ModelContext &context, Transcript &transcript,
                                        const std::vector<std::shared_ptr<IgnoredRule>> &rules)
{
    const auto recording = transcript.recording();
    const std::optional<RecordingSource> source = recording ? std::optional(recording->source()) : std::nullopt;
    IgnoredSegmentMarking marking(context);
    IgnoredSegmentMarking::Hidden hidden = marking.hide(transcript, rules, source);
    if (hidden.empty())
        return {};
    // Owns the hidden list but refers to the context, which must outlive the function. `marking`
    // is a local, so undoing makes its own.
    return [&context, hidden = std::move(hidden)] { IgnoredSegmentMarking(context).undo(hidden); };
}

} // namespace Corvane
