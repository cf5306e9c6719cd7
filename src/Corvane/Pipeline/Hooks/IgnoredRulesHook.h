#pragma once

// Flags the segments of a newly saved transcript that the user's active
// ignored-segment rules match (noise tags, filler words), before anything
// exports, summarises or indexes it, so none of those carries text the user
// asked to leave out. Flags already set stay; nothing is saved when no rule
// matched. Never suspends.

#include "Corvane/Pipeline/PostTranscribeHook.h"

namespace Corvane {

class IgnoredRulesHook final : public PostTranscribeHook
{
public:
    QCoro::Task<void> run(PostTranscribeContext context) override;
};

} // namespace Corvane
