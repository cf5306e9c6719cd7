/*
 * Asks the local provider once whether it is available, then settles on one provider for the
 * caller. A non-null demo provider wins only when that answer is no. localProvider must not be
 * null, since it is dereferenced before any check, while demoProvider may be.
 */
#include "Integrations/LanguageModels/Routing/SummaryProviderSelector.h"

#include "Platform/Logging/Logger.h"

namespace Corvane::SummaryProviderSelector {

QCoro::Task<std::shared_ptr<SummaryProvider>> select(std::shared_ptr<SummaryProvider> localProvider,
                                                     std::shared_ptr<SummaryProvider> demoProvider)
{
    static const Logger logger = Logger::make(QStringLiteral("SummaryProviderSelector"));
    auto asking = localProvider->isAvailable();
    const bool available = co_await std::move(asking);
    if (available) {
        logger.info(u"Selecting %1 (available).", pub(localProvider->displayName()));
        co_return localProvider;
    }
    if (demoProvider) {
        logger.info(u"Selecting %1 (%2 unavailable).", pub(demoProvider->displayName()),
                    pub(localProvider->displayName()));
        co_return demoProvider;
    }
    // Without a demo provider the unavailable local one is returned rather than null.
    logger.info(u"Selecting %1 (unavailable for now; requests report why).", pub(localProvider->displayName()));
    co_return localProvider;
}

} // namespace Corvane::SummaryProviderSelector
