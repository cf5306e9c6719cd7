/*
 * Forwards each summary operation to a provider picked for that transcript at that moment. The
 * three operations share one path: route() looks up the recorded configuration and asks the
 * router, the token is checked, and the call is passed on with the same input and token. Name and
 * availability skip that path and go straight to the router's default provider.
 */
#include "Integrations/LanguageModels/Routing/RoutedSummaryProvider.h"

#include "Integrations/LanguageModels/Routing/SummaryProviderRouter.h"

namespace Corvane {

// The router must not be null, since every method uses it unchecked; the lookup may be empty.
RoutedSummaryProvider::RoutedSummaryProvider(std::shared_ptr<SummaryProviderRouter> router, ConfigLookup configOf)
    : m_router(std::move(router))
    , m_configOf(std::move(configOf))
{
}

QString RoutedSummaryProvider::displayName() const
{
    return m_router->defaultProvider()->displayName();
}

QCoro::Task<bool> RoutedSummaryProvider::isAvailable()
{
    const std::shared_ptr<SummaryProvider> fallback = m_router->defaultProvider();
    auto asking = fallback->isAvailable();
    co_return co_await std::move(asking);
}

// With no lookup function, or no recorded configuration, the router gets an empty id and returns
// its default provider.
QCoro::Task<std::shared_ptr<SummaryProvider>> RoutedSummaryProvider::route(QUuid transcriptID)
{
    const std::optional<QUuid> recorded = m_configOf ? m_configOf(transcriptID) : std::nullopt;
    auto choosing = m_router->provider(recorded);
    co_return co_await std::move(choosing);
}

QCoro::Task<SummaryResult> RoutedSummaryProvider::summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                                            CancellationToken token)
{
    // The transcript id is copied into route() here, before the input is moved into the chosen
    // provider's call below.
    auto routing = route(input.transcriptID);
    const std::shared_ptr<SummaryProvider> chosen = co_await std::move(routing);
    // Routing takes no token and may wait on storage, so a cancellation during that wait is
    // noticed here, before the chosen provider starts work.
    token.throwIfCancelled();
    auto asking = chosen->summarize(std::move(input), std::move(promptTemplate), token);
    co_return co_await std::move(asking);
}

QCoro::Task<QList<ActionItem>> RoutedSummaryProvider::extractActionItems(SummaryInput input, CancellationToken token)
{
    auto routing = route(input.transcriptID);
    // Holding the provider in this local keeps it alive until its answer has been awaited, as the
    // router may have made it for this call alone.
    const std::shared_ptr<SummaryProvider> chosen = co_await std::move(routing);
    token.throwIfCancelled();
    auto asking = chosen->extractActionItems(std::move(input), token);
    co_return co_await std::move(asking);
}

QCoro::Task<QList<Decision>> RoutedSummaryProvider::extractDecisions(SummaryInput input, CancellationToken token)
{
    auto routing = route(input.transcriptID);
    const std::shared_ptr<SummaryProvider> chosen = co_await std::move(routing);
    token.throwIfCancelled();
    auto asking = chosen->extractDecisions(std::move(input), token);
    co_return co_await std::move(asking);
}

} // namespace Corvane
