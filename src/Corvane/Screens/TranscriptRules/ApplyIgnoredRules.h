#pragma once

#include "Corvane/Screens/TranscriptRules/BatchApplyRun.h"

#include <memory>
#include <vector>

namespace Corvane {

class IgnoredRule;
class Transcript;

// The ignored-segments pane's action for a run over the library: marks
// every segment of `transcript` that the rules match (see IgnoredRuleEngine:
// active rules only, limited by the transcript's source and language) as
// ignored. It only ever sets the flag: a segment already ignored, by hand or
// by a rule switched off since, stays ignored. Returns how to take the
// marks of this call back (for a batch whose save failed), or an empty
// function when nothing changed. Never saves; main thread.
BatchApplyRun::Revert applyIgnoredRules(Transcript &transcript, const std::vector<std::shared_ptr<IgnoredRule>> &rules);

} // namespace Corvane
