#pragma once

// The summary counterpart of UnavailableChatProvider: every operation fails
// with SummaryError::modelUnavailable carrying the reason.

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"

namespace Corvane {

// Both strings are set in the constructor and no method changes them, so repeated calls fail with
// the same reason.
class UnavailableSummaryProvider final : public SummaryProvider
{
public:
    UnavailableSummaryProvider(QString displayName, QString reason);

    QString displayName() const override { return m_displayName; }
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<SummaryResult> summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                         CancellationToken token = {}) override;
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput input, CancellationToken token = {}) override;
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput input, CancellationToken token = {}) override;

    // The text the thrown errors carry, readable without starting an operation.
    const QString &reason() const { return m_reason; }

private:
    QString m_displayName;
    QString m_reason;
};

} // namespace Corvane
