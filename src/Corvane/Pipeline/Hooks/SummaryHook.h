#pragma once

// Gives every saved transcript its summary with highlights, its action items
// and its decisions, when "ai.summary.autoGenerate" is on (the default). The
// three requests run one after another and each stands alone: a failed one
// leaves its fields as they were and the next still runs.
//
// A provider that says it is unavailable is skipped, and so is the demo
// provider: canned text is never stored as a transcript's real summary (the
// user can still ask for one on screen). Requests are cancelled when the
// hook goes away with its pipeline.

#include "Corvane/Pipeline/PostTranscribeHook.h"
#include "Platform/Cancellation.h"

#include <memory>

namespace Corvane {

class AnalyticsClient;
class ErrorAnalytics;
class SummaryProvider;
class UserDefaults;

class SummaryHook final : public PostTranscribeHook
{
public:
    // `analytics` and `errorAnalytics` may be null.
    SummaryHook(std::shared_ptr<SummaryProvider> provider, UserDefaults &defaults, AnalyticsClient *analytics,
                ErrorAnalytics *errorAnalytics);
    ~SummaryHook() override;

    QCoro::Task<void> run(PostTranscribeContext context) override;

private:
    void reportFailure() const;

    std::shared_ptr<SummaryProvider> m_provider;
    UserDefaults &m_defaults;
    AnalyticsClient *m_analytics;
    ErrorAnalytics *m_errorAnalytics;
    CancellationSource m_lifetime;
};

} // namespace Corvane
