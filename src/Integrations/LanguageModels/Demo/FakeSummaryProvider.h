#pragma once

// The canned summary provider of the demo container: after a fixed delay it
// answers from the input alone with text marked "[Demo]", two action items
// and one decision. Its display name "Fake (canned)" is how the summary step
// and screens recognise demo output. Never built by the production container.
// Hold it through a shared_ptr (its stream keeps it alive).

#include "Integrations/LanguageModels/Contracts/StreamingSummaryProvider.h"

#include <chrono>
#include <memory>

namespace Corvane {

class FakeSummaryProvider final :
    public StreamingSummaryProvider,
    public std::enable_shared_from_this<FakeSummaryProvider>
{
public:
    static inline const QString name = QStringLiteral("Fake (canned)");

    explicit FakeSummaryProvider(std::chrono::milliseconds simulatedDelay = std::chrono::milliseconds(400));

    QString displayName() const override { return name; }
    QCoro::Task<bool> isAvailable() override;
    // Cancelling `token` during the delay throws CancelledError.
    QCoro::Task<SummaryResult> summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                         CancellationToken token = {}) override;
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput input, CancellationToken token = {}) override;
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput input, CancellationToken token = {}) override;
    SummaryEventStream streamSummary(SummaryInput input, std::optional<QString> promptTemplate) override;

    // The canned answers without the delay.
    static SummaryResult cannedSummary(const SummaryInput &input, const std::optional<QString> &promptTemplate);
    static QList<ActionItem> cannedActionItems(const SummaryInput &input);
    static QList<Decision> cannedDecisions(const SummaryInput &input);

private:
    std::chrono::milliseconds m_simulatedDelay;
};

} // namespace Corvane
