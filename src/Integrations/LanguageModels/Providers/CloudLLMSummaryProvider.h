#pragma once

// Summaries, action items and decisions through one configured HTTP endpoint
// (a cloud vendor or a local language-model server). Vendor-neutral: the
// configuration builds the bodies and reads the replies; this provider sends
// the requests with their headers and time limits, checks the HTTP status
// (logging the failing rows, never a key), maps every failure onto
// SummaryError, frames a streamed summary's server-sent events and orders its
// events. No request is retried, and the body of a failed answer is not read.
//
// One-shot operations throw SummaryError (CancelledError when their token
// fires). streamSummary() never fails: every failure is one Failed event.
// The work of a stream holds its own copy of the configuration and the
// session, so the provider may go away while a stream runs.

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Contracts/StreamingSummaryProvider.h"
#include "Integrations/LanguageModels/Contracts/StructuredShape.h"

#include <memory>

namespace Corvane {

class HttpSession;

class CloudLLMSummaryProvider : public StreamingSummaryProvider
{
public:
    using StructuredShape = Corvane::StructuredShape;

    // A session of its own: 60 s between bytes, 120 s for a whole exchange.
    explicit CloudLLMSummaryProvider(CloudProviderConfig config);
    CloudLLMSummaryProvider(CloudProviderConfig config, std::shared_ptr<HttpSession> session);
    ~CloudLLMSummaryProvider() override;

    static std::shared_ptr<HttpSession> makeSession();

    const CloudProviderConfig &config() const { return m_config; }

    QString displayName() const override;
    // Always true: the configuration is complete by construction.
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<SummaryResult> summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                         CancellationToken token = {}) override;
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput input, CancellationToken token = {}) override;
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput input, CancellationToken token = {}) override;
    // Streamed when the configuration has a stream endpoint and an event
    // decoder; otherwise Started, then the one-shot summary's outcome.
    SummaryEventStream streamSummary(SummaryInput input, std::optional<QString> promptTemplate) override;

private:
    CloudProviderConfig m_config;
    std::shared_ptr<HttpSession> m_session;
};

} // namespace Corvane
