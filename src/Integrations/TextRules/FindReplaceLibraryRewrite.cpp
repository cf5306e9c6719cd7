/*
 * Runs the rules over the segments of a stored transcript and can later take such runs back.
 * apply() leaves two traces that share one stamp, a SegmentRewrite per changed segment and entries
 * in the transcript's audit log, and undo() uses the first to restore texts and the second to
 * clean the log. Both change objects in memory and return a closure that reverses them if the
 * caller's save fails. forgetRuns() belongs after a saved undo(), since it deletes the rewrites
 * undo() reads, and it saves by itself.
 */
#include "Integrations/TextRules/FindReplaceLibraryRewrite.h"

#include "Integrations/TextRules/FindReplaceEngine.h"
#include "Models/FindReplaceRule.h"
#include "Models/Segment.h"
#include "Models/SegmentRewrite.h"
#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace Corvane {

namespace {

const Logger &findReplaceLibraryRewriteLog()
{
    static const Logger logger = Logger::make(QStringLiteral("FindReplaceLibraryRewrite"));
    return logger;
}

// One hit is enough; the log may hold several entries for a rule, one per segment it matched.
bool alreadyApplied(const std::vector<FindReplaceApplication> &auditLog, const FindReplaceRule &rule)
{
    return std::any_of(auditLog.begin(), auditLog.end(), [&](const FindReplaceApplication &entry) {
        return entry.ruleID == rule.id() && entry.pattern == rule.pattern() && entry.replacement == rule.replacement();
    });
}

} // namespace

// Keeps the caller's order; sorting by priority is left to the engine.
FindReplaceLibraryRewrite::Rules FindReplaceLibraryRewrite::batchRules(const Rules &rules)
{
    Rules selected;
    for (const auto &rule : rules)
        if (rule && rule->active() && rule->scope() == FindReplaceScope::allTranscripts)
            selected.push_back(rule);
    return selected;
}

std::function<void()> FindReplaceLibraryRewrite::apply(ModelContext &context, const Rules &rules,
                                                       Transcript &transcript, const QDateTime &stamp)
{
    // The optional is kept as it was, so that the returned action can tell a transcript without a
    // log from one with an empty log.
    const std::optional<std::vector<FindReplaceApplication>> auditBefore = transcript.findReplaceAuditLog();
    const std::vector<FindReplaceApplication> audit = auditBefore.value_or(std::vector<FindReplaceApplication>{});
    Rules pending;
    // Compared with the log as it stood before this call. Entries added below therefore do not
    // stop a rule from reaching the later segments.
    for (const auto &rule : batchRules(rules))
        if (!alreadyApplied(audit, *rule))
            pending.push_back(rule);
    if (pending.empty())
        return {};

    const FindReplaceEngine engine;
    std::vector<FindReplaceApplication> added;
    struct Change
    {
        std::shared_ptr<Segment> segment;
        QString before;
        std::shared_ptr<SegmentRewrite> rewrite;
    };
    std::vector<Change> changes;
    for (const auto &segment : transcript.segments()) {
        FindReplaceResult result = engine.apply(pending, segment->text(), stamp);
        if (result.applications.empty())
            continue;
        // Recorded even if the text ends up the same, so the next run skips the rule. A rule that
        // matches in three segments adds three entries.
        added.insert(added.end(), result.applications.begin(), result.applications.end());
        if (result.text == segment->text())
            continue; // matched, but the replacement left the text as it was
        // Has to be built before setText(), while the segment still holds the old text.
        auto rewrite = SegmentRewrite::make(QUuid::createUuid(), segment->id(), transcript.id(), segment->text(),
                                            result.text, stamp);
        context.insert(rewrite);
        changes.push_back({segment, segment->text(), rewrite});
        segment->setText(result.text);
    }
    if (added.empty())
        return {};
    std::vector<FindReplaceApplication> updated = audit;
    updated.insert(updated.end(), added.begin(), added.end());
    transcript.setFindReplaceAuditLog(updated);
    // The context and the transcript are captured by reference, so the action may run only while
    // both are alive. The segments and rewrites are kept alive by their shared pointers.
    return [&context, &transcript, auditBefore, changes = std::move(changes)] {
        for (const auto &change : changes) {
            change.segment->setText(change.before);
            context.deleteModel(change.rewrite);
        }
        transcript.setFindReplaceAuditLog(auditBefore);
    };
}

