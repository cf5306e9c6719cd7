/*
 * Turns the stored reason into a failure of whichever operation is awaited. The bodies are
 * coroutines, so the exception is kept in the task and rethrown at the caller's co_await, not at
 * the call itself.
 */
#include "Integrations/LanguageModels/Routing/UnavailableSummaryProvider.h"

namespace Corvane {

UnavailableSummaryProvider::UnavailableSummaryProvider(QString displayName, QString reason)
    : m_displayName(std::move(displayName))
    , m_reason(std::move(reason))
{
}

QCoro::Task<bool> UnavailableSummaryProvider::isAvailable()
{
    co_return false;
}

QCoro::Task<SummaryResult> UnavailableSummaryProvider::summarize(SummaryInput, std::optional<QString>,
                                                                 CancellationToken)
{
    throw SummaryError::modelUnavailable(m_reason);
    // Not reached, but a co_return makes this body a coroutine; without it the throw would leave
    // the call directly.
    co_return {};
}

QCoro::Task<QList<ActionItem>> UnavailableSummaryProvider::extractActionItems(SummaryInput, CancellationToken)
{
    throw SummaryError::modelUnavailable(m_reason);
    co_return {};
}

QCoro::Task<QList<Decision>> UnavailableSummaryProvider::extractDecisions(SummaryInput, CancellationToken)
{
    throw SummaryError::modelUnavailable(m_reason);
    co_return {};
}

} // namespace Corvane
