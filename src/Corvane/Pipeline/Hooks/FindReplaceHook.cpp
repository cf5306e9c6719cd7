/*
 * Rewrites a transcript's segment texts by the active rules and records what was replaced. The
 * work runs in one pass: fetch the rules, apply them segment by segment while collecting the
 * applications, extend the audit log, then save once. Finding no rules or no matches ends the run
 * early, before anything is changed. Standard exceptions from the fetch and the save are logged
 * and not passed on.
 */
#include "Corvane/Pipeline/Hooks/FindReplaceHook.h"

#include "Integrations/TextRules/FindReplaceEngine.h"
#include "Models/FindReplaceRule.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

namespace Corvane {

namespace {

const Logger &findReplaceHookLog()
{
    static const auto log = Logger::make(QStringLiteral("FindReplaceHook"));
    return log;
}

} // namespace

QCoro::Task<void> FindReplaceHook::run(PostTranscribeContext context)
{
    std::vector<std::shared_ptr<FindReplaceRule>> rules;
    try {
        FetchDescriptor<FindReplaceRule> descriptor;
        descriptor.predicate = FindReplaceRule::Keys::active == true;
        // A failed fetch ends the hook with the transcript's text as it was.
        rules = context.modelContext->fetch(descriptor);
    } catch (const std::exception &error) {
        findReplaceHookLog().error(u"Find & Replace hook: fetch failed — %1", pub(errorDescription(error)));
        co_return;
    }
    if (rules.empty()) {
        findReplaceHookLog().debug(
            u"Find & Replace hook: no applicable rules (active && scope includes new transcripts).");
        co_return;
    }

    const FindReplaceEngine engine;
    // Taken once, so all replacements of one run carry the same time.
    const QDateTime appliedAt = QDateTime::currentDateTimeUtc();
    std::vector<FindReplaceApplication> applied;
    for (const auto &segment : context.transcript->segments()) {
        // The engine sees one segment's text at a time, so a phrase split across two segments does
        // not match.
        FindReplaceResult result = engine.apply(rules, segment->text(), appliedAt);
        if (result.applications.empty())
            continue;
        // Reached only when a rule fired; other segments are never written to.
        segment->setText(result.text);
        applied.insert(applied.end(), result.applications.begin(), result.applications.end());
    }
    const QString transcriptID = uuidText(context.transcript->id());
    if (applied.empty()) {
        findReplaceHookLog().debug(u"Find & Replace hook: rules applicable but no matches on transcript %1.",
                                   pub(transcriptID));
        co_return;
    }
    // An absent log counts as empty. New entries go after the existing ones, so earlier
    // replacements stay on record.
    std::vector<FindReplaceApplication> log = context.transcript->findReplaceAuditLog().value_or(
        std::vector<FindReplaceApplication>{});
    log.insert(log.end(), applied.begin(), applied.end());
    context.transcript->setFindReplaceAuditLog(log);
    try {
        // One save covers both the new texts and the log that explains them.
        context.modelContext->save();
    } catch (const std::exception &error) {
        findReplaceHookLog().error(u"Find & Replace hook: save failed — %1", pub(errorDescription(error)));
        co_return;
    }
    // Counts applications, not segments: two in one segment and one in another are reported as 3.
    findReplaceHookLog().info(u"Find & Replace hook applied %1 rule firing(s) to transcript %2.",
                              pub(qsizetype(applied.size())), pub(transcriptID));
}

} // namespace Corvane
