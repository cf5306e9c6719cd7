/*
 * Gives fixed answers in place of a language model, steered by public fields a test sets
 * beforehand; no server is asked. The one scripted failure belongs to the summary: action items
 * and decisions still answer when failSummary is set.
 */
#pragma once

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"

#include <QList>

namespace Corvane::Testing {

// Answers from a script: a display name, availability, and per branch either
// a result or a failure.
class ScriptedSummaries final : public SummaryProvider
{
public:
    QString name = QStringLiteral("Local server");
    bool available = true;
    bool failSummary = false;
    // Counts summaries, action items and decisions together, failed summaries included because the
    // count goes up before the throw; isAvailable leaves it alone.
    int calls = 0;

    QString displayName() const override { return name; }
    QCoro::Task<bool> isAvailable() override { co_return available; }
    QCoro::Task<SummaryResult> summarize(SummaryInput, std::optional<QString>, CancellationToken) override
    {
        ++calls;
        if (failSummary)
            throw SummaryError::providerFailed(QStringLiteral("connection refused"));
        co_return SummaryResult{QStringLiteral("We ship on Friday."), {QStringLiteral("Friday")}};
    }
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput, CancellationToken) override
    {
        ++calls;
        ActionItem item;
        item.text = QStringLiteral("Tag the release");
        co_return QList<ActionItem>{item};
    }
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput, CancellationToken) override
    {
        ++calls;
        co_return QList<Decision>{};
    }
};

} // namespace Corvane::Testing
