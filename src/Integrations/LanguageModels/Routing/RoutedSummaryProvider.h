#pragma once

// A summary provider that asks the summary router afresh for every request,
// so the configuration recorded on a transcript (summaryProviderConfigID)
// answers for that transcript, and the container's default provider for the
// rest. Its name and availability are those of the router's default provider
// (the one that answers when a transcript names no configuration): the demo
// container's canned provider is therefore still recognisable by its name.
//
// `configOf` gives a transcript's recorded configuration by its identifier
// (nothing when it has none or is gone). Main thread.

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class SummaryProviderRouter;

class RoutedSummaryProvider final : public SummaryProvider
{
public:
    using ConfigLookup = std::function<std::optional<QUuid>(const QUuid &transcriptID)>;

    RoutedSummaryProvider(std::shared_ptr<SummaryProviderRouter> router, ConfigLookup configOf);

    QString displayName() const override;
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<SummaryResult> summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                         CancellationToken token = {}) override;
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput input, CancellationToken token = {}) override;
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput input, CancellationToken token = {}) override;

    const std::shared_ptr<SummaryProviderRouter> &router() const { return m_router; }

private:
    QCoro::Task<std::shared_ptr<SummaryProvider>> route(QUuid transcriptID);

    std::shared_ptr<SummaryProviderRouter> m_router;
    ConfigLookup m_configOf;
};

} // namespace Corvane
