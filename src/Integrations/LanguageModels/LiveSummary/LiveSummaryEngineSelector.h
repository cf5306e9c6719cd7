#pragma once

// Chooses the container's live meeting summary engine once, at start-up:
// the real engine over the given summary provider when that provider can
// serve now; otherwise the demo engine when one is given (the demo container
// only), else the real engine all the same, whose refreshes then fail with
// the provider's reason instead of showing canned text. The choice is logged
// and holds for the life of the container. Never throws; main thread.

#include "Integrations/LanguageModels/LiveSummary/LiveSummaryEngine.h"
#include "Integrations/LanguageModels/LiveSummary/RealLiveSummaryEngine.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

class SummaryProvider;

namespace LiveSummaryEngineSelector {

// The real engine's cadence, pause and window settings.
RealLiveSummaryEngine::Settings realEngineSettings();

QCoro::Task<std::shared_ptr<LiveSummaryEngine>> select(std::shared_ptr<SummaryProvider> provider,
                                                       std::shared_ptr<LiveSummaryEngine> demoEngine = nullptr);

} // namespace LiveSummaryEngineSelector

} // namespace Corvane
