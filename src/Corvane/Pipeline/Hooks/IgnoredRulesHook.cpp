/*
 * Applies the active ignore rules to a transcript and saves if they hid a segment. The matching
 * itself is left to the marking class, which gets the transcript, the rules and the recording's
 * source; this hook supplies them and decides whether to save. Standard exceptions from the fetch
 * and the save are logged and end the run quietly, so they do not reach the caller.
 */
#include "Corvane/Pipeline/Hooks/IgnoredRulesHook.h"

#include "Integrations/TextRules/IgnoredSegmentMarking.h"
#include "Models/IgnoredRule.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

namespace Corvane {

namespace {

const Logger &ignoredRulesHookLog()
{
    static const auto log = Logger::make(QStringLiteral("IgnoredRulesHook"));
    return log;
}

} // namespace

QCoro::Task<void> IgnoredRulesHook::run(PostTranscribeContext context)
{
    std::vector<std::shared_ptr<IgnoredRule>> rules;
    try {
        FetchDescriptor<IgnoredRule> descriptor;
        // Inactive rules are left out by the query, so the marking step never receives them.
        descriptor.predicate = IgnoredRule::Keys::active == true;
        rules = context.modelContext->fetch(descriptor);
    } catch (const std::exception &error) {
        ignoredRulesHookLog().error(u"Ignored rules hook: fetch failed — %1", pub(errorDescription(error)));
        co_return;
    }
    if (rules.empty())
        co_return;
    // A transcript may come without a recording; the source is then passed as nullopt and the
    // rules are still applied.
    const std::optional<RecordingSource> source = context.recording ? std::optional(context.recording->source())
                                                                    : std::nullopt;
    const IgnoredSegmentMarking::Hidden hidden =
        IgnoredSegmentMarking(*context.modelContext).hide(*context.transcript, rules, source);
    const qsizetype flagged = qsizetype(hidden.segments.size());
    // No hidden segment means nothing to store, so the save and the log line are skipped.
    if (flagged == 0)
        co_return;
    try {
        context.modelContext->save();
    } catch (const std::exception &error) {
        ignoredRulesHookLog().error(u"Ignored rules hook: save failed — %1", pub(errorDescription(error)));
        co_return;
    }
    ignoredRulesHookLog().info(u"Ignored rules hook flagged %1 segment(s) of transcript %2.", pub(flagged),
                               pub(uuidText(context.transcript->id())));
}

} // namespace Corvane
