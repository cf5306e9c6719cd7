#pragma once

// A configurable streaming demo provider: its stream ignores the input and
// sends Started, one Delta per chunk, then Completed (the chunks joined, the
// given highlights) or the injected failure. The one-shot operations answer
// as FakeSummaryProvider without delay.

#include "Integrations/LanguageModels/Contracts/StreamingSummaryProvider.h"

#include <QStringList>

#include <optional>

namespace Corvane {

class FakeStreamingSummaryProvider final : public StreamingSummaryProvider
{
public:
    static inline const QString name = QStringLiteral("Fake (streaming)");

    FakeStreamingSummaryProvider(QStringList chunks, QStringList highlights,
                                 std::optional<SummaryError> injectedFailure = std::nullopt);

    QString displayName() const override { return name; }
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<SummaryResult> summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                         CancellationToken token = {}) override;
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput input, CancellationToken token = {}) override;
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput input, CancellationToken token = {}) override;
    SummaryEventStream streamSummary(SummaryInput input, std::optional<QString> promptTemplate) override;

private:
    QStringList m_chunks;
    QStringList m_highlights;
    std::optional<SummaryError> m_injectedFailure;
};

} // namespace Corvane
