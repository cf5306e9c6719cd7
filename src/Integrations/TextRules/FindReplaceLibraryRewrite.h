#pragma once

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

class FindReplaceRule;
class ModelContext;
class Transcript;

// Applying the find-and-replace rules to transcripts already in the library,
// in a way that can be run again and taken back:
//  - only active rules of the scope allTranscripts take part;
//  - a rule the transcript's audit log shows as applied already (same rule
//    id, pattern and replacement, by the pipeline's hook or an earlier run)
//    is skipped, so running twice changes the text once; a rule edited since
//    applies anew;
//  - every segment text a run changes is kept before and after as a
//    `SegmentRewrite` stamped with the run's time, which is also the
//    `appliedAt` of the audit entries the run adds;
//  - undo puts back the text each rewrite replaced (newest first), unless
//    the segment was edited since, and drops the run's audit entries.
// Records change in `context`; saving is the caller's. Main thread.
class FindReplaceLibraryRewrite
{
public:
    using Rules = std::vector<std::shared_ptr<FindReplaceRule>>;

    // The rules a run over the library applies.
    static Rules batchRules(const Rules &rules);
    static bool hasBatchRules(const Rules &rules) { return !batchRules(rules).empty(); }

    // Applies `rules` (filtered as above) to one transcript. Returns an
    // action that takes every change of this call back (for a save that
    // failed), or an empty function when nothing changed. Never throws for
    // a bad rule (the engine skips it).
    static std::function<void()> apply(ModelContext &context, const Rules &rules, Transcript &transcript,
                                       const QDateTime &stamp);

    struct UndoResult
    {
        qint64 restored = 0;    // segment texts put back
        qint64 keptEdited = 0;  // left alone: edited since the run
        qint64 transcripts = 0; // transcripts touched
        // Takes the changes of undo() back (for a save that failed).
        std::function<void()> revert;
    };
    // Takes back every stored run in `context`: segment texts and audit
    // logs (the caller saves). The rewrites stay stored until forgetRuns().
    // Throws StoreError when the rewrites cannot be read.
    static UndoResult undo(ModelContext &context);
    // Deletes every stored rewrite, in a transaction of its own (after the
    // undo was saved). Throws StoreError.
    static void forgetRuns(ModelContext &context);
    // Whether a run can be undone (a rewrite is stored). Throws StoreError.
    static bool canUndo(ModelContext &context);
};

} // namespace Corvane
