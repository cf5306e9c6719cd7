#pragma once

#include "Corvane/Screens/TranscriptRules/BatchApplyRun.h"

#include <memory>
#include <vector>

namespace Corvane {

class IgnoredRule;
class ModelContext;
class Transcript;

// The ignored-segments pane's action for a run over the library: hides
// every segment of `transcript` that the rules match (see
// IgnoredSegmentMarking: active rules only, limited by the transcript's
// source and language), remembering which rule hid it. It only ever hides: a
// segment already ignored, by hand or by a rule switched off since, stays
// ignored. Returns how to take this call back (for a batch whose save
// failed), or an empty function when nothing changed. Never saves; main
// thread; `context` is the transcript's.
BatchApplyRun::Revert applyIgnoredRules(ModelContext &context, Transcript &transcript,
                                        const std::vector<std::shared_ptr<IgnoredRule>> &rules);

} // namespace Corvane
