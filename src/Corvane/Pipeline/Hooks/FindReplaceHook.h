#pragma once

// Applies the user's active find-and-replace rules to a newly saved
// transcript and appends every replacement to the transcript's audit log.
// Every active rule applies to new transcripts, whatever its scope. It runs
// before the exports and the summary, so notes, pages, summaries and indexes
// carry the corrected text that is stored. Nothing is saved when no rule
// matched. Never suspends between reading the rules and saving.

#include "Corvane/Pipeline/PostTranscribeHook.h"

namespace Corvane {

class FindReplaceHook final : public PostTranscribeHook
{
public:
    QCoro::Task<void> run(PostTranscribeContext context) override;
};

} // namespace Corvane
