/*
 * Asks the summary provider once whether it can serve, waits for the answer and then hands back an
 * engine. The demo engine is returned as it was passed in; the real one is built here around the
 * provider with the fixed settings of realEngineSettings().
 */
#include "Integrations/LanguageModels/LiveSummary/LiveSummaryEngineSelector.h"

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"
#include "Platform/Logging/Logger.h"

namespace Corvane::LiveSummaryEngineSelector {

RealLiveSummaryEngine::Settings realEngineSettings()
{
    // The values fill the Settings fields in order. With 2.0, a segment that starts 2.0 s after
    // the previous one ended counts as a pause, and one after 1.9 s does not.
    return RealLiveSummaryEngine::Settings{std::chrono::seconds(30), 2.0, std::chrono::seconds(5), 120};
}

QCoro::Task<std::shared_ptr<LiveSummaryEngine>> select(std::shared_ptr<SummaryProvider> provider,
                                                       std::shared_ptr<LiveSummaryEngine> demoEngine)
{
    static const Logger logger = Logger::make(QStringLiteral("LiveSummaryEngineSelector"));
    auto asking = provider->isAvailable();
    const bool available = co_await std::move(asking);
    if (available) {
        logger.info(u"Selecting RealLiveSummaryEngine wrapping %1.", pub(provider->displayName()));
    } else if (demoEngine) {
        logger.info(u"Selecting the demo live summary engine (provider unavailable).");
        co_return demoEngine;
    } else {
        logger.info(u"Selecting RealLiveSummaryEngine wrapping %1 (unavailable for now; refreshes report why).",
                    pub(provider->displayName()));
    }
    co_return std::make_shared<RealLiveSummaryEngine>(std::move(provider), realEngineSettings());
}

} // namespace Corvane::LiveSummaryEngineSelector