bool FindReplaceLibraryRewrite::canUndo(ModelContext &context)
{
    return context.fetchCount<SegmentRewrite>() > 0;
}

FindReplaceLibraryRewrite::UndoResult FindReplaceLibraryRewrite::undo(ModelContext &context)
{
    FetchDescriptor<SegmentRewrite> newestFirst;
    // The order matters when runs stack up. If one run made "a" into "b" and a later one "b" into
    // "c", undo meets "c" first, restores "b", and that matches the older rewrite, which restores
    // "a". Oldest first, the first comparison would fail on "c".
    newestFirst.sortBy = {SortDescriptor<SegmentRewrite>::reverse(SegmentRewrite::Keys::appliedAt)};
    const auto rewrites = context.fetch(newestFirst);
    UndoResult result;
    if (rewrites.empty())
        return result;

    // The stamps of the runs, per transcript, to drop their audit entries.
    QHash<QUuid, std::set<qint64>> stamps;
    QHash<QUuid, std::shared_ptr<Segment>> segments;
    std::set<QUuid> segmentIDs;
    for (const auto &rewrite : rewrites) {
        // Stamps are compared as milliseconds since the epoch, so the time zone a QDateTime
        // carries plays no part.
        stamps[rewrite->transcriptID()].insert(rewrite->appliedAt().toMSecsSinceEpoch());
        segmentIDs.insert(rewrite->segmentID());
    }
    for (const QUuid &id : segmentIDs) {
        // A segment that no longer exists stays out of the map. Its rewrites are then passed over,
        // while the transcript's log is still cleaned.
        const auto found = context.fetch<Segment>({Segment::Keys::id == id, {}, {}, {}});
        if (!found.empty())
            segments.insert(id, found.front());
    }
    std::vector<std::pair<std::shared_ptr<Segment>, QString>> textsBefore;
    std::vector<std::pair<std::shared_ptr<Transcript>, std::optional<std::vector<FindReplaceApplication>>>> logsBefore;
    for (const auto &rewrite : rewrites) {
        const auto segment = segments.value(rewrite->segmentID());
        if (segment) {
            // Text that differs from what the run wrote has been changed since, and restoring
            // would lose that change.
            if (segment->text() == rewrite->textAfter()) {
                // One pair is stored per step, so a segment with two rewrites appears twice, first
                // with "c" and then with "b" in the example above.
                textsBefore.emplace_back(segment, segment->text());
                segment->setText(rewrite->textBefore());
                ++result.restored;
            } else {
                ++result.keptEdited;
                findReplaceLibraryRewriteLog().info(u"Undo keeps segment %1: edited since the run",
                                                    pub(uuidText(segment->id())));
            }
        }
    }
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it) {
        const auto found = context.fetch<Transcript>({Transcript::Keys::id == it.key(), {}, {}, {}});
        if (found.empty())
            continue;
        const auto &transcript = found.front();
        auto audit = transcript->findReplaceAuditLog().value_or(std::vector<FindReplaceApplication>{});
        const auto &runStamps = it.value();
        logsBefore.emplace_back(transcript, transcript->findReplaceAuditLog());
        // Entries with other stamps stay, such as those written when a rule was applied outside
        // these runs.
        std::erase_if(audit, [&](const FindReplaceApplication &entry) {
            return runStamps.count(entry.appliedAt.toMSecsSinceEpoch()) > 0;
        });
        // An emptied log is stored as no log at all.
        transcript->setFindReplaceAuditLog(audit.empty() ? std::nullopt : std::optional(audit));
        ++result.transcripts;
    }
    // Texts are put back in reverse, so that a segment listed twice ends with its first stored
    // text: "b", then "c". The rewrites need no reverting, because undo() does not touch them.
    result.revert = [textsBefore = std::move(textsBefore), logsBefore = std::move(logsBefore)] {
        for (auto it = textsBefore.rbegin(); it != textsBefore.rend(); ++it)
            it->first->setText(it->second);
        for (const auto &[transcript, log] : logsBefore)
            transcript->setFindReplaceAuditLog(log);
    };
    return result;
}

void FindReplaceLibraryRewrite::forgetRuns(ModelContext &context)
{
    for (const auto &rewrite : context.fetch<SegmentRewrite>())
        context.deleteModel(rewrite);
    // Saves here, so other unsaved changes in the context should be settled before the call.
    context.save();
}

} // namespace Corvane
